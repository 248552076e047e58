// SentakuWindow: the data selection as a program registers it under "QvDataSenkaku", with its
// real windows on the offscreen platform (the selection, the details, the search conditions,
// the shared data choice) over a test's data module; the message boxes go to the scripted UI.
// A test calls the module with the parameter lines a program passes and gives one script per
// selection window that opens (the take-out opens a second one); a script clicks rows and
// buttons and presses keys as a user does, and the window is closed with ESC afterwards when
// the script left it open. Timers of the harness die with it, so a window a test waited for
// in vain never reaches a later test.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include <QApplication>
#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include "library/module_registry.h"
#include "selection/data_maintenance.h"
#include "selection/data_sentaku_box.h"
#include "selection/forms/data_sentaku_dialog.h"

class QPushButton;

namespace zr {

class Environment;
class TDM;
struct LibraryState;

namespace testing {

class ScriptedUi;

/// Text entered into an edit as the input method commits it (Japanese included).
void CommitText(QWidget& edit, const QString& text);

/// The QApplication of a test program; every program with this harness has one.
class QtApplicationEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

 private:
  std::unique_ptr<QApplication> m_app;
};

class SentakuWindow final {
 public:
  using Script = std::function<void()>;

  SentakuWindow(LibraryState& state, TDM& dm, const Environment& env, ScriptedUi& ui);
  ~SentakuWindow();
  SentakuWindow(const SentakuWindow&) = delete;
  SentakuWindow& operator=(const SentakuWindow&) = delete;

  /// CallModule("QvDataSenkaku", mode 1, `params`); `scripts` run on the selection windows in
  /// the order they open. The module's result.
  int call(const std::string& params, std::deque<Script> scripts);

  // While a window is open (inside a script):
  TDataSentakuBox& box() const;
  DataSentakuDialog& dialog() const;
  /// The grid row showing the data set of `folder` (parents and members); -1 when none.
  int rowOf(const std::string& folder) const;
  /// A left click on the code cell of grid row `row`.
  void clickRow(int row);
  /// clickRow(rowOf(folder)); a test failure when the folder has no row.
  void select(const std::string& folder);
  /// A key pressed in the window (its focused widget, the grid).
  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  /// A character typed in the grid as the keyboard gives it ('A' with Shift).
  void type(char c, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  /// A click on the header of `column`.
  void clickHeader(int column);
  /// A click on the side button with this caption ("情報", "更新", "共有取得", ...).
  void click(const char* caption);
  QPushButton* button(const char* caption) const;
  /// The text of the grid cell (row, column).
  std::string cell(int row, int column) const;
  int currentRow() const;

  /// Runs `step` on the modal window of type T once it shows, then closes it (reject) when the
  /// step left it open. Only the next action of this harness (click, press, clickRow) may
  /// open it; a window that did not open by then fails the test.
  template <class T>
  void whenShown(std::function<void(T&)> step);

  ModuleRegistry modules;
  /// The periphery the maintenance functions get; callModule defaults to this registry.
  MaintenancePeriphery periphery;
  /// The rows F8 handed to the printing.
  std::vector<std::vector<TDataListRec>> printed;
  std::int32_t autoRebuild = 0;

 private:
  struct Open {
    TDataSentakuBox* box = nullptr;
    DataSentakuDialog* dialog = nullptr;
  };
  void afterAction();
  void runWhenShown(DataSentakuDialog* dialog, Script script, int tries);
  /// Tries `attempt` every 10 ms until it succeeds, while no action ended since.
  void poll(std::function<bool()> attempt, int generation, int tries);

  LibraryState& m_state;
  TDM& m_dm;
  const Environment& m_env;
  ScriptedUi& m_ui;
  HostQueryFn m_hostQuery;
  std::unique_ptr<QObject> m_context;
  std::deque<Script> m_scripts;
  std::vector<Open> m_open;
  int m_generation = 0;
  /// The windows whenShown waits for, with whether they showed.
  std::vector<std::pair<std::shared_ptr<bool>, std::string>> m_pending;
};

template <class T>
void SentakuWindow::whenShown(std::function<void(T&)> step) {
  auto done = std::make_shared<bool>(false);
  m_pending.emplace_back(done, typeid(T).name());
  poll(
      [step, done] {
        auto* window = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (window == nullptr) return false;
        *done = true;
        step(*window);
        if (window->isVisible()) window->reject();
        return true;
      },
      m_generation, 0);
}

}  // namespace testing
}  // namespace zr
