/*
 * Builds private Firebird engine roots and runs a private Firebird server for tests.
 * useOwnEngineRoot() builds one root in a temporary folder for this process's client and embedded
 * engine, then points FIREBIRD at it. FirebirdServer::shared() constructs a single server.
 * prepare() builds a second root and runs isql-fb to create the security database with
 * kServerUser. start() picks a free loopback port, rewrites the configuration with it, spawns the
 * server and polls until the port accepts. stop() and the destructor end the process and remove
 * its folders. ServerDataDir gives each test a folder below the server's data root.
 */
#include "testsupport/firebird_server.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/file_bytes.h"
#include "testsupport/temp_dir.h"
#include "testsupport/test_files.h"

// The environment block of this process; childEnvironment() copies every entry it does not drop.
extern char** environ;

namespace fs = std::filesystem;

namespace zr::testing {

namespace {

// Debian's server program and the isql that prepares its security database.
constexpr const char* kServerProgram = "/usr/sbin/firebird";
constexpr const char* kIsqlProgram = "/usr/bin/isql-fb";
constexpr const char* kFirebirdRoot = ZR_FIREBIRD_INSTALL_ROOT;
constexpr const char* kUdrModuleDir = ZR_UDR_MODULE_DIR;

// start() and stop() poll every kPollInterval until their deadline. The constructor tries start()
// up to kStartAttempts times, with a new port each time.
constexpr auto kStartTimeout = std::chrono::seconds(30);
constexpr auto kStopTimeout = std::chrono::seconds(10);
constexpr auto kPollInterval = std::chrono::milliseconds(50);
constexpr int kStartAttempts = 3;

// Uses TMPDIR when it is set and not empty, otherwise /tmp.
std::string tempBase() {
  const char* base = std::getenv("TMPDIR");
  return base != nullptr && *base != '\0' ? base : "/tmp";
}

// mkdtemp replaces the trailing XXXXXX in place, so the pattern is copied into a writable buffer
// that ends in NUL.
std::string makeTempFolder(const std::string& parent, const std::string& prefix) {
  std::string pattern = parent + "/" + prefix + "XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed below " + parent);
  return buf.data();
}

void writeText(const fs::path& path, const std::string& text) {
  if (!WriteFileBytes(path.string(), text)) throw std::runtime_error("cannot write " + path.string());
}

// An engine root: the installed files linked, the configuration written here. The engine
// loads the character-set module only from a real file below its root.
void buildEngineRoot(const fs::path& root, const std::string& firebirdConf, const std::string& databasesConf) {
  // firebird.msg is taken as proof that the installed files exist. Without it nothing is built,
  // and the caller gets the exception.
  const fs::path installed = kFirebirdRoot;
  if (!fs::is_regular_file(installed / "firebird.msg"))
    throw std::runtime_error("the Firebird files are missing (" + installed.string() + ")");
  fs::create_directories(root / "intl");
  for (const auto& entry : fs::directory_iterator(installed)) {
    const fs::path name = entry.path().filename();
    // The three configuration files are written below instead. intl gets a folder of its own, so
    // that its .so files can be real copies.
    if (name == "firebird.conf" || name == "databases.conf" || name == "plugins.conf" || name == "intl") continue;
    fs::create_symlink(entry.path(), root / name);
  }
  for (const auto& entry : fs::directory_iterator(installed / "intl")) {
    if (entry.path().extension() == ".so") {
      fs::copy_file(entry.path(), root / "intl" / entry.path().filename());
    } else {
      fs::create_symlink(fs::canonical(entry.path()), root / "intl" / entry.path().filename());
    }
  }
  // plugins.conf registers the UDR engine and gives it this build's module folder as its path.
  writeText(root / "plugins.conf", std::string("Plugin = UDR {\n\tModule = $(dir_plugins)/udr_engine\n\tConfig = UDR_config\n}\n") +
                                       "Config = UDR_config {\n\tpath = " + kUdrModuleDir + "\n}\n");
  writeText(root / "firebird.conf", firebirdConf);
  writeText(root / "databases.conf", databasesConf);
}

// This process's environment without the variables that choose a Firebird root, a user or
// the plugin's roots, plus `extra`.
std::vector<std::string> childEnvironment(const std::vector<std::string>& extra) {
  // Each entry is matched as a prefix including the '=', so "FIREBIRD=" does not drop
  // FIREBIRD_LOCK (that one has its own entry). Dropping these means the child sees only the
  // values passed in extra, even after useOwnEngineRoot() has set FIREBIRD in this process.
  static constexpr std::string_view kDropped[] = {"FIREBIRD=",     "FIREBIRD_LOCK=",    "FIREBIRD_MSG=",
                                                  "ISC_USER=",     "ISC_PASSWORD=",     "ZEIMON_UDR_ROOTS=",
                                                  "ZEIMON_UDR_ROOTS_FILE="};
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    if (std::none_of(std::begin(kDropped), std::end(kDropped), [&](std::string_view d) { return entry.starts_with(d); }))
      env.emplace_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// The pointers point into `strings`, which must outlive the result and must not be resized. The
// trailing nullptr ends the array, as execve requires.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Starts `argv` with `env`, its output in `outFile`. The child gets SIGTERM when this process
// ends, so a crashed test leaves no server behind. Returns the child's id, or -1.
pid_t spawn(std::vector<std::string> argv, std::vector<std::string> env, const std::string& outFile) {
  // Both pointer arrays are built before fork, so the child needs no allocation. They point into
  // argv and env, which this call holds by value.
  std::vector<char*> args = pointers(argv);
  std::vector<char*> envp = pointers(env);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // Child: only async-signal-safe calls until exec.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // If the parent died before prctl took effect, the death signal would never come. The child then
  // quits instead of running unwatched.
  if (getppid() != parent) _exit(126);
  const int in = open("/dev/null", O_RDONLY);
  const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Exit 126 marks a failed setup in the child and 127 a failed execve. The caller sees either one
  // only as an early exit.
  if (in < 0 || out < 0) _exit(126);
  dup2(in, 0);
  dup2(out, 1);
  dup2(out, 2);
  execve(args[0], args.data(), envp.data());
  _exit(127);
}

// Binds port 0 on loopback and reads back the port the kernel assigned; returns 0 on any failure.
// The socket is closed before the server binds that port, so another program may take it in
// between. start() then fails, and the constructor tries again.
int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  close(fd);
  return port;
}

bool portAccepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

// Each server gets a password of its own: a server that may run as root must not accept a
// password that anyone can read in the sources.
std::string randomPassword() {
  std::random_device random;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  // Sixteen hex digits, each drawn from random_device.
  for (int i = 0; i < 16; ++i) out += kDigits[random() % 16];
  return out;
}

}  // namespace

// No port is passed, so "host:path" names keep the client's usual default port.
void OwnEngineRoot::SetUp() { ASSERT_TRUE(useOwnEngineRoot()) << "the Firebird files are not installed"; }

void ServerEngineRoot::SetUp() {
  const FirebirdServer& server = FirebirdServer::shared();
  // shared() starts the server before the root is built, so its port can become the default. A
  // server that did not start gives 0, which means no default port.
  ASSERT_TRUE(useOwnEngineRoot(server.running() ? server.port() : 0)) << "the Firebird files are not installed";
}

bool useOwnEngineRoot(int defaultPort) {
  // Only the first call builds the root and sets FIREBIRD; later calls return its cached result,
  // whatever port they pass. The TempDir is static and lives until the program ends.
  static std::unique_ptr<TempDir> root;
  static bool ok = false;
  if (root) return ok;
  root = std::make_unique<TempDir>();
  const fs::path path = root->file("firebird");
  std::string conf = "SecurityDatabase = " + (path / "security3.fdb").string() + "\n";
  if (defaultPort != 0) conf += "RemoteServicePort = " + std::to_string(defaultPort) + "\n";
  try {
    buildEngineRoot(path, conf, "");
  } catch (const std::exception&) {
    // root stays set, so a failed build is never retried.
    return ok = false;
  }
  ::setenv("FIREBIRD", path.c_str(), 1);
  return ok = true;
}

FirebirdServer& FirebirdServer::shared() {
  static FirebirdServer server;
  return server;
}

// A failed prepare() is not retried. On success m_failure stays empty; otherwise it holds the
// error of the last attempt.
FirebirdServer::FirebirdServer() : m_password(randomPassword()) {
  std::string error;
  if (!prepare(error)) {
    m_failure = error;
    return;
  }
  for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
    if (start(error)) return;
  }
  m_failure = error;
}

FirebirdServer::~FirebirdServer() {
  stop();
  // m_root is empty when prepare() stopped before creating it.
  if (!m_root.empty()) {
    std::error_code ec;
    fs::remove_all(m_root, ec);
  }
}

bool FirebirdServer::required() {
  const char* value = std::getenv("ZR_REQUIRE_FIREBIRD_SERVER");
  // An empty value or "0" counts the same as unset.
  return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

std::string FirebirdServer::host() const { return "localhost/" + std::to_string(m_port); }

std::string FirebirdServer::databaseName(const std::string& path) const { return host() + ":" + path; }

fb::ConnectParams FirebirdServer::params() const {
  fb::ConnectParams p;
  p.user = kServerUser;
  p.password = m_password;
  return p;
}

// The root with its own configuration and a new security database that knows the user. The
// attachment list of the services API needs the administrator, so the user is mapped to
// RDB$ADMIN, and it may create databases. isql-fb does this in a process of its own with the
// server's root, so the security database is closed again before the server opens it.
bool FirebirdServer::prepare(std::string& error) {
  // Both programs are checked before any folder is created, so a missing program leaves m_root
  // empty and nothing to remove.
  if (access(kServerProgram, X_OK) != 0) {
    error = std::string(kServerProgram) + " is missing (Debian package firebird3.0-server)";
    return false;
  }
  if (access(kIsqlProgram, X_OK) != 0) {
    error = std::string(kIsqlProgram) + " is missing (Debian package firebird3.0-utils)";
    return false;
  }
  std::string script;
  try {
    m_root = makeTempFolder(tempBase(), "zr-fbserver-");
    script = m_root + "/security.sql";
    m_dataRoot = m_root + "/data";
    fs::create_directories(m_dataRoot);
    fs::create_directories(m_root + "/lock");
    buildEngineRoot(m_root + "/firebird", "", "security.db = " + m_root + "/firebird/security3.fdb\n{\n\tRemoteAccess = false\n}\n");
    // The configuration names the security database that isql creates the user in.
    writeConfig(0);
    writeText(script, "CREATE DATABASE '" + m_root + "/firebird/security3.fdb' USER 'SYSDBA';\n" +
                          "CREATE USER " + kServerUser + " PASSWORD '" + m_password + "' USING PLUGIN Srp;\n" +
                          "CREATE MAPPING ZR_SERVICES USING PLUGIN Srp FROM USER " + kServerUser +
                          " TO ROLE RDB$ADMIN;\n" + "GRANT CREATE DATABASE TO USER " + kServerUser + ";\nCOMMIT;\n");
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  const std::string out = m_root + "/isql.log";
  // isql-fb runs with the server's root and lock folder, not this process's, and must exit with 0.
  // Its output is read only to report a failure.
  const pid_t pid = spawn({kIsqlProgram, "-q", "-b", "-i", script},
                          childEnvironment({"FIREBIRD=" + m_root + "/firebird", "FIREBIRD_LOCK=" + m_root + "/lock"}), out);
  int status = 0;
  const bool ok = pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::error_code ec;
  // The script holds the password in plain text, so it is removed whether isql-fb succeeded or
  // not.
  fs::remove(script, ec);
  if (!ok) error = "preparing the security database failed: " + fileBytes(out);
  return ok;
}

// Loopback only, and databases only inside the data root.
void FirebirdServer::writeConfig(int port) {
  // Port 0 is written only during prepare(), before a port is chosen. start() rewrites the file
  // with the real port.
  writeText(m_root + "/firebird/firebird.conf",
            "RemoteServicePort = " + std::to_string(port) + "\n" +
                "RemoteBindAddress = 127.0.0.1\n"
                "ServerMode = Super\n"
                "AuthServer = Srp256, Srp\n"
                "UserManager = Srp\n"
                "SecurityDatabase = " + m_root + "/firebird/security3.fdb\n" +
                "DatabaseAccess = Restrict " + m_dataRoot + "\n");
}

bool FirebirdServer::start(std::string& error) {
  // Each attempt picks a new port, and firebird.conf is rewritten before the spawn, because the
  // server reads its port from that file.
  m_port = freePort();
  if (m_port == 0) {
    error = "no free port on 127.0.0.1";
    return false;
  }
  writeConfig(m_port);
  const std::string out = m_root + "/server.log";
  const pid_t pid = spawn({kServerProgram},
                          childEnvironment({"FIREBIRD=" + m_root + "/firebird", "FIREBIRD_LOCK=" + m_root + "/lock",
                                            "ZEIMON_UDR_ROOTS=" + m_dataRoot}),
                          out);
  if (pid < 0) {
    error = std::string("cannot start ") + kServerProgram;
    return false;
  }
  // A child that has already exited means failure; a port that accepts means success.
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      // Another program may have taken the port in the meantime; the caller tries another.
      error = std::string(kServerProgram) + " ended at start (port " + std::to_string(m_port) + "): " + fileBytes(out);
      return false;
    }
    if (portAccepts(m_port)) {
      m_pid = pid;
      return true;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  // On timeout the server is killed and reaped, so the next attempt starts without it; m_pid stays
  // 0.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  error = std::string(kServerProgram) + " did not accept connections on port " + std::to_string(m_port);
  return false;
}

void FirebirdServer::stop() noexcept {
  if (m_pid <= 0) return;
  // m_pid is cleared first, so running() turns false and a second stop(), such as the one in the
  // destructor, does nothing.
  const pid_t pid = std::exchange(m_pid, 0);
  kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(kPollInterval);
  }
  // A server still running after kStopTimeout gets SIGKILL, and the blocking waitpid reaps it.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// If the server never got a data root because prepare() failed early, the folder is made below the
// temporary base instead.
ServerDataDir::ServerDataDir(const FirebirdServer& server)
    : m_path(makeTempFolder(server.dataRoot().empty() ? tempBase() : server.dataRoot(), "t-")) {}

ServerDataDir::~ServerDataDir() {
  std::error_code ec;
  fs::remove_all(m_path, ec);
}

}  // namespace zr::testing
