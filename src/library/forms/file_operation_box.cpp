/*
 * Builds the save and restore folder dialog on top of BsdiDialog. Each box owns a TBSDI named
 * "FileOperationBoxEx1" or "FileOperationBox" and titled by the request. The request is both input
 * (text, label, history, folder, default folder) and output: only okClicked writes folder and
 * fromDefault, and only that path ends with Ok. Show picks the form by the request's kind and runs
 * it modally.
 */
#include "library/forms/file_operation_box.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "library/forms/dialog_buttons.h"
#include "library/forms/qt_text.h"

namespace zr {

namespace {

constexpr int kBoxWidth = 480;

// Surrounding blanks are removed before the emptiness check and before the folder goes to the
// chooser.
std::string trimmed(const QString& text) { return text.trimmed().toStdString(); }

}  // namespace

TFileOperationBox::TFileOperationBox(UiPort& ui, FileOperationRequest& request, QWidget* owner)
    : TFileOperationBox(ui, request, owner, false) {}

// The public constructor delegates here with false, which gives the plain form.
TFileOperationBox::TFileOperationBox(UiPort& ui, FileOperationRequest& request, QWidget* owner, bool withChoice)
    : BsdiDialog(std::make_unique<TBSDI>(BsdiServices(ui), withChoice ? "FileOperationBoxEx1" : "FileOperationBox",
                                         request.title),
                 owner),
      m_ui(ui),
      m_request(request) {
  build(withChoice);
}

void TFileOperationBox::build(bool withChoice) {
  // A fixed-size dialog with a title, system menu and close box, and no minimise or maximise
  // buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(8);

  auto* text = new QLabel(toQStringLines(m_request.text), this);
  text->setObjectName(QStringLiteral("text"));
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  layout->addWidget(text);

  if (withChoice) {
    m_chooseFolder = new QRadioButton(QString::fromUtf8(kFileOpChooseFolder), this);
    m_chooseFolder->setObjectName(QStringLiteral("chooseFolder"));
    m_fromDefault = new QRadioButton(QString::fromUtf8(kFileOpFromDefault), this);
    m_fromDefault->setObjectName(QStringLiteral("fromDefault"));
    // Without a default folder there is nothing to restore from it.
    m_fromDefault->setEnabled(!m_request.defaultFolder.empty());
    // Starting on the user's folder matches the folder controls' enabled default, so updateChoice
    // need not run before the first toggle.
    m_chooseFolder->setChecked(true);
    layout->addWidget(m_chooseFolder);
    layout->addWidget(m_fromDefault);
    // In the exclusive pair this button toggles on every switch, so one connection covers both
    // choices.
    QObject::connect(m_chooseFolder, &QRadioButton::toggled, this, [this] { updateChoice(); });
  }

  auto* label = new QLabel(toQString(m_request.label), this);
  label->setObjectName(QStringLiteral("label"));
  layout->addWidget(label);
  auto* row = new QHBoxLayout;
  m_folder = new QComboBox(this);
  m_folder->setObjectName(QStringLiteral("folder"));
  m_folder->setEditable(true);
  // Typed folders are not added to the list.
  m_folder->setInsertPolicy(QComboBox::NoInsert);
  for (const std::string& f : m_request.history) m_folder->addItem(toQString(f));
  // The newest history entry wins; the request's folder is shown only when the history is empty.
  m_folder->setCurrentText(toQString(m_request.history.empty() ? m_request.folder : m_request.history.front()));
  label->setBuddy(m_folder);
  m_browse = new QPushButton(QString::fromUtf8(kFileOpBrowse), this);
  m_browse->setObjectName(QStringLiteral("browse"));
  row->addWidget(m_folder, 1);
  row->addWidget(m_browse);
  layout->addLayout(row);
  QObject::connect(m_browse, &QPushButton::clicked, this, [this] { browse(); });

  const OkCancelButtons buttons = AddOkCancelRow(*layout, this);
  QObject::connect(buttons.ok, &QPushButton::clicked, this, [this] { okClicked(); });
  QObject::connect(buttons.cancel, &QPushButton::clicked, this, [this] { done(static_cast<int>(ModalResult::Cancel)); });

  setFixedWidth(kBoxWidth);
  // The height is taken from the size hint only after every row exists, so it includes the wrapped
  // text at the fixed width.
  setFixedHeight(sizeHint().height());
}

void TFileOperationBox::updateChoice() {
  // The plain form has no choice buttons, so its folder controls always stay enabled.
  const bool own = m_chooseFolder == nullptr || m_chooseFolder->isChecked();
  m_folder->setEnabled(own);
  m_browse->setEnabled(own);
}

void TFileOperationBox::browse() {
  // The chooser opens at the typed folder; a cancelled chooser leaves the text as it was.
  const auto chosen = m_ui.chooseFolder({kFileOpBrowseTitle, trimmed(m_folder->currentText())});
  if (chosen) m_folder->setCurrentText(toQString(*chosen));
}

void TFileOperationBox::okClicked() {
  // The default choice skips the empty-folder check and stores the default folder as the chosen
  // one.
  if (m_fromDefault != nullptr && m_fromDefault->isChecked()) {
    m_request.fromDefault = true;
    m_request.folder = m_request.defaultFolder;
    done(static_cast<int>(ModalResult::Ok));
    return;
  }
  const std::string folder = trimmed(m_folder->currentText());
  // An empty entry shows the information box and returns with the box open and the request
  // unchanged.
  if (folder.empty()) {
    m_ui.info(kFileOpNoFolder);
    m_folder->setFocus();
    return;
  }
  m_request.fromDefault = false;
  m_request.folder = folder;
  done(static_cast<int>(ModalResult::Ok));
}

ModalResult TFileOperationBox::Show(UiPort& ui, FileOperationRequest& request, QWidget* owner) {
  if (request.kind == FileOperationRequest::Kind::Restore) {
    TFileOperationBoxEx1 box(ui, request, owner);
    // The box lives on the stack, so it and its logic are freed when Show returns or exec()
    // throws.
    return static_cast<ModalResult>(box.exec());
  }
  TFileOperationBox box(ui, request, owner);
  return static_cast<ModalResult>(box.exec());
}

}  // namespace zr
