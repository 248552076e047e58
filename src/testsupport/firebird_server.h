// Firebird for tests: an engine root folder of the test program's own, and a private Firebird 3
// server (/usr/sbin/firebird) on 127.0.0.1 with its own port, root, security database and lock
// folder, stopped and removed when the test program ends. A server that cannot start leaves
// running() false with the reason in failure(); tests then skip (ZR_REQUIRE_FIREBIRD_SERVER),
// or fail when the variable ZR_REQUIRE_FIREBIRD_SERVER is set, as it is for CI.
//
// How a test reaches the server: database names "localhost/<port>:<path>" (databaseName()),
// the service manager and the data module's host "localhost/<port>" (host()), the user
// kServerUser with password(). The data module treats the host text "127.0.0.1" as this
// computer (embedded engine), so server-mode tests use host(); a program that called
// useOwnEngineRoot(server.port()) reaches the server with "127.0.0.1:<path>" too.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "data/fb_attachment.h"

namespace zr::testing {

/// The database user the server knows (with a password made up for each server).
inline constexpr const char* kServerUser = "LUMINA";

/// Gives this program's Firebird client and embedded engine a root folder of their own
/// (FIREBIRD): configuration files of their own, links to the installed plugins and messages,
/// a real copy of the character-set module (the engine refuses a linked one), and this build's
/// UDR plugin folder as the UDR path. The security database it names does not exist, so the
/// embedded engine never touches the system's. With `defaultPort` not 0, "host:path" names
/// without a port go to that port. The engine reads its root once: call this before the first
/// database call of the process (from a global test environment); later calls change nothing.
/// False when the installed Firebird files are missing.
bool useOwnEngineRoot(int defaultPort = 0);

/// The global test environment of a program whose tests use the embedded engine with this
/// build's UDR plugin: useOwnEngineRoot() before the first test, every test failing when the
/// Firebird files are missing. Register it with ::testing::AddGlobalTestEnvironment.
class OwnEngineRoot final : public ::testing::Environment {
 public:
  void SetUp() override;
};

/// The global test environment of a program whose tests reach the shared server: the server
/// starts before the first database call, so that useOwnEngineRoot() can take its port as the
/// default one ("127.0.0.1:<path>" then reaches the server).
class ServerEngineRoot final : public ::testing::Environment {
 public:
  void SetUp() override;
};

class FirebirdServer final {
 public:
  /// The server of this test program: started on the first call, stopped at its end.
  static FirebirdServer& shared();

  /// Starts a server: prepares its root and a new security database (with isql-fb) in which
  /// kServerUser may create databases and is mapped to RDB$ADMIN (the services API lists
  /// attachments only to the administrator), picks a free port and waits until the port
  /// accepts connections.
  FirebirdServer();
  /// Stops the server (SIGTERM, SIGKILL when it lingers) and removes its folders.
  ~FirebirdServer();
  FirebirdServer(const FirebirdServer&) = delete;
  FirebirdServer& operator=(const FirebirdServer&) = delete;

  bool running() const { return m_pid > 0; }
  /// Why the server is not running; empty while it runs.
  const std::string& failure() const { return m_failure; }
  int port() const { return m_port; }
  /// "localhost/<port>"
  std::string host() const;
  /// "localhost/<port>:<path>"
  std::string databaseName(const std::string& path) const;
  const std::string& password() const { return m_password; }
  /// kServerUser and password().
  fb::ConnectParams params() const;
  /// The only folder the server opens databases in and lets its file routines work in
  /// (DatabaseAccess and ZEIMON_UDR_ROOTS of the server).
  const std::string& dataRoot() const { return m_dataRoot; }

  /// True when ZR_REQUIRE_FIREBIRD_SERVER is set to a value other than "" and "0".
  static bool required();

 private:
  bool prepare(std::string& error);
  void writeConfig(int port);
  bool start(std::string& error);
  void stop() noexcept;

  std::string m_root;
  std::string m_dataRoot;
  std::string m_password;
  std::string m_failure;
  int m_port = 0;
  int m_pid = 0;
};

/// A fresh folder below the server's data root for one test, removed with everything in it.
class ServerDataDir final {
 public:
  explicit ServerDataDir(const FirebirdServer& server);
  ~ServerDataDir();
  ServerDataDir(const ServerDataDir&) = delete;
  ServerDataDir& operator=(const ServerDataDir&) = delete;

  const std::string& path() const { return m_path; }
  /// path() + "/" + name
  std::string file(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

}  // namespace zr::testing

/// In a test body or SetUp: skips the test (fails it when a server is required) unless
/// `server` runs.
#define ZR_REQUIRE_FIREBIRD_SERVER(server)                                                   \
  do {                                                                                       \
    if (!(server).running()) {                                                               \
      if (::zr::testing::FirebirdServer::required()) FAIL() << (server).failure();           \
      GTEST_SKIP() << "no Firebird server for this test: " << (server).failure();            \
    }                                                                                        \
  } while (0)
