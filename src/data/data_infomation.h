// TDataInfomation: the summary of a data set (TDataInfomationRec: state and holder, names,
// period, counts, data version) and its information file "qxacc.ini" beside the user database
// (stand-alone data), plus the two checks the data selection runs before it returns a data set.
// Database errors are reported through the failure log and give the failure value; the file is
// read and written in CP932 through IniFile. The object borrows the data module, the program's
// TACCINF and the environment for its whole life.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/system_def.h"
#include "platform/network_path.h"

namespace zr {

class IniFile;

class Environment;
class TDM;
struct TACCINF;

// States of a data set (STATUS and SHARE_STATUS).
inline constexpr std::uint8_t kDataStatusUnreadable = 0;
inline constexpr std::uint8_t kDataStatusFree = 1;
inline constexpr std::uint8_t kDataStatusInUse = 2;
inline constexpr std::uint8_t kDataStatusLocked = 3;
inline constexpr std::uint8_t kDataStatusDamaged = 10;

inline constexpr const char* kSectionDataSts = "DATASTS";
inline constexpr const char* kSectionDataInfo = "DATAINFO";
/// The length of a data set's list name in ACCDEF1.ENTTEXT, in CP932 bytes.
inline constexpr std::size_t kDataListNameBytes = 40;
/// ENTTEXT of ACCDEF1 and of the data list holds 20 characters.
inline constexpr std::size_t kDataListNameChars = 20;

/// A list name as ACCDEF1 and the data list can hold it: cut to 40 bytes, then to 20
/// characters (never half a character), trimmed of half- and full-width blanks.
std::string FitDataListName(const std::string& name);

inline constexpr const char* kMsgInfoRecFailed = "基本情報の取得に失敗しました。\r(iniファイル)";
inline constexpr const char* kMsgLockInfoFailed = "ロック情報の取得に失敗しました。";
inline constexpr const char* kMsgUpdateInfoFailed = "データ情報の更新に失敗しました。";
inline constexpr const char* kMsgPasswordAuthFailed = "データのパスワード認証に失敗しました。";
inline constexpr const char* kMsgSiyouKengenFailed = "データ使用権限の問い合わせに失敗しました。";
inline constexpr const char* kMsgPasswordMismatch = "このデータに設定されている「パスワード」と一致しませんでした。";
inline constexpr const char* kMsgChooseOtherData = "他のデータを選択して下さい。";
inline constexpr const char* kMsgNoRightsChooseOther = "このデータを扱う権限がありません、他のデータを選択して下さい。";
inline constexpr const char* kMsgHowToGrantRights =
    "権限を付与するには管理者でログインし、「オペレータ登録」より[選択中のデータを処理します]にチェックを入れて下さい。";

/// The summary of one data set; the field names are the keys of the information file.
/// Default-constructed it is the empty record: STATUS 1, SHARE_STATUS 1, the rest 0 or empty.
struct TDataInfomationRec {
  std::uint8_t STATUS = kDataStatusFree;
  std::int32_t OPCODE = 0;  ///< user or lock holder; 0 = none
  std::string OPERATOR;
  std::uint8_t SHARE_STATUS = kDataStatusFree;
  std::int32_t SHARE_OPCODE = 0;
  std::string SHARE_OPERATOR;
  std::int32_t UPDATE_LOCK = 0;
  std::int32_t READ_ONLY = 0;
  std::string DATALISTNAME;
  std::string CODE;
  std::int32_t DATAKBN = 0;
  std::int32_t CODEKBN = 0;
  std::string SHOUGOU;
  std::string KANA;
  std::int32_t NENDO = 0;
  std::string KISHU;   ///< "yyyy/mm/dd"
  std::string KIMATU;  ///< "yyyy/mm/dd"
  std::int32_t TANTO = 0;
  std::int32_t SITEN = 0;
  std::int32_t SITENCNT = 0;
  std::int32_t BUMON = 0;
  std::int32_t BUMONCNT = 0;
  std::int32_t SIWAKE = 0;       ///< valid journal entries
  std::int32_t TOTALSIWAKE = 0;  ///< journal entries in total
  std::int32_t VerMajor = 0;     ///< VERSION1 in the file, "%d.%d.%d"
  std::int32_t VerMinor1 = 0;
  std::int32_t VerMinor2 = 0;
  std::string VERSION2;  ///< product version text of the data version (may be empty)
  std::uint8_t GASSANKBN = 0;
  std::int32_t USEMYNUMBER = 0;
  std::uint8_t CLOUD_SHARE = 0;
};

/// The record an information file holds (the reading of ReadIniFile in stand-alone mode):
/// [DATASTS] and [DATAINFO], missing keys 0 or empty, STATUS and SHARE_STATUS 1.
TDataInfomationRec InfoRecFromIni(const IniFile& ini);

class TDataInfomation final {
 public:
  TDataInfomation(TDM& dm, TACCINF& accInf, const Environment& env);
  TDataInfomation(const TDataInfomation&) = delete;
  TDataInfomation& operator=(const TDataInfomation&) = delete;

  /// The location mode the object works for (0 at creation). The file is read only in mode 0
  /// and written only in mode 0 or above 2.
  void setConnectMode(ConnectMode mode) { m_mode = mode; }
  ConnectMode connectMode() const { return m_mode; }
  /// The record last read by ReadIniFile.
  const TDataInfomationRec& current() const { return m_current; }
  /// The information file of a data folder: the user database's name with ".ini".
  std::string iniFilePath(const std::string& folder) const;

  /// Fills `rec` from the connected user database (connecting DataDir without marking when
  /// nothing is connected). False after a reported database error; a dynamic SQL error
  /// (335544569) is not reported but thrown on to the caller as DbError.
  bool GetDataInfoRec(TDataInfomationRec& rec);
  /// GetDataInfoRec for callers outside the data layer: a dynamic SQL error is reported too,
  /// under `operation`, and gives false.
  bool GetDataInfoRecReported(TDataInfomationRec& rec, const char* operation);
  /// The record a data list shows. Stand-alone: from the information file; a database without
  /// one (and not on a network drive) is opened once to write it, and gives STATUS 0 when it
  /// cannot be opened. Server modes: STATUS 3 with the holder when the data-list row is locked,
  /// else the database's summary with STATUS 2 when some attachment uses it, else 1 (0 when it
  /// cannot be opened). False only after a reported error of the lock query.
  bool ReadIniFile(const std::string& folder, const std::string& host, TDataInfomationRec& rec);
  /// Erases and writes [DATASTS], [DATAINFO] or (an empty name) both. Does nothing in modes 1
  /// and 2. False when the file could not be saved.
  bool WriteIniFile(const std::string& folder, const std::string& section, const TDataInfomationRec& rec);
  /// STATUS; for 1 the keys OPCODE and OPERATOR are removed, otherwise the logged-on operator is
  /// written. Each key is written by its own save of the file. False when a save failed.
  bool SetDataStatus(const std::string& folder, int status);
  /// The same for SHARE_STATUS, SHARE_OPCODE and SHARE_OPERATOR.
  bool SetShareStatus(const std::string& folder, int status);
  /// Writes [DATAINFO] CLOUD_SHARE (stand-alone only, like the status keys).
  bool SetCloudShare(const std::string& folder, int value);
  /// Writes the list name (ACCDEF1.ENTTEXT when blank; cut to 40 bytes and trimmed), the update
  /// lock and, from data version 12.0.0, the read-only flag into ACCDEF1. The user database is
  /// connected for it and disconnected afterwards.
  bool UpdateDataInfomation(const std::string& host, const std::string& folder, const TDataInfomationRec& rec);
  /// The data password check of the data selection; a refusal shows the detail message box.
  bool IsDataPasswordAuth(const std::string& folder);
  /// The usage-rights check of the data selection; a refusal shows the detail message box.
  bool IsDataSiyouKengen(const std::string& folder);

  /// After the user database of `folder` was connected with mark-in-use: in stand-alone mode
  /// the record (from the file, else from the database) is written back with STATUS 2 and the
  /// logged-on operator.
  void MarkInUse(const std::string& folder);
  /// Before the user database of `folder` is disconnected with mark-free or update-list: the
  /// record (stand-alone: from the file when there is one; otherwise from the connected
  /// database) with STATUS 1 and no operator, written to the file when `writeFile`.
  TDataInfomationRec MarkFree(const std::string& folder, bool writeFile);

 private:
  TDataInfomationRec readFile(const std::string& folder) const;
  bool writeFile(const std::string& folder, const std::string& section, const TDataInfomationRec& rec) const;
  /// Saves the file; a refused or failed save is logged and shown (ReportFileError).
  bool saveReported(const IniFile& ini) const;
  bool writeFileAllowed() const;
  bool userDbExists(const std::string& folder);
  bool setStatusKeys(const std::string& folder, const char* statusKey, const char* opCodeKey,
                     const char* operatorKey, int status);
  void readServer(const std::string& folder, const std::string& host, TDataInfomationRec& rec, bool& ok);
  void showRefusal(const char* message, const char* detail);
  void markInUseNow(const std::string& folder);

  TDM& m_dm;
  TACCINF& m_accInf;
  const Environment& m_env;
  NetworkPath m_network;
  ConnectMode m_mode = ConnectMode::StandAlone;
  TDataInfomationRec m_current;
};

}  // namespace zr
