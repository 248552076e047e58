// TusinSetteiDialog: the Qt window of the communication settings ("通信設定") for one data set:
// its folder and the box that sets its cloud line. OK (also F12) and キャンセル (also Esc) go to
// TfrmTusinSettei, which stores the choice.
#pragma once

#include <memory>

#include "library/forms/bsdi_dialog.h"
#include "library/periphery_modules.h"

class QCheckBox;
class QLineEdit;

namespace zr {

inline constexpr const char* kTusinFolderLabel = "データフォルダ:";
inline constexpr const char* kTusinCloudLine = "クラウド回線を設定する（クラウドシェアを利用する）";
inline constexpr const char* kTusinCloudHint =
    "このデータをクラウドシェアで共有するときにチェックします。チェックを外すと共有をやめます。";

class TusinSetteiDialog final : public BsdiDialog, public TusinSetteiView {
 public:
  explicit TusinSetteiDialog(TfrmTusinSettei& form);

  /// The view factory of the communication settings module.
  static std::unique_ptr<TusinSetteiView> create(TfrmTusinSettei& form);

  BsdiView& bsdiView() override { return *this; }
  void setDataFolder(const std::string& folder) override;
  void setCloudLine(bool on) override;
  bool cloudLine() const override;
  void closeWith(int modalResult) override { BsdiDialog::done(modalResult); }

  QCheckBox* cloudLineBox() const { return m_cloudLine; }

 private:
  QLineEdit* m_folder = nullptr;
  QCheckBox* m_cloudLine = nullptr;
};

}  // namespace zr
