// FakeBsdiView: a library dialog's window for tests of the dialog logic. It records what the
// logic asked of it as lines ("show modal", "show modeless", "style 2", "rect 0 0 648 1012")
// and answers from its fields.
#pragma once

#include <string>
#include <vector>

#include "library/bsdi.h"
#include "platform/ui_port.h"

namespace zr::testing {

class FakeBsdiView final : public BsdiView {
 public:
  explicit FakeBsdiView(UiPort* ui = nullptr) : m_ui(ui) {}

  FormRect formRect() const override { return rect; }
  void setFormRect(const FormRect& r) override {
    rect = r;
    log.push_back("rect " + std::to_string(r.top) + " " + std::to_string(r.left) + " " + std::to_string(r.height) +
                  " " + std::to_string(r.width));
  }
  bool isMaximized() const override { return maximized; }
  double screenScale() const override { return scale; }
  FormRect mainFormClient() const override { return mainClient; }
  int frameHeight() const override { return frame; }
  void applyFormStyle(FormStyle style) override { log.push_back("style " + std::to_string(static_cast<int>(style))); }
  int showModal() override {
    log.push_back(std::string("show modal") + cursorNote());
    return modalResult;
  }
  void showModeless() override { log.push_back(std::string("show modeless") + cursorNote()); }
  bool closeButtonUsable() const override { return closeUsable; }
  void closeInputMethod() override { log.push_back("close input method"); }

  FormRect rect{10, 20, 300, 400};
  bool maximized = false;
  double scale = 1.0;
  FormRect mainClient{0, 0, 700, 1000};
  int frame = 4;
  int modalResult = 1;
  bool closeUsable = true;
  std::vector<std::string> log;

 private:
  std::string cursorNote() const {
    if (m_ui == nullptr) return {};
    return m_ui->cursor() == Cursor::HourGlass ? " (hourglass)" : " (default cursor)";
  }
  UiPort* m_ui;
};

}  // namespace zr::testing
