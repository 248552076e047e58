/*
 * Builds the Qt dialog of the creation module and maps a KihonWizForm to and from its widgets. The
 * constructor lays out the folder label, the fields and an OK/Cancel row, and sends the two
 * buttons to the module's OkButton and CancelButton, so every decision stays in the module. The
 * module then pushes values in with setFolder and setForm, reads them back with form, and moves
 * the focus with focusField after a refusal. Dates cross between DateTime and QDate, with a zero
 * DateTime shown as an empty, invalid QDate.
 */
#include "creation/forms/kihon_wiz_window.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/forms/dialog_buttons.h"
#include "library/forms/qt_text.h"

namespace zr::creation {

namespace {

constexpr int kWindowWidth = 460;

// A zero DateTime becomes a default-constructed, invalid QDate; any other value is rebuilt from
// its year, month and day.
QDate toQDate(DateTime value) {
  if (value.isZero()) return {};
  const Ymd d = value.ymd();
  return QDate(d.year, d.month, d.day);
}

// An invalid QDate, or a date that DateTime::fromYmd rejects, gives a default DateTime instead of
// failing, and the form check decides what to do with it.
DateTime fromQDate(const QDate& date) {
  if (!date.isValid()) return {};
  return DateTime::fromYmd(date.year(), date.month(), date.day()).value_or(DateTime{});
}

// The object name lets tests find the field by name; the display format shows year/month/day, and
// the calendar popup lets the user pick a date.
QDateEdit* dateEdit(const char* name, QWidget* parent) {
  auto* edit = new QDateEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  edit->setCalendarPopup(true);
  return edit;
}

}  // namespace

// The flags keep only the title, the system menu and the close box, with a fixed-size hint, so
// there are no minimise or maximise buttons. The width and height are fixed at the end, after
// every row exists.
KihonWizWindow::KihonWizWindow(TKihonWiz& module) : BsdiDialog(module) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(toQString(module.Caption()));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(8);

  auto* intro = new QLabel(QStringLiteral("新しいデータの基本情報を入力して下さい。"), this);
  layout->addWidget(intro);
  m_folder = new QLabel(this);
  m_folder->setObjectName(QStringLiteral("folder"));
  m_folder->setTextFormat(Qt::PlainText);
  m_folder->setWordWrap(true);
  layout->addWidget(m_folder);

  auto* fields = new QFormLayout;
  m_shougou = new QLineEdit(this);
  m_shougou->setObjectName(QStringLiteral("shougou"));
  m_shougou->setMaxLength(20);
  fields->addRow(QStringLiteral("会社名:"), m_shougou);
  auto* period = new QHBoxLayout;
  m_kishu = dateEdit("kishu", this);
  m_kimatu = dateEdit("kimatu", this);
  period->addWidget(m_kishu);
  period->addWidget(new QLabel(QStringLiteral("～"), this));
  period->addWidget(m_kimatu);
  period->addStretch(1);
  fields->addRow(QStringLiteral("会計期間:"), period);
  m_dataType = new QComboBox(this);
  m_dataType->setObjectName(QStringLiteral("dataType"));
  // The item data, not the index, carries the code the form uses: 1, 2 and 3, as in
  // KihonWizForm::dataType.
  m_dataType->addItem(QStringLiteral("法人"), 1);
  m_dataType->addItem(QStringLiteral("個人"), 2);
  m_dataType->addItem(QStringLiteral("医療法人"), 3);
  fields->addRow(QStringLiteral("データ区分:"), m_dataType);
  m_gassan = new QComboBox(this);
  m_gassan->setObjectName(QStringLiteral("gassan"));
  m_gassan->addItem(QStringLiteral("通常データ"), 0);
  m_gassan->addItem(QStringLiteral("合算データ"), 1);
  m_gassan->addItem(QStringLiteral("合算本支店データ"), 2);
  fields->addRow(QStringLiteral("合算区分:"), m_gassan);
  m_sime = new QComboBox(this);
  m_sime->setObjectName(QStringLiteral("sime"));
  // Days 1 to 28 each get an item, and any later closing day is the month end, stored as
  // kSimeMonthEnd. So the box has 29 items, and index 19 holds day 20.
  for (int day = 1; day <= 28; ++day) m_sime->addItem(QStringLiteral("%1日").arg(day), day);
  m_sime->addItem(QStringLiteral("末日"), kSimeMonthEnd);
  fields->addRow(QStringLiteral("締日:"), m_sime);
  m_code = new QLineEdit(this);
  m_code->setObjectName(QStringLiteral("code"));
  m_code->setMaxLength(10);
  fields->addRow(QStringLiteral("コード:"), m_code);
  layout->addLayout(fields);

  const OkCancelButtons buttons = AddOkCancelRow(*layout, this);
  // Both lambdas capture the module by reference, so the module must outlive the window; TKihonWiz
  // owns its view and drops it in its destructor.
  QObject::connect(buttons.ok, &QPushButton::clicked, this, [&module] { module.OkButton(); });
  QObject::connect(buttons.cancel, &QPushButton::clicked, this, [&module] { module.CancelButton(); });

  setFixedWidth(kWindowWidth);
  // The height is taken from sizeHint only after all rows are added, so a new row changes the
  // fixed height with no edit here.
  setFixedHeight(sizeHint().height());
}

std::unique_ptr<TKihonWizView> KihonWizWindow::create(TKihonWiz& module) {
  return std::make_unique<KihonWizWindow>(module);
}

void KihonWizWindow::setForm(const KihonWizForm& form) {
  m_shougou->setText(toQString(form.shougou));
  m_kishu->setDate(toQDate(form.kishu));
  m_kimatu->setDate(toQDate(form.kimatu));
  // findData returns -1 for a code that is not in the list, and std::max turns that into the first
  // item instead of leaving the box without a selection.
  m_dataType->setCurrentIndex(std::max(0, m_dataType->findData(form.dataType)));
  m_gassan->setCurrentIndex(std::max(0, m_gassan->findData(form.gassan)));
  m_sime->setCurrentIndex(std::max(0, m_sime->findData(form.sime)));
  m_code->setText(toQString(form.code));
}

KihonWizForm KihonWizWindow::form() const {
  KihonWizForm form;
  form.shougou = m_shougou->text().toStdString();
  form.kishu = fromQDate(m_kishu->date());
  form.kimatu = fromQDate(m_kimatu->date());
  form.dataType = m_dataType->currentData().toInt();
  form.gassan = m_gassan->currentData().toInt();
  form.sime = m_sime->currentData().toInt();
  // Only the code is trimmed here. The company name keeps its blanks, because CheckKihonForm and
  // ShapeOfKihonForm trim it themselves.
  form.code = m_code->text().trimmed().toStdString();
  return form;
}

void KihonWizWindow::setFolder(const std::string& folder) {
  m_folder->setText(QStringLiteral("作成先: ") + toQString(folder));
}

// This covers only the fields CheckKihonForm can refuse; the data kind and consolidation boxes
// have no KihonField.
void KihonWizWindow::focusField(KihonField field) {
  switch (field) {
    case KihonField::Shougou: m_shougou->setFocus(); break;
    case KihonField::Kishu: m_kishu->setFocus(); break;
    case KihonField::Kimatu: m_kimatu->setFocus(); break;
    case KihonField::Sime: m_sime->setFocus(); break;
    case KihonField::Code: m_code->setFocus(); break;
  }
}

}  // namespace zr::creation
