// TDataListKensakuBox ("検索条件の設定"): the dialog in which the operator sets the conditions
// that filter the data list, and the reads and writes of the operator's row of conditions.
// The table work runs in a read-committed transaction of the box's own on the system
// database; a database error is reported under the operation's name and the record stays
// empty, so the list is shown unfiltered. The presenter borrows the data module and the UI
// port; the view is attached for one modal run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/message_records.h"
#include "selection/data_kensaku.h"

namespace zr {

class TDM;
class UiPort;

inline constexpr const char* kKensakuBoxTitle = "検索条件の設定";
inline constexpr const char* kKensakuAlways = "この検索条件を毎回有効にする";
inline constexpr const char* kOperationKensakuSelect = "TDataListKensakuBox.SelectRecord";
inline constexpr const char* kOperationKensakuUpdate = "TDataListKensakuBox.UpdateRecord";
inline constexpr const char* kOperationKensakuSort = "TDataListKensakuBox.UpdateRecordSortField";
inline constexpr const char* kMsgKensakuSelectFailed = "検索条件レコードの参照に失敗しました。";
inline constexpr const char* kMsgKensakuUpdateFailed = "検索条件レコードの更新に失敗しました。";
/// The widths of the code and name fields, in characters.
inline constexpr int kKensakuCodeChars = 8;
inline constexpr int kKensakuNameChars = 40;

/// One operator of the group (the person-in-charge choice).
struct TUserRec {
  std::int32_t OpCode = 0;  ///< the login code, as the data sets store their person in charge
  std::string OpName;
};

/// TUserList: the operators of one group, by code.
class TUserList final {
 public:
  /// Reads OPERATOR of the group in the box's transaction; throws DbError.
  void Read(TDM& dm, std::int32_t groupId);
  const std::vector<TUserRec>& items() const { return m_items; }

 private:
  std::vector<TUserRec> m_items;
};

/// One product version (the version choice and SEIHINNAME).
struct TSeihinVersionRec {
  std::string VerText;     ///< "%d.%d", as the condition compares it
  std::string SeihinName;  ///< the product version name
};

/// TSeihinVersionList: the product versions whose data the accounting product knows (the
/// versions of its user database layers), followed by any other version a row of the data
/// list carries, newest first.
class TSeihinVersionList final {
 public:
  /// The built-in versions and those of `rows`.
  void Build(const TDataSentakuRecArray& rows);
  const std::vector<TSeihinVersionRec>& items() const { return m_items; }
  /// The product version name of a version text ("Ver.%s" for one it does not know).
  static std::string NameOf(const std::string& verText);

 private:
  std::vector<TSeihinVersionRec> m_items;
};

/// Reads the operator's conditions of a list type into `rec`, first inserting the empty record
/// as the row when there is none. The stored sort code becomes the grid column. False after a
/// reported error; `rec` is then the empty record.
bool KensakuSelectRecord(TDM& dm, std::int32_t opCode, KensakuListType listType, TDataKensakuRec& rec);
/// Writes every column of the record (the grid column becomes the stored sort code).
bool KensakuUpdateRecord(TDM& dm, const TDataKensakuRec& rec);
/// Writes only the sort column and direction (on close of the selection dialog).
bool KensakuUpdateRecordSortField(TDM& dm, const TDataKensakuRec& rec);

/// What the view shows and returns.
struct KensakuFields {
  std::string code;
  int kind = 0;  ///< 0 "選択なし", 1 to 6 the kinds
  std::string name;
  int person = 0;   ///< 0 "選択なし", then the operators
  int version = 0;  ///< 0 "選択なし", then the versions
  bool always = false;
};

class TDataListKensakuBoxView {
 public:
  virtual ~TDataListKensakuBoxView() = default;
  /// The lists of the combo boxes, each with "選択なし" first.
  virtual void setChoices(const std::vector<std::string>& kinds, const std::vector<std::string>& persons,
                          const std::vector<std::string>& versions) = 0;
  virtual void setFields(const KensakuFields& fields) = 0;
  virtual KensakuFields fields() const = 0;
  virtual ModalResult showModal() = 0;
};

class TDataListKensakuBox final {
 public:
  TDataListKensakuBox(TDM& dm, UiPort& ui) : m_dm(dm), m_ui(ui) {}

  /// Reads the choices: the operators of the group and the versions known to the list `rows`.
  /// False after a reported error of the operator list (the choice then offers nobody).
  bool load(std::int32_t groupId, const TDataSentakuRecArray& rows);
  /// Shows the record; on OK the record holds the dialog's values.
  ModalResult execute(TDataListKensakuBoxView& view, TDataKensakuRec& rec);

  /// The fields that show a record, and the record the fields give (both without a view).
  KensakuFields fieldsOf(const TDataKensakuRec& rec) const;
  void applyFields(const KensakuFields& fields, TDataKensakuRec& rec) const;

  const TUserList& users() const { return m_users; }
  const TSeihinVersionList& versions() const { return m_versions; }

 private:
  TDM& m_dm;
  UiPort& m_ui;
  TUserList m_users;
  TSeihinVersionList m_versions;
};

}  // namespace zr
