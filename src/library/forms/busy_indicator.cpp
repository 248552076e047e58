/*
 * Draws a ring of kDots dots. While the timer runs, it advances the lit dot every kIntervalMs and
 * repaints, with each dot fading by how far it trails the lit one. Stopped, the ring shows every
 * dot at one faint alpha.
 */
#include "library/forms/busy_indicator.h"

#include <cmath>
#include <numbers>

#include <QPainter>

namespace zr {

namespace {

constexpr int kDots = 8;
constexpr int kIntervalMs = 100;

}  // namespace

BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent) {
  m_timer.setInterval(kIntervalMs);
  QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
    // The step wraps from 7 back to 0.
    m_step = (m_step + 1) % kDots;
    update();
  });
}

void BusyIndicator::setActive(bool active) {
  if (active) {
    m_timer.start();
  } else {
    m_timer.stop();
  }
  // The repaint after a stop redraws every dot faint at once.
  update();
}

void BusyIndicator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double side = std::min(width(), height());
  // 0.36 plus 0.11 stays under half the shorter side, so the dots never cross the edge.
  const double radius = side * 0.36;
  const double dot = side * 0.11;
  const QPointF centre(width() / 2.0, height() / 2.0);
  const QColor base = palette().color(QPalette::Highlight);
  for (int i = 0; i < kDots; ++i) {
    // Subtracting π/2 puts dot 0 at the top; with y growing downward the steps run clockwise.
    const double angle = 2.0 * std::numbers::pi * i / kDots - std::numbers::pi / 2.0;
    // The age is how many steps dot i trails the lit one. At step 2, dot 0 has age 2 and alpha
    // 0.78, and age 7 gives 0.23.
    const int age = (m_step - i + kDots) % kDots;
    QColor c = base;
    c.setAlphaF(m_timer.isActive() ? 1.0f - 0.11f * static_cast<float>(age) : 0.35f);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(centre + QPointF(radius * std::cos(angle), radius * std::sin(angle)), dot, dot);
  }
}

}  // namespace zr
