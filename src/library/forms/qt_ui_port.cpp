#include "library/forms/qt_ui_port.h"

#include <thread>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/sjis_text.h"

namespace zr {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The system joins lines with "\r"; Qt breaks lines at "\n".
QString lines(const std::string& s) {
  QString t = qs(s);
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

QMessageBox::Icon iconFor(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Confirmation: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

QString titleFor(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information: return QStringLiteral("情報");
    case MessageKind::Warning: return QStringLiteral("警告");
    case MessageKind::Error: return QStringLiteral("エラー");
    case MessageKind::Confirmation: return QStringLiteral("確認");
  }
  return {};
}

MessageKind kindOfRecord(std::uint8_t kind) {
  switch (kind) {
    case 0: return MessageKind::Warning;
    case 1: return MessageKind::Error;
    case 2: return MessageKind::Information;
    default: return MessageKind::Confirmation;
  }
}

QWidget* ownerWindow() {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  return QApplication::activeWindow();
}

class QtProgressWindow final : public ProgressWindow {
 public:
  explicit QtProgressWindow(const ProgressRequest& request) : m_parent(ownerWindow()) {
    m_dialog = new QDialog(m_parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    m_dialog->setWindowTitle(qs(request.caption));
    m_dialog->setModal(false);
    auto* layout = new QVBoxLayout(m_dialog);
    auto* row = new QBoxLayout(request.labelPosition == LabelPosition::Right ? QBoxLayout::LeftToRight
                                                                               : QBoxLayout::TopToBottom);
    // The built-in busy indicator stands in for the animation file.
    m_busy = new QProgressBar(m_dialog);
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setFixedWidth(request.labelPosition == LabelPosition::Right ? 32 : 300);
    m_label = new QLabel(qs(request.infoLabel), m_dialog);
    m_label->setMinimumWidth(300);
    row->addWidget(m_busy);
    row->addWidget(m_label, 1);
    layout->addLayout(row);
    if (request.cancelButton) {
      auto* cancel = new QPushButton(QStringLiteral("キャンセル"), m_dialog);
      QObject::connect(cancel, &QPushButton::clicked, [this] { m_cancelled = true; });
      layout->addWidget(cancel, 0, Qt::AlignHCenter);
    }
    m_dialog->setMinimumSize(380, 100);
    if (m_parent != nullptr) m_parent->setEnabled(false);
    m_dialog->setEnabled(true);
    m_dialog->show();
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~QtProgressWindow() override {
    if (m_parent != nullptr) m_parent->setEnabled(true);
    m_dialog->close();
    delete m_dialog;
  }
  void setCaption(const std::string& caption) override { m_dialog->setWindowTitle(qs(caption)); }
  void setInfoLabel(const std::string& text) override {
    m_label->setText(qs(text));
    m_dialog->repaint();
    QApplication::processEvents();
  }
  void setAnimeActive(bool active) override { m_busy->setRange(0, active ? 0 : 1); }
  bool cancelled() const override {
    QApplication::processEvents();
    return m_cancelled;
  }

 private:
  QWidget* m_parent;
  QDialog* m_dialog = nullptr;
  QLabel* m_label = nullptr;
  QProgressBar* m_busy = nullptr;
  bool m_cancelled = false;
};

}  // namespace

std::string toQtFilter(const std::string& filter) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (start <= filter.size()) {
    const auto bar = filter.find('|', start);
    parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::string out;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string patterns = parts[i + 1];
    for (auto& c : patterns)
      if (c == ';') c = ' ';
    if (!out.empty()) out += ";;";
    out += parts[i] + " (" + patterns + ")";
  }
  return out;
}

ModalResult QtUiPort::messageBox(MessageKind kind, const std::string& text, MessageButtons buttons) {
  QMessageBox box(iconFor(kind), titleFor(kind), lines(text), QMessageBox::NoButton, ownerWindow());
  struct B {
    QMessageBox::StandardButton button;
    const char* caption;
    ModalResult result;
  };
  std::vector<B> set;
  switch (buttons) {
    case MessageButtons::Ok: set = {{QMessageBox::Ok, "OK", ModalResult::Ok}}; break;
    case MessageButtons::OkCancel:
      set = {{QMessageBox::Ok, "OK", ModalResult::Ok}, {QMessageBox::Cancel, "キャンセル", ModalResult::Cancel}};
      break;
    case MessageButtons::Yes: set = {{QMessageBox::Yes, "はい(&Y)", ModalResult::Yes}}; break;
    case MessageButtons::YesNo:
      set = {{QMessageBox::Yes, "はい(&Y)", ModalResult::Yes}, {QMessageBox::No, "いいえ(&N)", ModalResult::No}};
      break;
    case MessageButtons::YesNoCancel:
      set = {{QMessageBox::Yes, "はい(&Y)", ModalResult::Yes},
             {QMessageBox::No, "いいえ(&N)", ModalResult::No},
             {QMessageBox::Cancel, "キャンセル", ModalResult::Cancel}};
      break;
  }
  for (const B& b : set) box.addButton(b.button)->setText(QString::fromUtf8(b.caption));
  const int answer = box.exec();
  for (const B& b : set)
    if (answer == b.button) return b.result;
  return buttons == MessageButtons::Ok || buttons == MessageButtons::Yes ? set.front().result : ModalResult::Cancel;
}

ModalResult QtUiPort::showMessage2(TMessage2InfoRec& rec) {
  QMessageBox box(iconFor(kindOfRecord(rec.Kind)), qs(rec.Title), lines(joinedMsg2Lines(rec)), QMessageBox::NoButton,
                  ownerWindow());
  const auto shown = shownMsg2Buttons(rec);
  std::vector<std::pair<QAbstractButton*, ModalResult>> buttons;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    QPushButton* b = box.addButton(qs(shown[i].caption), QMessageBox::ActionRole);
    buttons.emplace_back(b, shown[i].result);
    if (static_cast<std::int32_t>(i) == rec.DefaultButton) box.setDefaultButton(b);
  }
  QCheckBox* agree = nullptr;
  if (rec.AgreeMode != 0 && !TrimBlanks(rec.AgreeCaption).empty()) {
    agree = new QCheckBox(qs(rec.AgreeCaption));
    agree->setChecked(rec.AgreeState != 0);
    box.setCheckBox(agree);
    if (rec.AgreeMode == 1 && !buttons.empty()) {
      QAbstractButton* first = buttons.front().first;
      first->setEnabled(agree->isChecked());
      QObject::connect(agree, &QCheckBox::toggled, first, &QAbstractButton::setEnabled);
    }
  }
  box.exec();
  if (agree != nullptr) rec.AgreeState = agree->isChecked() ? 1 : 0;
  for (const auto& [button, result] : buttons)
    if (box.clickedButton() == button) return result;
  return ModalResult::Cancel;
}

ModalResult QtUiPort::showMessage(const TMessageInfoRec& rec) {
  QMessageBox box(QMessageBox::Warning, qs(rec.Title), lines(rec.Message), QMessageBox::NoButton, ownerWindow());
  if (!rec.Details.empty()) {
    QString details;
    for (const auto& d : rec.Details) details += qs(d) + QLatin1Char('\n');
    box.setInformativeText(details);
  }
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  QPushButton* cancel = rec.Kind == 1 ? nullptr : box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
  if (rec.Kind == 2 || rec.Kind == 3) {
    auto* agree = new QCheckBox(rec.AgreeCaption.empty() ? QStringLiteral("同意する") : qs(rec.AgreeCaption));
    box.setCheckBox(agree);
    if (rec.Kind == 2) {
      ok->setEnabled(false);
      QObject::connect(agree, &QCheckBox::toggled, ok, &QPushButton::setEnabled);
    }
  }
  box.exec();
  if (box.clickedButton() == ok) return ModalResult::Ok;
  return cancel != nullptr ? ModalResult::Cancel : ModalResult::Ok;
}

ModalResult QtUiPort::inputBox(InputRequest& request) {
  QDialog dialog(ownerWindow());
  dialog.setWindowTitle(qs(request.title));
  auto* layout = new QVBoxLayout(&dialog);
  auto* message = new QLabel(lines(request.message), &dialog);
  if (request.messageColor == kColorRed) message->setStyleSheet(QStringLiteral("color: red"));
  layout->addWidget(message);
  QLineEdit* edit = nullptr;
  QComboBox* combo = nullptr;
  if (request.kind == InputKind::Choice) {
    combo = new QComboBox(&dialog);
    combo->setEditable(true);
    for (const auto& c : request.choices) combo->addItem(qs(c));
    combo->setCurrentText(qs(request.value));
    layout->addWidget(combo);
  } else {
    edit = new QLineEdit(qs(request.value), &dialog);
    if (request.maxLength > 0) edit->setMaxLength(request.maxLength);
    if (request.kind == InputKind::Secret) {
      edit->setEchoMode(QLineEdit::Password);
      auto* plain = new QCheckBox(QStringLiteral("伏字にせず入力"), &dialog);
      QObject::connect(plain, &QCheckBox::toggled, edit, [edit](bool on) {
        edit->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
      });
      layout->addWidget(edit);
      layout->addWidget(plain);
    } else {
      layout->addWidget(edit);
    }
  }
  if (!request.hint.empty()) {
    auto* hint = new QPlainTextEdit(qs(request.hint), &dialog);
    hint->setReadOnly(true);
    hint->setMaximumHeight(60);
    layout->addWidget(hint);
  }
  auto* buttons = new QDialogButtonBox(&dialog);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  const bool required = request.required || request.kind == InputKind::Secret;
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    const QString text = combo != nullptr ? combo->currentText() : edit->text();
    if (required && TrimBlanks(text.toStdString()).empty()) {
      messageBox(MessageKind::Information,
                 request.kind == InputKind::Choice ? "入力または選択してから[OK]ボタンを押して下さい。"
                                                   : "入力してから[OK]ボタンを押して下さい。",
                 MessageButtons::Ok);
      return;
    }
    dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return ModalResult::Cancel;
  QString value = combo != nullptr ? combo->currentText() : edit->text();
  if (request.kind == InputKind::Amount && value.trimmed().isEmpty()) value = QStringLiteral("0");
  request.value = value.toStdString();
  return ModalResult::Ok;
}

std::unique_ptr<ProgressWindow> QtUiPort::showProgress(const ProgressRequest& request) {
  return std::make_unique<QtProgressWindow>(request);
}

std::optional<std::string> QtUiPort::chooseSaveFile(const SaveFileRequest& request) {
  QFileDialog dialog(ownerWindow(), qs(request.title), qs(request.initialDir), qs(toQtFilter(request.filter)));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(qs(request.defaultExt));
  if (!request.fileName.empty()) dialog.selectFile(qs(request.fileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

void QtUiPort::setCursor(Cursor cursor) {
  if (cursor == m_cursor) return;
  if (cursor == Cursor::HourGlass) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
  m_cursor = cursor;
}

void QtUiPort::processPendingMessages() { QApplication::processEvents(); }

}  // namespace zr
