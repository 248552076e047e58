/*
 * Shows and edits the details of one data item for the TDataSyosaiInfoBox presenter. The
 * constructor lays out read-only value labels, each registered by its caption in m_values, along
 * with the recovery and lock check boxes and the list-name field. It wires F7 and F12 to the
 * presenter's rebuildPressed and okPressed. The presenter fills the widgets through setTexts,
 * reads them back through edits() and ends the modal run through closeWith, while ESC and the
 * cancel key reject directly. CompositionFilter keeps m_composing current, and the presenter reads
 * it through composing().
 */
#include "selection/forms/data_syosai_info_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "library/forms/library_font.h"
#include "library/forms/qt_text.h"

namespace zr {

namespace {

// Watches the name field for input-method composition, during which F7 is not taken.
class CompositionFilter final : public QObject {
 public:
  CompositionFilter(QObject* parent, bool& composing) : QObject(parent), m_composing(composing) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Composition counts as on while the input method's preedit string is non-empty, and ends with
    // the event that commits or clears it; that event carries an empty preedit.
    if (event->type() == QEvent::InputMethod)
      m_composing = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
    // The event is never swallowed, so the name field still receives every input-method event.
    return QObject::eventFilter(watched, event);
  }

 private:
  // Bound to the dialog's m_composing by the constructor; the filter writes the flag directly.
  bool& m_composing;
};

// Puts a lock check box at the left of its form row, with a stretch taking the rest of the width.
QHBoxLayout* lockRow(QCheckBox* box) {
  auto* row = new QHBoxLayout();
  row->addWidget(box);
  row->addStretch(1);
  return row;
}

}  // namespace

DataSyosaiInfoDialog::DataSyosaiInfoDialog(TDataSyosaiInfoBox& presenter, QWidget* parent)
    : QDialog(parent), m_presenter(presenter) {
  setFont(LibraryDialogFont());
  setWindowTitle(toQString(kSyosaiBoxTitle));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  auto* keys = new QHBoxLayout();
  m_cancel = new QPushButton(QStringLiteral("ESC:ｷｬﾝｾﾙ"), this);
  // F7 starts as a bare prefix; setTexts gives it its caption and enables it only when the rebuild
  // key is offered.
  m_rebuild = new QPushButton(QStringLiteral("F7:"), this);
  m_ok = new QPushButton(QStringLiteral("F12:OK"), this);
  keys->addWidget(m_cancel);
  keys->addWidget(m_rebuild);
  keys->addStretch(1);
  keys->addWidget(m_ok);
  layout->addLayout(keys);

  auto* manage = new QGroupBox(QStringLiteral("管理情報"), this);
  auto* mform = new QFormLayout(manage);
  addValue(mform, "データフォルダ:");
  addValue(mform, "データの状態:");
  m_recovery = new QCheckBox(QStringLiteral("データの状態を回復する"), manage);
  // The recovery box's text is drawn in red by changing its palette's WindowText colour.
  QPalette red = m_recovery->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  m_recovery->setPalette(red);
  mform->addRow(QString(), m_recovery);
  m_updateLock = new QCheckBox(QStringLiteral("禁止する"), manage);
  mform->addRow(QStringLiteral("データの更新:"), lockRow(m_updateLock));
  m_readOnly = new QCheckBox(QStringLiteral("禁止する"), manage);
  mform->addRow(QStringLiteral("仕訳の入力:"), lockRow(m_readOnly));
  m_note = new QLabel(toQString(kSyosaiFullAccessNote), manage);
  auto* noteRow = new QHBoxLayout();
  m_noteIcon = new QLabel(manage);
  m_noteIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
  noteRow->addWidget(m_noteIcon);
  noteRow->addWidget(m_note, 1);
  mform->addRow(noteRow);
  layout->addWidget(manage);

  auto* basic = new QGroupBox(QStringLiteral("基本情報"), this);
  auto* bform = new QFormLayout(basic);
  addValue(bform, "コード:");
  addValue(bform, "データ区分:");
  addValue(bform, "会社名:");
  addValue(bform, "フリガナ:");
  m_name = new QLineEdit(basic);
  m_name->setMaxLength(kSyosaiNameChars);
  m_name->installEventFilter(new CompositionFilter(this, m_composing));
  bform->addRow(QStringLiteral("データリスト名:"), m_name);
  addValue(bform, "会計年度:");
  addValue(bform, "会計期間:");
  addValue(bform, "担当者コード:");
  addValue(bform, "部門管理:");
  addValue(bform, "本支店管理:");
  addValue(bform, "仕訳件数:");
  layout->addWidget(basic);
  layout->addStretch(1);

  for (QPushButton* b : {m_cancel, m_rebuild, m_ok}) {
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
  }
  connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
  // F7 and F12 only notify the presenter; the presenter closes the dialog through closeWith.
  connect(m_rebuild, &QPushButton::clicked, this, [this] { m_presenter.rebuildPressed(); });
  connect(m_ok, &QPushButton::clicked, this, [this] { m_presenter.okPressed(); });
  resize(520, 600);
}

// Creates an empty, mouse-selectable label inside the form's group box and adds it under the
// caption. It records the caption with the label so that setTexts can find it again by the same
// text.
QLabel* DataSyosaiInfoDialog::addValue(QFormLayout* form, const char* caption) {
  auto* label = new QLabel(form->parentWidget());
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  form->addRow(QString::fromUtf8(caption), label);
  m_values.emplace_back(caption, label);
  return label;
}

// Linear search by caption text that returns nullptr for a caption never given to addValue.
// setTexts dereferences the result, so every caption it uses must match one added in the
// constructor exactly.
QLabel* DataSyosaiInfoDialog::valueLabel(const char* caption) const {
  for (const auto& [name, label] : m_values)
    if (name == caption) return label;
  return nullptr;
}

void DataSyosaiInfoDialog::setTexts(const SyosaiTexts& t) {
  const auto set = [this](const char* caption, const std::string& text) { valueLabel(caption)->setText(toQString(text)); };
  set("データフォルダ:", t.folder);
  valueLabel("データフォルダ:")->setToolTip(toQString(t.folderHint));
  set("データの状態:", t.state);
  m_recovery->setVisible(t.recoveryShown);
  // The recovery box is cleared on every fill, so recovery has to be asked for again each time.
  m_recovery->setChecked(false);
  m_updateLock->setChecked(t.updateLock);
  m_readOnly->setChecked(t.readOnly);
  // The journal-input lock can be shown checked yet still be disabled, which keeps the user from
  // changing it.
  m_readOnly->setEnabled(t.readOnlyEnabled);
  m_note->setVisible(t.fullAccessNote);
  m_noteIcon->setVisible(t.fullAccessNote);
  set("コード:", t.code);
  set("データ区分:", t.kind);
  set("会社名:", t.company);
  set("フリガナ:", t.kana);
  m_name->setText(toQString(t.listName));
  set("会計年度:", t.nendo);
  set("会計期間:", t.period);
  set("担当者コード:", t.tanto);
  set("部門管理:", t.bumon);
  set("本支店管理:", t.siten);
  set("仕訳件数:", t.siwake);
  m_rebuild->setText(t.rebuildKey ? QStringLiteral("F7:再構築") : QStringLiteral("F7:"));
  m_rebuild->setEnabled(t.rebuildKey);
}

void DataSyosaiInfoDialog::setListName(const std::string& name) { m_name->setText(toQString(name)); }

SyosaiEdits DataSyosaiInfoDialog::edits() const {
  SyosaiEdits e;
  e.listName = m_name->text().toStdString();
  // isVisible is false for a box that setTexts hid, and also while the dialog itself is not shown,
  // so resetState is true only for a shown box that is ticked.
  e.resetState = m_recovery->isVisible() && m_recovery->isChecked();
  e.updateLock = m_updateLock->isChecked();
  e.readOnly = m_readOnly->isChecked();
  return e;
}

// Accepted maps to Ok; anything else, such as ESC, the close button or closeWith(Cancel), maps to
// Cancel.
ModalResult DataSyosaiInfoDialog::showModal() { return exec() == QDialog::Accepted ? ModalResult::Ok : ModalResult::Cancel; }

void DataSyosaiInfoDialog::closeWith(ModalResult result) {
  // Ends exec() with the matching code, so showModal returns the same result the presenter passed.
  done(result == ModalResult::Ok ? QDialog::Accepted : QDialog::Rejected);
}

void DataSyosaiInfoDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F7:
      // F7 is consumed even when rebuild is disabled, so it never reaches QDialog.
      if (m_rebuild->isEnabled()) m_rebuild->click();
      return;
    case Qt::Key_F12:
      // F12 goes through the OK button, so the key and a click take the same path to okPressed.
      m_ok->click();
      return;
    case Qt::Key_Escape:
      reject();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

}  // namespace zr
