// EraDateEdit: a date written in the Japanese era calendar: the era chosen from the era table
// and the era year, month and day typed as "yy/mm/dd". A text that names no real day gives day
// 0. The calendar must outlive the control.
#pragma once

#include <functional>

#include <QWidget>

#include "library/era_calendar.h"

class QComboBox;
class QLineEdit;

namespace zr {

class EraDateEdit final : public QWidget {
 public:
  EraDateEdit(const EraCalendar& calendar, QWidget* parent = nullptr);

  void setDate(DateTime date);
  /// Day 0 when the entry names no real day.
  DateTime date() const;
  /// Called after every change of the entry.
  void onChanged(std::function<void()> changed) { m_changed = std::move(changed); }

 private:
  const EraCalendar& m_calendar;
  QComboBox* m_era = nullptr;
  QLineEdit* m_ymd = nullptr;
  std::function<void()> m_changed;
};

}  // namespace zr
