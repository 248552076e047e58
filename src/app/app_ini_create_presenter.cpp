/*
 * Builds the list of data locations from the mount table and a roots variable, and drives the
 * settings dialog. Ready creates the view through the factory, and CreateIniFile stores the mode
 * flag, fills the view through FormShow and runs it modally. The view's events then call back into
 * btnBrowseClick, OKBtnClick and CancelClick. FormShow reads the client-server section into the
 * shared system definition, and OKBtnClick copies the edited values back into that same
 * definition, checks them for the connect mode and writes the file. Only a successful write closes
 * the view with Ok, so CreateIniFile's result follows the write.
 */
#include "app/app_ini_create_presenter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app_ini_create_view.h"
#include "app/logon_messages.h"
#include "data/app_settings.h"
#include "data/system_def.h"
#include "platform/ascii_text.h"
#include "platform/environment.h"
#include "platform/network_path.h"
#include "platform/path_text.h"
#include "platform/text_format.h"
#include "platform/ui_port.h"

namespace zr {

namespace {

// The root is kept apart from the mount list: it is removed before sorting, put back at position
// 0, and used by DriveIndexOf as the fallback.
constexpr const char* kRoot = "/";

// Passing an error code makes a missing or unreadable path give false instead of throwing.
bool isFolder(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

// A mount counts as a data location when its type is one of the listed network file systems or its
// source is a device under /dev/; pseudo file systems such as proc or tmpfs fail both tests.
bool isDataFileSystem(const std::string& source, const std::string& type) {
  static const char* const kNetworkTypes[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs"};
  for (const char* t : kNetworkTypes)
    if (type == t) return true;
  return source.rfind("/dev/", 0) == 0;
}

}  // namespace

// Each mount-table line gives source, mount point and type as its first three whitespace fields,
// and lines with fewer fields are skipped. An unreadable table simply yields no mounts.
std::vector<std::string> DataDriveChoices(const Environment& env, const std::string& mountsFile) {
  std::vector<std::string> found;
  std::ifstream mounts(mountsFile);
  std::string line;
  while (std::getline(mounts, line)) {
    std::istringstream fields(line);
    std::string source, mountPoint, type;
    if (!(fields >> source >> mountPoint >> type)) continue;
    // The trailing separator is dropped after unescaping, so the same point written with and
    // without a final slash collapses in the duplicate removal below.
    mountPoint = WithoutTrailingSeparator(NetworkPath::unescapeMountField(mountPoint));
    if (isDataFileSystem(source, type) && mountPoint.front() == '/' && isFolder(mountPoint)) found.push_back(mountPoint);
  }
  // The variable is a ';'-separated list, and only the part of each entry before '=' is used.
  // Example: "/srv=a;/mnt/x/" gives "/srv" and "/mnt/x", each kept only if it is an existing
  // folder.
  if (const auto roots = env.variable(NetworkPath::kRootsVariable)) {
    std::size_t start = 0;
    // The <= lets the piece after the last ';' be read once; an empty piece fails the check below,
    // and start = size + 1 ends the loop.
    while (start <= roots->size()) {
      std::size_t end = roots->find(';', start);
      if (end == std::string::npos) end = roots->size();
      std::string entry = roots->substr(start, end - start);
      entry = WithoutTrailingSeparator(entry.substr(0, entry.find('=')));
      if (!entry.empty() && entry.front() == '/' && isFolder(entry)) found.push_back(entry);
      start = end + 1;
    }
  }
  // The root is removed before sort and unique so that it ends up exactly once, at the front,
  // whichever sources listed it.
  found.erase(std::remove(found.begin(), found.end(), kRoot), found.end());
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  found.insert(found.begin(), kRoot);
  return found;
}

// Example: with {"/", "/srv", "/srv/data"} and path "/srv/data/x", both later entries hold it and
// "/srv/data" wins as longer, giving 2. "/srvx" matches none, because the character after the
// prefix must be '/', so the root's index is returned.
int DriveIndexOf(const std::vector<std::string>& drives, const std::string& path) {
  int best = -1;
  std::size_t bestLength = 0;
  int root = 0;
  for (std::size_t i = 0; i < drives.size(); ++i) {
    const std::string& d = drives[i];
    // The root would prefix every absolute path, so it is only remembered as the fallback and
    // never competes.
    if (d == kRoot) {
      root = static_cast<int>(i);
      continue;
    }
    const bool holds = path == d || (path.size() > d.size() && path.compare(0, d.size(), d) == 0 && path[d.size()] == '/');
    if (holds && d.size() > bestLength) {
      best = static_cast<int>(i);
      bestLength = d.size();
    }
  }
  return best >= 0 ? best : root;
}

// Example: "/" and "" give "/"; "/srv/" and "data" give "/srv/data"; "/" and "data" give "/data".
std::string JoinDrivePath(const std::string& drive, const std::string& path) {
  const std::string d = drive == kRoot ? std::string() : WithoutTrailingSeparator(drive);
  if (path.empty()) return d.empty() ? std::string(kRoot) : d;
  return d + (path.front() == '/' ? "" : "/") + path;
}

AppIniCreatePresenter::AppIniCreatePresenter(Deps deps) : m_deps(std::move(deps)) {}

AppIniCreatePresenter::~AppIniCreatePresenter() = default;

// Built afresh on each call from the current settings file name, so a changed SettingsFile is
// picked up.
AppSettings AppIniCreatePresenter::settings() const {
  return AppSettings(m_deps.state.sys.SettingsFile, DefaultDbAccount(m_deps.env));
}

// Must succeed before CreateIniFile, which returns false without a view.
bool AppIniCreatePresenter::Ready() {
  if (m_deps.state.sys.SettingsFile.empty() || !m_deps.makeView) return false;
  m_view = m_deps.makeView(*this);
  return m_view != nullptr;
}

// OKBtnClick reads m_initial later to choose between writing the whole initial file and one
// section.
bool AppIniCreatePresenter::CreateIniFile(bool initial) {
  if (!m_view) return false;
  m_initial = initial;
  FormShow();
  return m_view->showModal() == ModalResult::Ok;
}

// The read result is ignored: if it fails, the fields keep what sys already held. The list is kept
// in m_drives, so drives() returns what the view shows.
void AppIniCreatePresenter::FormShow() {
  TSystemDef& sys = m_deps.state.sys;
  (void)settings().ReadSection(ConnectMode::ClientServer, sys);
  m_drives = DataDriveChoices(m_deps.env, m_deps.mountsFile);
  m_view->setHostName(sys.HostName);
  m_view->setDrives(m_drives, DriveIndexOf(m_drives, sys.SysDir));
  m_view->setDataPath(m_deps.state.lib.ServerDir);
  m_view->setDbAccount(sys.DbUser, sys.DbPassword);
}

// The edit's host name is the input box's start value, and it is written back only on Ok, so
// Cancel leaves the edit unchanged.
void AppIniCreatePresenter::btnBrowseClick() {
  InputRequest request;
  request.kind = InputKind::Text;
  request.title = msg::kServerSettingsCaption;
  request.message = msg::kServerBrowsePrompt;
  request.value = m_view->hostName();
  if (m_deps.ui.inputBox(request) == ModalResult::Ok) m_view->setHostName(request.value);
}

// Always returns false, so each check can report and stop in one step while the dialog stays open.
bool AppIniCreatePresenter::fail(const char* message) {
  m_deps.ui.messageBox(MessageKind::Error, message, MessageButtons::Yes);
  return false;
}

// The view's values go into sys before any check, so a failed check still leaves the edited,
// case-folded values in the shared definition.
void AppIniCreatePresenter::OKBtnClick() {
  TSystemDef& sys = m_deps.state.sys;
  const ConnectMode mode = m_deps.state.connectMode;
  sys.HostName = AsciiLower(m_view->hostName());
  // The data path keeps its case: Linux file names are case-sensitive.
  sys.SysDir = JoinDrivePath(m_view->drive(), m_deps.state.lib.ServerDir);
  sys.DbUser = AsciiUpper(m_view->dbUser());
  sys.DbPassword = AsciiLower(m_view->dbPassword());
  sys.GoGlobal = false;
  // Stand-alone drops any host name; client-server needs one; server-based needs one and sets
  // GoGlobal, which was reset to false above.
  switch (mode) {
    case ConnectMode::StandAlone:
      sys.HostName.clear();
      break;
    case ConnectMode::ClientServer:
      if (IsBlank(sys.HostName, kLineBlanks)) {
        fail(msg::kNoHostClient);
        return;
      }
      break;
    case ConnectMode::ServerBased:
      sys.GoGlobal = true;
      if (IsBlank(sys.HostName, kLineBlanks)) {
        fail(msg::kNoHostSbc);
        return;
      }
      break;
  }
  if (IsBlank(sys.DbUser, kLineBlanks)) {
    fail(msg::kNoDbUser);
    return;
  }
  if (IsBlank(sys.DbPassword, kLineBlanks)) {
    fail(msg::kNoDbPassword);
    return;
  }
  // Nothing is written until every check has passed. On a failed write the error names the file
  // path and the dialog stays open.
  const AppSettings file = settings();
  const bool written = m_initial ? file.WriteInitialFile(sys.CommonDir) : file.WriteSection(mode, sys);
  if (!written) {
    m_deps.ui.error(Format(msg::kSettingsWriteFailed, {file.path()}));
    return;
  }
  m_view->closeWith(ModalResult::Ok);
}

void AppIniCreatePresenter::CancelClick() { m_view->closeWith(ModalResult::Cancel); }

}  // namespace zr
