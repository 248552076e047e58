// TFileOperationBox and TFileOperationBoxEx1: the folder dialogs of the data maintenance's save
// and restore (library dialogs). The box shows the request's explanation, the label
// ("保存先の場所:") with an editable folder list filled from the folder history, a "参照..."
// button that opens the UI port's folder chooser, and "OK" / "キャンセル". The restore form
// TFileOperationBoxEx1 adds the choice between a folder of the user's ("保存先の場所を選択して
// 復元する") and the program's default backup folder ("プログラムの既定の保存先の場所より復元
// する"). OK with an empty folder shows an information box and keeps the box open. Controls
// are named "text", "label", "folder", "browse", "chooseFolder", "fromDefault", "ok" and
// "cancel".
#pragma once

#include "library/forms/bsdi_dialog.h"
#include "platform/ui_port.h"

class QComboBox;
class QPushButton;
class QRadioButton;

namespace zr {

inline constexpr const char* kFileOpChooseFolder = "保存先の場所を選択して復元する";
inline constexpr const char* kFileOpFromDefault = "プログラムの既定の保存先の場所より復元する";
inline constexpr const char* kFileOpBrowse = "参照...";
inline constexpr const char* kFileOpBrowseTitle = "保存先の場所の選択";
inline constexpr const char* kFileOpNoFolder = "保存先の場所を入力または選択して下さい。";

class TFileOperationBox : public BsdiDialog {
 public:
  /// `request` must outlive the box.
  TFileOperationBox(UiPort& ui, FileOperationRequest& request, QWidget* owner);

  /// Shows the form the request's kind asks for modally; on Ok the folder (and the choice) is
  /// written into the request.
  static ModalResult Show(UiPort& ui, FileOperationRequest& request, QWidget* owner);

 protected:
  /// The restore form: the two choices above the folder.
  TFileOperationBox(UiPort& ui, FileOperationRequest& request, QWidget* owner, bool withChoice);

 private:
  void build(bool withChoice);
  void browse();
  void okClicked();
  void updateChoice();

  UiPort& m_ui;
  FileOperationRequest& m_request;
  QComboBox* m_folder = nullptr;
  QPushButton* m_browse = nullptr;
  QRadioButton* m_chooseFolder = nullptr;
  QRadioButton* m_fromDefault = nullptr;
};

class TFileOperationBoxEx1 final : public TFileOperationBox {
 public:
  TFileOperationBoxEx1(UiPort& ui, FileOperationRequest& request, QWidget* owner)
      : TFileOperationBox(ui, request, owner, true) {}
};

}  // namespace zr
