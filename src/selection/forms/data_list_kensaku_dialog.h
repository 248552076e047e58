// DataListKensakuDialog: the Qt view of TDataListKensakuBox ("検索条件の設定"): the code, kind,
// name, person-in-charge and version conditions, the box that applies them every time, and the
// keys ESC (cancel) and F12 (OK).
#pragma once

#include <QDialog>

#include "selection/data_list_kensaku_box.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace zr {

class DataListKensakuDialog final : public QDialog, public TDataListKensakuBoxView {
  Q_OBJECT

 public:
  explicit DataListKensakuDialog(QWidget* parent = nullptr);

  void setChoices(const std::vector<std::string>& kinds, const std::vector<std::string>& persons,
                  const std::vector<std::string>& versions) override;
  void setFields(const KensakuFields& fields) override;
  KensakuFields fields() const override;
  ModalResult showModal() override;

  QLineEdit* codeEdit() const { return m_code; }
  QComboBox* kindBox() const { return m_kind; }
  QLineEdit* nameEdit() const { return m_name; }
  QComboBox* personBox() const { return m_person; }
  QComboBox* versionBox() const { return m_version; }
  QCheckBox* alwaysBox() const { return m_always; }
  QPushButton* okButton() const { return m_ok; }
  QPushButton* cancelButton() const { return m_cancel; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLineEdit* m_code = nullptr;
  QComboBox* m_kind = nullptr;
  QLineEdit* m_name = nullptr;
  QComboBox* m_person = nullptr;
  QComboBox* m_version = nullptr;
  QCheckBox* m_always = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_ok = nullptr;
};

}  // namespace zr
