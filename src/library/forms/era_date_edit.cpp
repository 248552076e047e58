/*
 * Pairs an era combo box with a masked "yy/mm/dd" line edit. The combo is filled from the
 * calendar's era table in order, so its index is the era index. setDate splits a date through the
 * calendar, and date() joins the parts back through it. Changes in either control call the single
 * callback set by onChanged.
 */
#include "library/forms/era_date_edit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>

namespace zr {

EraDateEdit::EraDateEdit(const EraCalendar& calendar, QWidget* parent) : QWidget(parent), m_calendar(calendar) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  m_era = new QComboBox(this);
  m_era->setObjectName(QStringLiteral("era"));
  for (const EraStart& e : calendar.eras()) m_era->addItem(QString::fromStdString(e.name));
  m_ymd = new QLineEdit(this);
  m_ymd->setObjectName(QStringLiteral("ymd"));
  // Each 9 in the mask is an optional digit, which is why date() trims each part before reading
  // it.
  m_ymd->setInputMask(QStringLiteral("99/99/99"));
  // With the input method off, keys type digits directly.
  m_ymd->setAttribute(Qt::WA_InputMethodEnabled, false);
  m_ymd->setFixedWidth(m_ymd->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00")) + 16);
  layout->addWidget(m_era);
  layout->addWidget(m_ymd);
  const auto changed = [this] {
    if (m_changed) m_changed();
  };
  QObject::connect(m_era, &QComboBox::currentIndexChanged, this, changed);
  QObject::connect(m_ymd, &QLineEdit::textChanged, this, changed);
}

void EraDateEdit::setDate(DateTime date) {
  const EraDate e = m_calendar.toEra(date);
  // A negative era means the date lies outside the era table; only the text is cleared and the
  // combo keeps its era.
  if (e.era < 0) {
    m_ymd->clear();
    return;
  }
  m_era->setCurrentIndex(e.era);
  m_ymd->setText(QStringLiteral("%1/%2/%3")
                     .arg(e.year, 2, 10, QLatin1Char('0'))
                     .arg(e.month, 2, 10, QLatin1Char('0'))
                     .arg(e.day, 2, 10, QLatin1Char('0')));
}

DateTime EraDateEdit::date() const {
  const QStringList parts = m_ymd->text().split(QLatin1Char('/'));
  // Any other split gives the default DateTime.
  if (parts.size() != 3) return {};
  bool okY = false;
  bool okM = false;
  bool okD = false;
  EraDate e;
  e.era = m_era->currentIndex();
  e.year = parts[0].trimmed().toInt(&okY);
  e.month = parts[1].trimmed().toInt(&okM);
  e.day = parts[2].trimmed().toInt(&okD);
  // An empty part fails toInt; "05/04/01" with era index 1 becomes {1, 5, 4, 1}.
  if (!okY || !okM || !okD) return {};
  // fromEra gives nothing for a day that does not exist, such as month 13, and that becomes the
  // default DateTime.
  return m_calendar.fromEra(e).value_or(DateTime());
}

}  // namespace zr
