// MyNumberStore: the My Number (individual number) information of a data set as saves and
// restores need it: use flag ACCREG "基本設定"/"＃USE", the information = ACCREG group
// "マイナンバー", the management password as a PBKDF2 hash in "基本設定"/"＃PASSWORD". Each call
// uses a short attachment of its own; reads fail quietly, ClearInformation throws DbError, lost
// log lines are tolerated. The store borrows the data module.
#pragma once

#include <optional>
#include <string>

namespace zr {

class Clock;
class TDM;

inline constexpr const char* kMyNumberGroup = "マイナンバー";
inline constexpr const char* kMyNumberSettingsGroup = "基本設定";
inline constexpr const char* kMyNumberUseKey = "＃USE";
inline constexpr const char* kMyNumberPasswordKey = "＃PASSWORD";
inline constexpr const char* kMyNumberLogFile = "MyNumber.log";

enum class MyNumberSaveChoice {
  Include,  ///< the saved copy keeps the information (password given)
  Exclude,  ///< the saved copy is cleared
  Stop,     ///< the save does not take place
};

class MyNumberStore final {
 public:
  /// `featureOn` is the library's My Number feature: off, saves never include the information.
  MyNumberStore(TDM& dm, const Clock& clock, bool featureOn = true);
  MyNumberStore(const MyNumberStore&) = delete;
  MyNumberStore& operator=(const MyNumberStore&) = delete;

  bool featureOn() const { return m_featureOn; }
  void setFeatureOn(bool on) { m_featureOn = on; }

  /// The question before a save of the database `databaseName` (a connection name: a path, or
  /// "host:path"): with the feature on, "include?" (Yes then needs the management password),
  /// else the notice that the information stays out.
  MyNumberSaveChoice AskSave(const std::string& databaseName);
  /// Asks for the management password in the input box and compares it with the stored hash;
  /// a data set without a password refuses every entry.
  bool CheckManagementPassword(const std::string& databaseName);
  /// "＃USE" of the database (0 when the row is missing); nullopt when the database cannot be
  /// read (no such file, not a user database, no connection).
  std::optional<int> UseFlag(const std::string& databaseName);

  /// Deletes the information and sets "＃USE" to 0, in one transaction. Throws DbError.
  void ClearInformation(const std::string& databaseName);
  /// Stores the hash of `password` as the management password and sets "＃USE" to 1.
  /// Throws DbError (std::runtime_error when no hash can be made).
  void SetManagementPassword(const std::string& databaseName, const std::string& password);

  /// Appends one line to "MyNumber.log" in the log folder: time, operator code and name,
  /// computer, `action`, the database file and whether the information is in the copy.
  void Log(const std::string& action, const std::string& databaseFile, bool included);

 private:
  TDM& m_dm;
  const Clock& m_clock;
  bool m_featureOn;
};

}  // namespace zr
