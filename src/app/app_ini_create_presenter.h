// AppIniCreatePresenter: the data-server settings dialog TAppIniCreateBox. It shows the data
// server's host, the data location (mount point) and the fixed server data path of the
// settings section, checks what was entered and writes the section of the location mode, or
// the whole initial settings file at first start. Errors are shown through the UI port and
// keep the dialog open; nothing is written before every check has passed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zr {

class AppIniCreateView;
class AppSettings;
class Environment;
class UiPort;
struct LibraryState;

/// The Linux form of the drive list "C:" to "Z:": the root "/" first, then the mount points of
/// disks and network file systems of `mountsFile` and the roots of ZEIMON_NETWORK_ROOTS that
/// are folders, in name order.
std::vector<std::string> DataDriveChoices(const Environment& env, const std::string& mountsFile);
/// The position of the longest choice that holds `path` (whole components, exact case); the
/// position of "/" (or 0) when none does.
int DriveIndexOf(const std::vector<std::string>& drives, const std::string& path);
/// A data location followed by a data path: "/" and "/vovizavorad/data" give
/// "/vovizavorad/data", "/srv" gives "/srv/vovizavorad/data".
std::string JoinDrivePath(const std::string& drive, const std::string& path);

class AppIniCreatePresenter final {
 public:
  using ViewFactory = std::function<std::unique_ptr<AppIniCreateView>(AppIniCreatePresenter&)>;

  struct Deps {
    UiPort& ui;
    LibraryState& state;
    const Environment& env;
    ViewFactory makeView;
    /// The mount table the data location list is made from.
    std::string mountsFile = "/proc/self/mounts";
  };

  explicit AppIniCreatePresenter(Deps deps);
  ~AppIniCreatePresenter();
  AppIniCreatePresenter(const AppIniCreatePresenter&) = delete;
  AppIniCreatePresenter& operator=(const AppIniCreatePresenter&) = delete;

  /// Creates the dialog; false when there is no settings file name or no view.
  [[nodiscard]] bool Ready();
  /// Shows the dialog modally. With `initial` its OK writes the initial settings file, else the
  /// section of the location mode. True when it closed with OK (and the file was written).
  bool CreateIniFile(bool initial);

  // Events of the view.
  void FormShow();
  void btnBrowseClick();
  void OKBtnClick();
  void CancelClick();

  const std::vector<std::string>& drives() const { return m_drives; }

 private:
  AppSettings settings() const;
  bool fail(const char* message);

  Deps m_deps;
  std::unique_ptr<AppIniCreateView> m_view;
  std::vector<std::string> m_drives;
  bool m_initial = false;
};

}  // namespace zr
