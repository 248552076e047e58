// DataSentakuPrintDialog: the Qt view of TDataSentakuPrintDlg ("データリストの印刷"): the text
// "データリストを印刷します。" (or those of the shared area list), the paper orientation (縦, 横) and the print options (colour, first
// page, both sides), with the keys ESC (cancel) and F12 (print).
#pragma once

#include <QDialog>

#include "selection/data_list_print.h"

class QCheckBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace zr {

class DataSentakuPrintDialog final : public QDialog, public TDataSentakuPrintDlgView {
  Q_OBJECT

 public:
  /// `shared`: the dialog of the shared area list ("共有データリストの印刷").
  explicit DataSentakuPrintDialog(QWidget* parent = nullptr, bool shared = false);

  void setOptions(const PrintOptions& options) override;
  PrintOptions options() const override;
  ModalResult showModal() override;

  QRadioButton* portraitButton() const { return m_portrait; }
  QRadioButton* landscapeButton() const { return m_landscape; }
  QPushButton* printButton() const { return m_print; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QRadioButton* m_portrait = nullptr;
  QRadioButton* m_landscape = nullptr;
  QCheckBox* m_color = nullptr;
  QSpinBox* m_firstPage = nullptr;
  QCheckBox* m_bothSides = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_print = nullptr;
};

}  // namespace zr
