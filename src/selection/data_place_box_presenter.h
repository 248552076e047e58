// TDataPlaceBox: the logic of the dialog that creates, renames, deletes and orders the data
// places of a data server. Every change is written at once; a database error is reported and
// the places are read again. Only an administrator or an operator with full access may change
// anything; for others the dialog only shows the places. The presenter borrows the data module
// and the UI port; the view is attached before the dialog is shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/message_records.h"
#include "selection/data_place_list.h"

namespace zr {

class TDM;
class UiPort;
class TDataPlaceBoxView;


inline constexpr const char* kDataPlaceBoxTitle = "データの場所の設定";
inline constexpr const char* kTitleCreatePlace = "新規作成";
inline constexpr const char* kPromptCreatePlace = "新しく作成するデータ管理フォルダの名称を入力して下さい。";
inline constexpr const char* kHintCreatePlace = "新しく作成するデータ管理フォルダの名称を入力します。";
inline constexpr const char* kTitleRenamePlace = "名称の変更";
inline constexpr const char* kPromptRenamePlace = "データ管理フォルダの名称を入力して下さい。";
inline constexpr const char* kHintRenamePlace = "データ管理フォルダの管理名称を変更します。";
inline constexpr const char* kMsgNoPlaceName = "名称が入力されていません。";
inline constexpr const char* kMsgPlaceNameTooLong = "名称は20文字以内で入力して下さい。";
inline constexpr const char* kMsgPlaceFolderExists = "既にデータサーバーにフォルダが作成されています。";
inline constexpr const char* kMsgPlaceFolderFailed = "データサーバーへフォルダの作成に失敗しました。";
inline constexpr const char* kMsgPlaceHasData = "このフォルダ配下には会計データが存在しているため削除することが出来ません。";
inline constexpr const char* kMsgPlaceHasDataHow =
    "どうしても削除を行いたい場合は、配下の会計データをすべて削除してから処理して下さい。";
inline constexpr const char* kMsgConfirmDeletePlace = "[%s]を削除します。よろしいですか？";
inline constexpr const char* kMsgPlaceNotAllowed =
    "データの場所を変更できるのは、管理者またはフルアクセスが許可されたオペレータだけです。";
inline constexpr const char* kMsgPlaceSaveFailed = "データの場所の更新に失敗しました。";

class TDataPlaceBoxPresenter final {
 public:
  /// `dataPlaceRec` is the place the data selection shows (its row becomes current).
  TDataPlaceBoxPresenter(TDM& dm, UiPort& ui, std::int32_t dataPlaceRec);

  /// Reads the places (seeding a fresh database); false after a reported error.
  bool load();
  /// Fills the view; its events come to this presenter until it is detached.
  void attach(TDataPlaceBoxView& view);
  void detach() { m_view = nullptr; }
  /// Attaches the view, shows it modally and detaches it; OK from the close button.
  ModalResult execute(TDataPlaceBoxView& view);

  // Events of the view.
  void currentChanged(int row);
  void createPlace();
  void renamePlace();
  void deletePlace();
  void moveUp();
  void moveDown();
  void closeBox();

  const TDataPlaceList& places() const { return m_places; }
  int currentRow() const { return m_current; }
  bool canEdit() const { return m_canEdit; }

 private:
  TDataPlaceRec* current();
  bool allowed();
  bool askName(const char* title, const char* prompt, const char* hint, std::string& name);
  void move(int by);
  bool save();
  void show();

  TDM& m_dm;
  UiPort& m_ui;
  TDataPlaceBoxView* m_view = nullptr;
  TDataPlaceList m_places;
  std::int32_t m_startRec;
  int m_current = 0;
  bool m_canEdit = false;
};

}  // namespace zr
