/*
 * Tests CallModule against a registry holding a ModuleForm-based module, a LibraryModule without
 * the module interface, and a reserved name without a class. EchoModule records its creation,
 * freeing, parameters and window log into a Seen owned by the fixture, so the records outlive each
 * module. The tests cover refusals, parameter passing with the appended FormStyle line, how long
 * the registry keeps a module, and the modal refusal while other processing windows are open.
 */
#include "library/call_module.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_bsdi_view.h"
#include "library/library_messages.h"
#include "library/module_form.h"
#include "library/module_registry.h"
#include "library/periphery_modules.h"
#include "testsupport/scripted_ui.h"

namespace zr {
namespace {

using testing::FakeBsdiView;
using testing::ScriptedUi;

// Declared ahead so that Seen can hold a pointer to the live module.
class EchoModule;

// What the test modules saw; shared with the test through a pointer the factory captures.
struct Seen {
  int created = 0;
  int freed = 0;
  int modalResult = 7;
  std::vector<std::string> params;
  std::vector<std::string> viewLog;  ///< the window's log, kept when the module is freed
  // Cleared by the destructor only when it still names that instance, so destroying an older
  // module leaves a newer module's pointer in place.
  EchoModule* module = nullptr;
};

class EchoModule final : public ModuleForm {
 public:
  EchoModule(ScriptedUi& ui, const HostQueryFn* host, Seen& seen)
      : ModuleForm(services(ui, host), "EchoBox", "エコー",
                   [&seen, &ui](TBSDI&) {
                     auto view = std::make_unique<FakeBsdiView>(&ui);
                     view->modalResult = seen.modalResult;
                     return view;
                   }),
        m_seen(seen) {
    ++seen.created;
    seen.module = this;
  }
  ~EchoModule() override {
    ++m_seen.freed;
    // Copies the window's log while the view is still reachable, so the tests can check what a
    // freed module showed.
    m_seen.viewLog = viewLog();
    if (m_seen.module == this) m_seen.module = nullptr;
  }
  // The cast holds because this module's factory only makes FakeBsdiView windows.
  const std::vector<std::string>& viewLog() const { return static_cast<const FakeBsdiView*>(View())->log; }
  void SetParams(const std::vector<std::string>& params) override {
    ModuleForm::SetParams(params);
    m_seen.params = params;
  }
  // The fake window stays open after a modeless show until the test closes it.
  void closeWindow() { FormClose(); }
  int Execute(bool modal) override {
    const int result = ModuleForm::Execute(modal);
    // A non-modal run calls FormShow after the base returns. The module then counts as shown, and
    // the registry keeps it.
    if (!modal) FormShow();
    return result;
  }

 private:
  static BsdiServices services(ScriptedUi& ui, const HostQueryFn* host) {
    BsdiServices s(ui);
    s.hostQuery = host;
    return s;
  }
  Seen& m_seen;
};

// A library form that cannot be started by name.
class PlainModule final : public LibraryModule {
 public:
  explicit PlainModule(Seen& seen) : m_seen(seen) { ++seen.created; }
  ~PlainModule() override { ++m_seen.freed; }

 private:
  Seen& m_seen;
};

class CallModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each factory captures the fixture, so every module it creates records into the same ui, host
    // and Seen.
    registry.RegisterModule<EchoModule>("QvEcho", [this] { return std::make_unique<EchoModule>(ui, &host, echo); });
    registry.RegisterModule<PlainModule>("QvPlain", [this] { return std::make_unique<PlainModule>(plain); });
    registry.RegisterModuleName(libmsg::kModuleDataSenkaku);
  }

  ScriptedUi ui;
  HostQueryFn host;
  Seen echo;
  Seen plain;
  ModuleRegistry registry;
};

TEST_F(CallModuleTest, RefusesWhatCannotBeStarted) {
  const std::string noInterface = std::string("error: ") + libmsg::kNoModuleInterface;
  struct Row {
    const char* name;
    std::string module;
    bool hourglass;
    std::vector<std::string> transcript;
    int plainCreated;
  };
  const Row rows[] = {
      {"an empty name starts nothing and says nothing", "", false, {}, 0},
      {"an unknown name gets the interface message", "QvUnknown", false, {noInterface}, 0},
      {"a class without the interface is created, refused and freed", "QvPlain", false, {noInterface}, 1},
      {"a reserved name without its class gets the interface message", "QvDataSenkaku", false, {noInterface}, 0},
      {"a call under the hourglass starts nothing and says nothing", "QvPlain", true, {}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ui.clear();
    plain = Seen{};
    ui.setCursor(row.hourglass ? Cursor::HourGlass : Cursor::Default);
    // Every refusal returns −1, leaves the cursor unchanged and keeps nothing in the registry.
    // QvPlain is created and freed again when it lacks the interface, but nothing is created under
    // the hourglass.
    EXPECT_EQ(CallModule(registry, ui, row.module, 1, "A=1"), -1);
    EXPECT_EQ(ui.lines(), row.transcript);
    EXPECT_EQ(plain.created, row.plainCreated);
    EXPECT_EQ(plain.freed, row.plainCreated);
    EXPECT_EQ(ui.cursor(), row.hourglass ? Cursor::HourGlass : Cursor::Default);
    EXPECT_EQ(registry.KeptCount(), 0u);
  }
}

TEST_F(CallModuleTest, PassesTheParametersWithTheFormStyleLast) {
  struct Row {
    const char* name;
    std::string module;
    int mode;
    std::string params;
    std::vector<std::string> lines;
    FormStyle style;
    int result;
    std::vector<std::string> shown;
  };
  // Parameters may be separated by \r, \r\n or \n, and a trailing separator is dropped. The mode's
  // FormStyle line is appended after the caller's lines. FormStyleOf reads the first FormStyle
  // line, so a caller's FormStyle=3 wins. Mode 1 appends 2 and shows modally. Every other mode
  // appends 0, shows modelessly and returns 1.
  const Row rows[] = {
      {"mode 1 is modal with FormStyle=2", "QvEcho", 1, "SyoriType=3\rJyokenSet=1", {"SyoriType=3", "JyokenSet=1", "FormStyle=2"},
       FormStyle::Normal, 7, {"style 2", "show modal (default cursor)"}},
      {"the name is found in other letter case", "qvECHO", 1, "", {"FormStyle=2"}, FormStyle::Normal, 7,
       {"style 2", "show modal (default cursor)"}},
      {"a FormStyle line of the caller comes first and wins", "QvEcho", 1, "FormStyle=3\r\nX=1\n",
       {"FormStyle=3", "X=1", "FormStyle=2"}, FormStyle::StayOnTop, 7, {"style 3", "show modal (default cursor)"}},
      {"mode 0 shows the module and returns 1 at once", "QvEcho", 0, "A=1", {"A=1", "FormStyle=0"},
       FormStyle::MdiChild, 1, {"style 0", "show modeless (default cursor)"}},
      {"any mode but 1 is not modal", "QvEcho", 5, "", {"FormStyle=0"}, FormStyle::MdiChild, 1,
       {"style 0", "show modeless (default cursor)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    echo = Seen{};
    const int result = CallModule(registry, ui, row.module, row.mode, row.params);
    ASSERT_EQ(echo.created, 1);
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(echo.params, row.lines);
    EXPECT_EQ(FormStyleOf(ParamValue(echo.params, "FormStyle")), row.style);
    // A modal module is already freed when CallModule returns, so its log comes from the copy its
    // destructor made. A modeless module is still alive.
    EXPECT_EQ(echo.module != nullptr ? echo.module->viewLog() : echo.viewLog, row.shown);
    EXPECT_EQ(ui.cursor(), Cursor::Default);
    EXPECT_TRUE(ui.lines().empty());
  }
}

TEST_F(CallModuleTest, TheApplicationKeepsAModuleWhileItsWindowIsOpen) {
  EXPECT_EQ(CallModule(registry, ui, "QvEcho", 1, ""), 7);
  EXPECT_EQ(echo.freed, 1) << "a modal module has closed when its call returns";
  EXPECT_EQ(registry.KeptCount(), 0u);

  // Mode 0 returns 1, and the registry keeps the module while its window is shown.
  EXPECT_EQ(CallModule(registry, ui, "QvEcho", 0, ""), 1);
  EXPECT_EQ(echo.freed, 1) << "a modeless module stays while it is shown";
  ASSERT_EQ(registry.KeptCount(), 1u);
  ASSERT_NE(echo.module, nullptr);
  echo.module->closeWindow();

  EXPECT_EQ(CallModule(registry, ui, "QvEcho", 1, ""), 7);
  // The count of 3 is the first modal module, the closed modeless one dropped by this call, and
  // this call's own modal module.
  EXPECT_EQ(echo.freed, 3) << "the closed modeless module goes with the next call";
  EXPECT_EQ(registry.KeptCount(), 0u);
}

TEST_F(CallModuleTest, AModalModuleRefusesWhileOtherProcessingWindowsAreOpen) {
  struct Row {
    const char* name;
    int openWindows;
    bool skip;
    int result;
    std::vector<std::string> transcript;
    std::vector<std::string> shown;
  };
  const Row rows[] = {
      {"no other window: shown", 0, false, 7, {}, {"style 2", "show modal (default cursor)"}},
      {"another window open: refused with the warning", 1, false, -1,
       {std::string("warning: ") + libmsg::kOtherProcessOpen}, {"style 2"}},
      {"a module that skips the test is shown", 2, true, 7, {}, {"style 2", "show modal (default cursor)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ui.clear();
    std::vector<int> asked;
    // Request 10 is the only query made, and it answers the number of other open windows.
    host = [&](int request, const std::string&) {
      asked.push_back(request);
      return row.openWindows;
    };
    Seen seen;
    EchoModule module(ui, &host, seen);
    // With SkipHostQuery set, the host is never asked.
    module.SkipHostQuery = row.skip;
    // FormStyle=2 is set directly, as CallModule would set it for mode 1, because the module runs
    // here without the registry.
    module.SetParams({"FormStyle=2"});
    EXPECT_EQ(module.Execute(true), row.result);
    EXPECT_EQ(ui.lines(), row.transcript);
    // On a refusal the style is still applied, but the window is never shown.
    EXPECT_EQ(module.viewLog(), row.shown);
    EXPECT_EQ(asked, row.skip ? std::vector<int>{} : std::vector<int>{10});
  }
}

}  // namespace
}  // namespace zr
