// The routines against a folder inside a root that another thread keeps swapping for a
// symbolic link to a folder outside (an atomic exchange of the two names): whatever moment
// the swap hits, FCOPY copies neither out of nor into the outside folder, RMDIR removes
// nothing there, and BLOBTOFILE writes nothing there. Called directly, as the engine calls
// them, so that each routine meets the swap 100,000 times in a few seconds (FCOPY half of
// them copying in, half copying out).
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "file_io.h"
#include "file_operations.h"
#include "testsupport/temp_dir.h"
#include "testsupport/test_files.h"
#include "udr_roots.h"

namespace fs = std::filesystem;

namespace zr::udr {
namespace {

constexpr int kTries = 100'000;

class RootRaceTest : public ::testing::Test {
 protected:
  // root/swap/ (a folder: a.txt, sub/) and root/swap.link -> outside/ (secret.txt, sub/);
  // the flipper exchanges the two names over and over.
  void SetUp() override {
    m_dir.write("root/swap/a.txt", "inside");
    fs::create_directories(inRoot("swap/sub"));
    m_dir.write("outside/secret.txt", "secret");
    fs::create_directories(outside("sub"));
    m_dir.write("outside/sub/keep.txt", "keep");
    fs::create_directory_symlink(outside(""), inRoot("swap.link"));
    m_flipper = std::thread([this] {
      const std::string a = inRoot("swap");
      const std::string b = inRoot("swap.link");
      while (!m_stop.load(std::memory_order_relaxed)) {
        ::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
      }
    });
  }
  void TearDown() override {
    m_stop = true;
    m_flipper.join();
    // Nothing outside was touched, whatever the routines returned.
    EXPECT_EQ(testing::fileBytes(outside("secret.txt")), "secret");
    EXPECT_EQ(testing::fileBytes(outside("sub/keep.txt")), "keep");
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(outside(""))) names.push_back(entry.path().string());
    EXPECT_EQ(names.size(), 3u) << "the outside folder changed";
  }

  std::string inRoot(const std::string& rel) const { return m_dir.file("root/" + rel); }
  std::string outside(const std::string& rel) const { return m_dir.file("outside/" + rel); }

  // In memory: the copies sync their files, and a disk would make the tries slow.
  testing::TempDir m_dir{fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp"};
  UdrRoots m_roots{std::vector<std::string>{m_dir.file("root")}};

 private:
  std::thread m_flipper;
  std::atomic<bool> m_stop{false};
};

TEST_F(RootRaceTest, FcopyNeitherCopiesOutNorIn) {
  for (int i = 0; i < kTries; ++i) {
    if (i % 2 == 0) {
      // In: the outside secret must never arrive inside the root.
      ASSERT_FALSE(fileOperation(m_roots, "FCOPY", inRoot("swap/secret.txt"), inRoot("copy.txt")))
          << "copied a file from outside the root in try " << i;
    } else {
      // Out: a file of the root must never be written into the outside folder.
      (void)fileOperation(m_roots, "FCOPY", inRoot("swap/a.txt"), inRoot("swap/out.txt"));
      ASSERT_FALSE(fs::exists(outside("out.txt"))) << "copied out of the root in try " << i;
    }
  }
}

TEST_F(RootRaceTest, RmdirRemovesNothingOutside) {
  for (int i = 0; i < kTries; ++i) {
    if (directoryTest(m_roots, "RMDIR", inRoot("swap/sub"))) {
      // Only the folder inside the root went: make it again for the next try.
      ::mkdir(inRoot("swap/sub").c_str(), 0700);
      ::mkdir(inRoot("swap.link/sub").c_str(), 0700);
    }
    ASSERT_TRUE(fs::exists(outside("sub/keep.txt"))) << "removed outside the root in try " << i;
  }
}

TEST_F(RootRaceTest, BlobToFileWritesNothingOutside) {
  for (int i = 0; i < kTries; ++i) {
    try {
      (void)replaceFileBeneath(m_roots, inRoot("swap/out.bin"),
                               [](ReplacingFile& file) { file.write("blob", 4); });
    } catch (const std::system_error&) {
      // The swap made the folder a link at that moment: refused.
    }
    ASSERT_FALSE(fs::exists(outside("out.bin"))) << "wrote outside the root in try " << i;
  }
}

}  // namespace
}  // namespace zr::udr
