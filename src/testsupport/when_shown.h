// WhenShown: a step of a test of real Qt windows, run once the modal window of type T is up
// (the event loop is polled until it is). Only for programs that link Qt Widgets.
#pragma once

#include <functional>

#include <QApplication>
#include <QTimer>

namespace zr::testing {

template <typename T>
void WhenShown(std::function<void(T&)> step) {
  QTimer::singleShot(20, [step] {
    auto* window = dynamic_cast<T*>(QApplication::activeModalWidget());
    if (window == nullptr) {
      WhenShown<T>(step);
      return;
    }
    step(*window);
  });
}

}  // namespace zr::testing
