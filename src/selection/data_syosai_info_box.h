// TDataSyosaiInfoBox ("データの詳細情報"): one data set's management and basic information, with
// the edits the operator may make there: the list name, the update lock ("データの更新"), the
// journal-input lock ("仕訳の入力", READ_ONLY), the recovery of a stuck state, and the rebuild of
// its database (F7). The presenter reads the information record, builds every text, checks
// the edits and the rights, and hands the rebuild to DataSetRebuild; SaveSyosaiEdits writes the
// returned edits where the list's refresh reads them. The view is attached for one modal run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "data/data_infomation.h"
#include "data/system_def.h"
#include "platform/message_records.h"
#include "selection/data_sentaku_list_ctl.h"

namespace zr {

class Environment;
class TDM;
class UiPort;
class MyNumberStore;

inline constexpr const char* kSyosaiBoxTitle = "データの詳細情報";
inline constexpr const char* kSyosaiFullAccessNote = "現在、オペレータ毎のデータ選択は制限されていません。";
inline constexpr const char* kSyosaiNotSet = "設定なし";
inline constexpr const char* kSyosaiLocked = "-";
inline constexpr const char* kSyosaiLockedCount = "-件";
inline constexpr const char* kSyosaiStateUnread = "通常";
inline constexpr const char* kSyosaiPlaceHint = "[%sのデータ]";
inline constexpr const char* kMsgSyosaiNoName = "データリスト名が入力されていません。会社名を設定しますか？";
inline constexpr const char* kMsgSyosaiNotHolder =
    "データ名、データの状態の回復と仕訳の入力の禁止は、管理者またはデータを使用しているオペレータだけが変更できます。";
inline constexpr const char* kMsgSyosaiRecoverInUse =
    "現在、データは使用されています。使用が終わってからデータの状態を回復して下さい。";
/// The list name field takes as many characters as the data list and ACCDEF1 hold.
inline constexpr int kSyosaiNameChars = static_cast<int>(kDataListNameChars);
/// The first data version with the journal-input lock.
inline constexpr const char* kReadOnlyDataVersion = "12.0.0";

/// The text of a data-set state code as messages and the details show it.
std::string DataStateText(int state);

struct SyosaiInput {
  TDataSentakuRec row;
  std::string folder;  ///< the data set's working folder
  std::int32_t updateLock = 0;
  std::int32_t readOnly = 0;
  std::string listName;
  bool stateEditable = true;  ///< off for a shared row stored in its area
  std::string placeName;      ///< the caller's data place, named in the folder's hint
  /// Off when the selection runs for the wizard (processing type 3, every maintenance key off):
  /// the details then offer no rebuild.
  bool maintenance = true;
};

struct SyosaiResult {
  std::string listName;
  bool resetState = false;
  std::int32_t updateLock = 0;
  std::int32_t readOnly = 0;
  bool rebuilt = false;
};

/// Everything the view shows.
struct SyosaiTexts {
  std::string folder;
  std::string folderHint;
  std::string state;
  bool recoveryShown = false;  ///< the box "データの状態を回復する", in red
  bool updateLock = false;
  bool readOnly = false;
  bool readOnlyEnabled = false;
  bool fullAccessNote = false;
  std::string code;
  std::string kind;
  std::string company;
  std::string kana;
  std::string listName;
  std::string nendo;
  std::string period;
  std::string tanto;
  std::string bumon;
  std::string siten;
  std::string siwake;
  bool rebuildKey = false;  ///< "F7:再構築" or "F7:"
};

/// What the view returns when OK is pressed.
struct SyosaiEdits {
  std::string listName;
  bool resetState = false;
  bool updateLock = false;
  bool readOnly = false;
};

class TDataSyosaiInfoBoxView {
 public:
  virtual ~TDataSyosaiInfoBoxView() = default;
  virtual void setTexts(const SyosaiTexts& texts) = 0;
  virtual void setListName(const std::string& name) = 0;
  virtual SyosaiEdits edits() const = 0;
  /// True while the name field is composing with the input method (F7 is then ignored).
  virtual bool composing() const = 0;
  virtual ModalResult showModal() = 0;
  virtual void closeWith(ModalResult result) = 0;
};

/// The rebuild behind F7 (see data_set_rebuild.h); returns true when the database was rebuilt.
using SyosaiRebuildFn = std::function<bool()>;

class TDataSyosaiInfoBox final {
 public:
  TDataSyosaiInfoBox(TDM& dm, UiPort& ui, const Environment& env, SyosaiInput input);
  ~TDataSyosaiInfoBox();

  /// Reads the information record from the folder when its user database is there (else the
  /// empty record) and builds the texts.
  void load();
  const SyosaiTexts& texts() const { return m_texts; }
  const TDataInfomationRec& info() const { return m_info; }
  /// The rebuild F7 runs (DataSetRebuild over this data set, set by the caller).
  void setRebuild(SyosaiRebuildFn rebuild) { m_rebuild = std::move(rebuild); }

  ModalResult execute(TDataSyosaiInfoBoxView& view);
  // Events of the view.
  void okPressed();
  void rebuildPressed();

  const SyosaiResult& result() const { return m_result; }
  /// Whether OK took edits that differ from what the details were opened with (a new name,
  /// another lock, the recovery).
  bool changed() const;
  /// The checks of OK on given edits: an empty name asks whether the company name is to be
  /// taken (the dialog stays open either way); a new name, the recovery and the journal-input
  /// lock are refused to operators other than an administrator or the holder, and recovery to
  /// a data set in use. True when the edits are taken into result().
  bool accept(SyosaiEdits& edits);

  /// True for an administrator (job level 9) or the operator who holds the data set.
  bool mayChangeState() const;

 private:
  bool stateAcceptable() const;
  bool inUseNow();
  void buildTexts();

  TDM& m_dm;
  UiPort& m_ui;
  const Environment& m_env;
  SyosaiInput m_in;
  TDataInfomationRec m_info;
  bool m_read = false;
  SyosaiTexts m_texts;
  SyosaiResult m_result;
  SyosaiRebuildFn m_rebuild;
  TDataSyosaiInfoBoxView* m_view = nullptr;
};

/// Writes the edits of the details where the list's refresh reads them: ACCDEF1 of the user
/// database (name, update lock, journal-input lock), the information file ([DATASTS] locks and
/// the reset state, [DATAINFO] name) and the data list row (a member's row for a member). False
/// after a reported failure.
bool SaveSyosaiEdits(TDM& dm, TDataInfomation& info, TDataSentakuListCtl& list, TDataListRec& row,
                     const SyosaiResult& result);

}  // namespace zr
