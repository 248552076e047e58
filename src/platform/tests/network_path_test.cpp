/*
 * Tests NetworkPath, which maps a local path to the source of the network mount or configured root
 * it lies under. The mount table is a file in the /proc/mounts layout. Roots come from a fixed
 * environment as a semicolon list of folder=source pairs. Each path is checked through
 * isNetworkPath, universalName and mountPointOf, and networkMounts lists what counts as network.
 */
#include "platform/network_path.h"

#include <filesystem>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "platform/environment.h"
#include "testsupport/temp_dir.h"

namespace zr {
namespace {

using testing::TempDir;

// The mount points lie below /zrn, which does not exist, so the paths are compared as written.
const std::string kMounts =
    "sysfs /sys sysfs rw,nosuid 0 0\n"
    "/dev/sda1 / ext4 rw,relatime 0 0\n"
    "//fileserver/share /zrn/share cifs rw,vers=3.0 0 0\n"
    "nas:/export/data /zrn/nfs nfs4 rw 0 0\n"
    "tmpfs /zrn/nfs/scratch tmpfs rw 0 0\n"
    "user@host:/home/user /zrn/ssh\\040dir fuse.sshfs rw 0 0\n"
    "nas:/ /zrn/root nfs rw 0 0\n"
    "/dev/sdb1 /zrn/disk ext4 rw 0 0\n";

TEST(NetworkPath, FindsTheMountAndItsUniversalName) {
  TempDir dir;
  FixedEnvironment env;
  // The roots list includes an empty entry, a root without "=", a relative folder and a trailing
  // slash; the relative entry shows up in no result below.
  env.variables["ZEIMON_NETWORK_ROOTS"] = "/zrn/local/pool=//pc1/pool;;/zrn/plain;relative=//x;/zrn/disk/=//srv/disk";
  const NetworkPath network(env, dir.write("mounts", kMounts));
  struct Row {
    const char* name;
    std::string path;
    std::string universal;  // empty: not a network path (the path comes back unchanged)
    std::string mountPoint;
  };
  // Worked case: /zrn/share/data/qxacc.fdb lies under the mount /zrn/share, so that prefix is
  // swapped for //fileserver/share. /zrn/shared shares text but not a whole component, so it falls
  // to /. The tmpfs at /zrn/nfs/scratch is the deepest mount over its paths, which makes them
  // local.
  const Row rows[] = {
      {"file on a cifs share", "/zrn/share/data/qxacc.fdb", "//fileserver/share/data/qxacc.fdb", "/zrn/share"},
      {"the mount point itself", "/zrn/share", "//fileserver/share", "/zrn/share"},
      {"whole components only", "/zrn/shared/x", "", "/"},
      {"nfs4 mount", "/zrn/nfs/a/b", "nas:/export/data/a/b", "/zrn/nfs"},
      {"local mount inside a network mount", "/zrn/nfs/scratch/x", "", "/"},
      {"escaped blank in the mount table", "/zrn/ssh dir/f", "user@host:/home/user/f", "/zrn/ssh dir"},
      {"source ending in a slash", "/zrn/root/x", "nas:/x", "/zrn/root"},
      {"root with a source", "/zrn/local/pool/d", "//pc1/pool/d", "/zrn/local/pool"},
      {"root without a source is its own", "/zrn/plain/d", "/zrn/plain/d", "/zrn/plain"},
      {"root over a local mount", "/zrn/disk/x", "//srv/disk/x", "/zrn/disk"},
      {"dot-dot is resolved first", "/zrn/share/../nfs/a", "nas:/export/data/a", "/zrn/nfs"},
      {"local path", "/home/tester/Documents", "", "/"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // An empty expected universal name means local, and then universalName hands the path back
    // unchanged.
    EXPECT_EQ(network.isNetworkPath(row.path), !row.universal.empty());
    EXPECT_EQ(network.universalName(row.path), row.universal.empty() ? row.path : row.universal);
    EXPECT_EQ(network.mountPointOf(row.path), row.mountPoint);
  }
  // The drive list: every network mount and root once, in table order; a root over a local
  // mount counts, the local mount does not.
  std::vector<std::string> listed;
  // Each entry is printed as mount point=source; "/zrn/plain=/zrn/plain" shows that a root without
  // a source is its own source.
  for (const NetworkPath::NetworkMount& m : network.networkMounts()) listed.push_back(m.mountPoint + "=" + m.source);
  EXPECT_EQ(listed, (std::vector<std::string>{"/zrn/share=//fileserver/share", "/zrn/nfs=nas:/export/data",
                                              "/zrn/ssh dir=user@host:/home/user", "/zrn/root=nas:/",
                                              "/zrn/local/pool=//pc1/pool", "/zrn/plain=/zrn/plain",
                                              "/zrn/disk=//srv/disk"}));
}

TEST(NetworkPath, ComparesCanonicalPaths) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("real/data"));
  std::filesystem::create_directory_symlink(dir.file("real"), dir.file("alias"));
  FixedEnvironment env;
  env.variables["ZEIMON_NETWORK_ROOTS"] = dir.file("alias") + "=//srv/real";
  // The table path does not exist, so only the roots apply.
  const NetworkPath network(env, dir.file("no-mount-table"));
  EXPECT_EQ(network.universalName(dir.file("real/data/qxacc.fdb")), "//srv/real/data/qxacc.fdb");
  // The root is given through the link but matches paths through either name, since both sides are
  // made canonical; the mount point comes back canonical too.
  EXPECT_EQ(network.universalName(dir.file("alias/data")), "//srv/real/data");
  EXPECT_EQ(network.mountPointOf(dir.file("alias/data")), std::filesystem::canonical(dir.file("real")).string());
  // The temporary folder lies above the root, so it is local.
  EXPECT_FALSE(network.isNetworkPath(dir.path()));
}

TEST(NetworkPath, WithoutMountTableOrRootsEverythingIsLocal) {
  TempDir dir;
  FixedEnvironment env;
  const NetworkPath network(env, dir.file("no-mount-table"));
  EXPECT_FALSE(network.isNetworkPath("/zrn/share/x"));
  EXPECT_EQ(network.universalName("/zrn/share/x"), "/zrn/share/x");
  EXPECT_EQ(network.mountPointOf("/zrn/share/x"), "/");
  // An empty path stays empty instead of resolving to some folder.
  EXPECT_EQ(network.universalName(""), "");
}

}  // namespace
}  // namespace zr
