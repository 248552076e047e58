// BusyIndicator: the built-in animated indicator of the progress window, drawn in place of the
// product's AVI animation (Linux has no AVI player control): a ring of dots whose highlight
// turns while it is active. It animates whenever the event loop runs, also while a caller
// processes pending messages during its work.
#pragma once

#include <QTimer>
#include <QWidget>

namespace zr {

class BusyIndicator final : public QWidget {
 public:
  explicit BusyIndicator(QWidget* parent = nullptr);
  void setActive(bool active);
  bool isActive() const { return m_timer.isActive(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTimer m_timer;
  int m_step = 0;
};

}  // namespace zr
