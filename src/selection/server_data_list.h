// ServerDataList: the cached list of the shared data areas of one share root (SERVERDATALIST
// and CHILD_SERVERDATALIST, per operator group and mount point). It rebuilds the cache from the
// area folders and their information files, reads it back in the list's sort orders, proposes
// and adds new areas ("sv%.4d", at most 2000) and checks an area before it is chosen. Names from
// outside are checked and only ever bound as parameters or joined below the share root. Database
// errors are reported under the list control's names and give false; the object borrows the
// data module and the environment.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "selection/data_sentaku_list_ctl.h"

namespace zr {

class Environment;
class TDM;
struct TACCINF;

inline constexpr int kMaxSharedAreas = 2000;
inline constexpr std::size_t kAreaNameMaxChars = 10;

inline constexpr const char* kOpServerExecute = "TDataSentakuListCtl.ServerExecute";
inline constexpr const char* kMsgServerListGetFailed = "共有データリストの取得に失敗しました。";
inline constexpr const char* kOpUpdateServerRecord = "TDataSentakuListCtl.UpdateServerDataListRecord";
inline constexpr const char* kMsgServerListUpdateFailed = "共有データリストの更新に失敗しました。";
inline constexpr const char* kOpUpdateServerChild = "TDataSentakuListCtl.UpdateServerDataListChildRecord";
inline constexpr const char* kMsgServerChildUpdateFailed = "共有(子)データリストの更新に失敗しました。";
inline constexpr const char* kOpDeleteServerChild = "TDataSentakuListCtl.DeleteServerDataListChildRecord";
inline constexpr const char* kMsgServerChildDeleteFailed = "共有(子)データリストの削除に失敗しました。";

inline constexpr const char* kMsgTooManyAreas = "これ以上の領域追加は行えません。(最大%d件)";
inline constexpr const char* kTitleAddArea = "データの領域追加";
inline constexpr const char* kPromptAddArea = "新しく作成するフォルダ名を入力して下さい。";
inline constexpr const char* kMsgAreaExists = "\"%s\"は既に作成されています。";
inline constexpr const char* kMsgAreaNameInvalid = "フォルダ名に使用できない文字が含まれています。";
inline constexpr const char* kMsgAreaMaybeBeingCreated = "この領域は、現在データが作成されている可能性があるため選択できません。";
inline constexpr const char* kMsgAreaGoneHint =
    "共有サーバーが起動している場合は [更新]ボタンを押しデータリストの再作成を行って下さい。";

/// True for a name that may become an area folder: not empty, at most 10 characters, and no
/// "/", "\", "..", wildcard ("*", "?", "[", "]", "%", "_" of SQL patterns are allowed only as
/// plain characters: the name is never put into a pattern) or control character.
bool IsValidAreaName(const std::string& name);

/// The area name after the largest "sv" + four digits among `folderNames` ("sv0001" when
/// there is none). Other names, such as "svtest", do not count.
std::string NextAreaName(const std::vector<std::string>& folderNames);

/// Why an area cannot be chosen.
enum class AreaChoice {
  Allowed,
  MaybeBeingCreated,  ///< taken by a computer while still blank
  Gone,               ///< its folder is missing
  MemberDamaged,      ///< a consolidated area with a damaged member
};

enum class AddAreaResult {
  Added,
  TooMany,
  InvalidName,
  Exists,
  CreateFailed,
  Failed,  ///< a reported database error
};

class ServerDataList final {
 public:
  ServerDataList(TDM& dm, const Environment& env);
  ~ServerDataList();
  ServerDataList(const ServerDataList&) = delete;
  ServerDataList& operator=(const ServerDataList&) = delete;

  /// ServerExecute with rebuild: the cached rows of the group and mount are replaced by the
  /// areas below `shareRoot` and their members, each read from its information file.
  bool Rebuild(const std::string& mount, const std::string& shareRoot);
  /// ServerExecute without rebuild: the cached rows by `order` (named areas first for the
  /// name, year, period, version and code keys), members attached to their parents.
  bool Read(const std::string& mount, DataListOrder order, bool descending, TDataSentakuRecArray& rows);
  /// Number of cached areas of the group and mount; -1 after a reported error.
  int Count(const std::string& mount);
  /// The next area name from the cached areas below `shareRoot` ("sv0001" when the query fails).
  std::string NextName(const std::string& mount, const std::string& shareRoot);
  /// Creates the area folder `name` below `shareRoot` and caches it as "新しい領域";
  /// `pasName` gets its folder.
  AddAreaResult AddArea(const std::string& mount, const std::string& shareRoot, const std::string& name,
                        std::string& pasName);
  /// The checks of an area's parent row before it is chosen; `damagedMember` gets the folder
  /// of a damaged member.
  AreaChoice CheckChoice(const TDataSentakuRec& area, std::string& damagedMember);
  /// Inserts or updates the cached row of an area (by REC) or of a member (by REC, ROWNO).
  bool UpdateRecord(const std::string& mount, const TDataListRec& row);
  bool UpdateChildRecord(const std::string& mount, const TDataListRec& row);
  /// Deletes the cached members of the area `rec` (DeleteServerDataListChildRecord).
  bool DeleteChildRecords(const std::string& mount, std::int32_t rec);
  /// Removes the data set of an area: the folders of its members and the data set's files;
  /// the area folder stays, blank, and so does its cached row ("空き領域", no members). False
  /// when something could not be removed (what was removed stays removed; the cached row is
  /// then left for the next rebuild).
  bool DeleteAreaData(const std::string& mount, const TDataSentakuRec& area);

 private:
  void readInfo(const std::string& folder, TDataListRec& row);

  TDM& m_dm;
  const Environment& m_env;
  std::unique_ptr<TACCINF> m_accInf;
  std::unique_ptr<TDataSentakuListCtl> m_list;
};

}  // namespace zr
