// The Qt window of the data-set creation module TKihonWiz ("データの新規作成"): the folder the
// data set goes to, the company name, the period (calendar dates), the data kind, the
// consolidation kind, the closing day and the code, with "OK" and "キャンセル" (ESC and the close
// box cancel). Controls are named "folder", "shougou", "kishu", "kimatu", "dataType", "gassan",
// "sime", "code", "ok" and "cancel".
#pragma once

#include <memory>

#include "creation/kihon_wiz_module.h"
#include "library/forms/bsdi_dialog.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace zr::creation {

class KihonWizWindow final : public BsdiDialog, public TKihonWizView {
 public:
  explicit KihonWizWindow(TKihonWiz& module);

  /// The module's view factory.
  static std::unique_ptr<TKihonWizView> create(TKihonWiz& module);

  // TKihonWizView
  BsdiView& bsdiView() override { return *this; }
  void setForm(const KihonWizForm& form) override;
  KihonWizForm form() const override;
  void setFolder(const std::string& folder) override;
  void focusField(KihonField field) override;
  void closeWith(int modalResult) override { done(modalResult); }

 private:
  QLabel* m_folder = nullptr;
  QLineEdit* m_shougou = nullptr;
  QDateEdit* m_kishu = nullptr;
  QDateEdit* m_kimatu = nullptr;
  QComboBox* m_dataType = nullptr;
  QComboBox* m_gassan = nullptr;
  QComboBox* m_sime = nullptr;
  QLineEdit* m_code = nullptr;
};

}  // namespace zr::creation
