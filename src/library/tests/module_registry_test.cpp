/*
 * Tests of the module registry and its neighbours: how names map to module classes and factories,
 * and which modules the program registers with what captions. They also cover how module parameter
 * text is split and read, and how the form-style parameter picks a window style. The first test
 * drives one registry through a fixed order of calls, so each expectation depends on the ones
 * before it. Counters inside the factories show when a factory actually runs.
 */
#include "library/module_registry.h"

#include <gtest/gtest.h>

#include "library/call_module.h"
#include "library/library_messages.h"
#include "library/module_form.h"
#include "library/periphery_modules.h"
#include "testsupport/scripted_ui.h"

namespace zr {
namespace {

// Two empty module classes, used only to tell which factory built a module.
class First final : public LibraryModule {};
class Second final : public LibraryModule {};

TEST(ModuleRegistry, KeepsTheFirstNameOfAClassAndFillsReservedNamesOnce) {
  ModuleRegistry registry;
  int firstBuilt = 0;
  int secondBuilt = 0;
  registry.RegisterModule<First>("QvFirst", [&] {
    ++firstBuilt;
    return std::make_unique<First>();
  });
  // A second name for the same class is ignored: it is not listed and creates nothing, and its
  // factory never runs, as the final count of 1 confirms.
  registry.RegisterModule<First>("QvAgain", [&] {
    ++firstBuilt;
    return std::make_unique<First>();
  });
  // A reserved name is listed but creates nothing until a factory fills it.
  registry.RegisterModuleName("QvLater");
  EXPECT_EQ(registry.Names(), (std::vector<std::string>{"QvFirst", "QvLater"}));

  // Names are looked up without regard to case; this call is the only run of the first factory.
  EXPECT_NE(registry.CreateModuleByName("QVFIRST"), nullptr);
  EXPECT_EQ(registry.CreateModuleByName("QvAgain"), nullptr);
  EXPECT_EQ(registry.CreateModuleByName("QvLater"), nullptr);

  EXPECT_FALSE(registry.FillModule<First>("QvLater", [] { return std::make_unique<First>(); }))
      << "a class keeps its first name";
  EXPECT_FALSE(registry.FillModule<Second>("QvUnknown", [] { return std::make_unique<Second>(); }));
  // Filling matches the reserved name without regard to case and succeeds only once. The final
  // count of 1 shows that the factory ran for the one creation after filling, not at filling time.
  EXPECT_TRUE(registry.FillModule<Second>("qvlater", [&] {
    ++secondBuilt;
    return std::make_unique<Second>();
  }));
  EXPECT_FALSE(registry.FillModule<Second>("QvLater", [] { return std::make_unique<Second>(); }));
  EXPECT_NE(dynamic_cast<Second*>(registry.CreateModuleByName("QvLater").get()), nullptr);
  EXPECT_EQ(firstBuilt, 1);
  EXPECT_EQ(secondBuilt, 1);
}

TEST(ModuleRegistry, RegistersTheProgramsModulesWithTheirCaptions) {
  testing::ScriptedUi ui;
  HostQueryFn host;
  ModuleRegistry registry;
  // The five names come back in this order, each listed once.
  RegisterLibraryModules(registry, {ui, host, {}});
  EXPECT_EQ(registry.Names(), (std::vector<std::string>{"QvDataSenkaku", "QvDataTusin", "QvTusinSettei",
                                                         "QvMeetingToolSetting", "WebMenuL"}));
  struct Row {
    const char* name;
    const char* caption;
  };
  const Row rows[] = {
      {"QvDataTusin", "データ通信"},
      {"QvTusinSettei", "通信設定"},
      {"QvMeetingToolSetting", "Web会議設定"},
      {"WebMenuL", "ログインユーザー"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto module = registry.CreateModuleByName(row.name);
    const auto* form = dynamic_cast<const ModuleForm*>(module.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), row.caption);
  }
  // QvDataSenkaku is registered only as a name, so no module is created for it.
  EXPECT_EQ(registry.CreateModuleByName("QvDataSenkaku"), nullptr);
}

TEST(ModuleRegistry, TheDataCommunicationAllowsEveryCloudShare) {
  testing::ScriptedUi ui;
  TfmDataTusin tusin(BsdiServices(ui), {});
  // Both cloud-share calls return 0 for this path and show no message through the scripted UI.
  EXPECT_EQ(tusin.CloudShareReceive("/data/DATA/00001"), 0);
  EXPECT_EQ(tusin.CloudShareSend("/data/DATA/00001"), 0);
  EXPECT_TRUE(ui.lines().empty());
}

TEST(ModuleParams, SplitAtEveryLineBreakAndFindTheFirstName) {
  struct Row {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  // Every kind of line break splits. A break at the very end adds no empty line, and two breaks in
  // a row keep an empty line between them.
  const Row rows[] = {
      {"carriage returns", "SyoriType=3\rJyokenSet=1", {"SyoriType=3", "JyokenSet=1"}},
      {"CR LF and LF", "A=1\r\nB=2\nC=3", {"A=1", "B=2", "C=3"}},
      {"a break at the end adds no line", "A=1\r", {"A=1"}},
      {"an empty line inside stays", "A=1\r\rB=2", {"A=1", "", "B=2"}},
      {"no text, no lines", "", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SplitParamLines(row.text), row.lines);
  }
  // Lookups ignore the case of the name and return the first match when a name repeats. They tell
  // an empty value ("") from a missing name (nullopt).
  const std::vector<std::string> lines = {"syoritype=3", "FormStyle=1", "FormStyle=2", "Empty="};
  EXPECT_EQ(ParamValue(lines, "SyoriType"), "3");
  EXPECT_EQ(ParamValue(lines, "FORMSTYLE"), "1");
  EXPECT_EQ(ParamValue(lines, "Empty"), "");
  EXPECT_EQ(ParamValue(lines, "Missing"), std::nullopt);
}

TEST(ModuleParams, FormStyleGivesTheWindowStyle) {
  struct Row {
    const char* name;
    std::optional<std::string> value;
    FormStyle style;
  };
  // Only 0, 1 and 2 pick their own style; any other number, negative ones included, keeps the
  // window on top, and text that is no number reads as 0.
  const Row rows[] = {
      {"missing: an MDI child", std::nullopt, FormStyle::MdiChild},
      {"0: an MDI child", "0", FormStyle::MdiChild},
      {"1: an MDI main window", "1", FormStyle::MdiForm},
      {"2: a normal window", "2", FormStyle::Normal},
      {"any other number: stay on top", "-1", FormStyle::StayOnTop},
      {"not a number counts as 0", "x", FormStyle::MdiChild},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FormStyleOf(row.value), row.style);
  }
}

}  // namespace
}  // namespace zr
