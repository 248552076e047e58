// DataSyosaiInfoDialog: the Qt view of TDataSyosaiInfoBox ("データの詳細情報"): the management
// group (folder, state, recovery, update and journal-input locks, the full-access note) and the
// basic group (code, kind, company, reading, list name, year, period, person in charge,
// departments, branches, journal count), with the keys ESC, F7 (rebuild) and F12 (OK).
#pragma once

#include <QDialog>

#include <string>
#include <utility>
#include <vector>

#include "selection/data_syosai_info_box.h"

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zr {

class DataSyosaiInfoDialog final : public QDialog, public TDataSyosaiInfoBoxView {
  Q_OBJECT

 public:
  explicit DataSyosaiInfoDialog(TDataSyosaiInfoBox& presenter, QWidget* parent = nullptr);

  void setTexts(const SyosaiTexts& texts) override;
  void setListName(const std::string& name) override;
  SyosaiEdits edits() const override;
  bool composing() const override { return m_composing; }
  ModalResult showModal() override;
  void closeWith(ModalResult result) override;

  QLabel* valueLabel(const char* caption) const;
  QLineEdit* nameEdit() const { return m_name; }
  QCheckBox* recoveryBox() const { return m_recovery; }
  QCheckBox* updateLockBox() const { return m_updateLock; }
  QCheckBox* readOnlyBox() const { return m_readOnly; }
  QLabel* fullAccessNote() const { return m_note; }
  QPushButton* rebuildButton() const { return m_rebuild; }
  QPushButton* okButton() const { return m_ok; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* addValue(QFormLayout* form, const char* caption);

  TDataSyosaiInfoBox& m_presenter;
  std::vector<std::pair<std::string, QLabel*>> m_values;
  QLineEdit* m_name = nullptr;
  QCheckBox* m_recovery = nullptr;
  QCheckBox* m_updateLock = nullptr;
  QCheckBox* m_readOnly = nullptr;
  QLabel* m_note = nullptr;
  QLabel* m_noteIcon = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_rebuild = nullptr;
  QPushButton* m_ok = nullptr;
  bool m_composing = false;
};

}  // namespace zr
