// The creation module as this program registers it: "QvKihonWiz" started by name in a logged-on
// export session, creating in a slot of the data list at the session's data location; the new
// data set, once it has an asset, exports like any other.
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "app/creation_modules.h"
#include "app/export_session.h"
#include "creation/kihon_wiz_view.h"
#include "data/data_module.h"
#include "data/schema_installer.h"
#include "library/call_module.h"
#include "library/module_registry.h"
#include "platform/cp932.h"
#include "platform/environment.h"
#include "testsupport/scripted_ui.h"
#include "testsupport/temp_dir.h"
#include "testsupport/test_files.h"
#include "tools/admin/admin_context.h"
#include "tools/admin/admin_init.h"
#include "tools/admin/asset_register.h"
#include "tools/admin/operator_admin.h"
#include "tools/export/headless_export.h"

namespace zr {
namespace {

// The password of operator 11, created through the admin tools and then used to log on the
// headless session.
constexpr const char* kOperatorPassword = "tanto-pw";

// The creation window as a user fills it: the given form, then OK.
class FilledKihonView final : public creation::TKihonWizView, public BsdiView {
 public:
  // Keeps the module whose OK button it presses and the entry a user would type. m_form holds
  // whatever the module last set.
  FilledKihonView(creation::TKihonWiz& module, creation::KihonWizForm entry) : m_module(module), m_entry(std::move(entry)) {}

  BsdiView& bsdiView() override { return *this; }
  void setForm(const creation::KihonWizForm& form) override { m_form = form; }
  creation::KihonWizForm form() const override { return m_form; }
  void setFolder(const std::string&) override {}
  void focusField(creation::KihonField) override {}
  void closeWith(int modalResult) override { m_result = modalResult; }

  // The geometry calls do nothing: there is no rectangle, the scale is 1 and there is no frame.
  FormRect formRect() const override { return {}; }
  void setFormRect(const FormRect&) override {}
  bool isMaximized() const override { return false; }
  double screenScale() const override { return 1.0; }
  FormRect mainFormClient() const override { return {}; }
  int frameHeight() const override { return 0; }
  void applyFormStyle(FormStyle) override {}
  int showModal() override {
    // Keeps the kishu and kimatu the module put in the form, puts the rest of the entry in place,
    // and presses OK. The result stored by closeWith is returned; it stays kKihonCancelled if OK
    // never closes the window.
    m_entry.kishu = m_form.kishu;
    m_entry.kimatu = m_form.kimatu;
    m_form = m_entry;
    m_module.OkButton();
    return m_result;
  }
  void showModeless() override {}
  bool closeButtonUsable() const override { return true; }
  void closeInputMethod() override {}

 private:
  creation::TKihonWiz& m_module;
  creation::KihonWizForm m_entry;
  creation::KihonWizForm m_form;
  int m_result = creation::kKihonCancelled;
};

// Points the program, home, common data and registry at the temp folder, so the admin setup and
// the session share one machine layout.
FixedEnvironment machineEnv(const testing::TempDir& dir) {
  FixedEnvironment env;
  env.program = dir.file("bin/zeimon-rendo");
  env.home = dir.file("home");
  env.variables["ZEIMON_COMMON_APPDATA"] = dir.file("common");
  env.variables["ZEIMON_REGISTRY"] = dir.file("registry.ini");
  return env;
}

TEST(CreationModule, ADataSetCreatedThroughTheModuleExports) {
  // The logon procedure runs through the UDR plugin, so without the plugin the test stops here.
  ASSERT_TRUE(udrPluginInstalled()) << "the logon procedure needs the UDR plugin";
  testing::TempDir dir;
  dir.write("bin/AppInfo.ini", testing::sjis(testing::fileBytes(ZR_APPINFO_TEMPLATE)));
  const FixedEnvironment env = machineEnv(dir);
  std::ostringstream out;
  admin::InitOptions init;
  init.adminPassword = "kanri";
  // runInit creates the system with the admin password. addOperator then adds operator 11, whose
  // code and password the session logs on with.
  const admin::AdminContext ctx = admin::runInit(admin::resolveAdminContext(env), init, out);
  admin::addOperator(ctx, admin::OperatorSpec{11, "担当者", 1, kOperatorPassword});
  // Folder 0009 under the system directory matches the DataListRec=9 passed to the module.
  const std::string folder = ctx.sysDir + "/0009";

  testing::ScriptedUi ui;
  HeadlessExportOptions options;
  options.operatorCode = "11";
  options.operatorPassword = kOperatorPassword;
  options.outFile = dir.file("out/sakura.xml");
  std::filesystem::create_directories(dir.file("out"));
  std::optional<ExportOutcome> exported;
  const FixedClock clock(DateTime::date(2024, 6, 1));
  ASSERT_TRUE(RunHeadlessSession(options, ui, env, [&](ExportSession& session) {
    ModuleRegistry modules;
    creation::KihonWizForm entry;
    entry.shougou = "株式会社さくら工業";
    entry.code = "S9";
    // Registers the modules with a factory that wraps each created module in a FilledKihonView
    // carrying the entry. The module's modal show then fills in the form and confirms it with no
    // user.
    RegisterCreationModules(modules, {ui, session.dm().state().hooks.HostQueryHook, session, clock,
                                      [&entry](creation::TKihonWiz& module) {
                                        return std::make_unique<FilledKihonView>(module, entry);
                                      }});
    // The parameters are separated by \r: the data path, the list slot and a zero parent handle.
    // kKihonCreated shows that the module created the data set.
    ASSERT_EQ(CallModule(modules, ui, "QvKihonWiz", 1, "DataPath=" + folder + "\rDataListRec=9\rPHandle=0"),
              creation::kKihonCreated);
    const admin::AssetEntry desk{admin::DepreciationMethod::StraightLine, "事務机", "工具器具備品",
                                 DateTime::date(2022, 5, 10), Currency::fromYen(480'000), 8, {}, 0};
    // The desk asset is added to the new folder so that the export has an asset name to carry next
    // to the company name.
    admin::addAssetsToFolder(ctx, folder, {desk});
    exported = RunDataSetExport(session, folder, options.outFile, {}).exported;
  })) << ::testing::PrintToString(ui.lines());
  // ExitStatusOf gives kExitCreated when the export produced its file. The UI transcript is
  // printed if this check fails.
  ASSERT_EQ(ExitStatusOf(exported), kExitCreated) << ::testing::PrintToString(ui.lines());
  // The XML is decoded from CP932 before the names are searched for.
  const std::string xml = cp932ToUtf8Lossy(testing::fileBytes(options.outFile));
  EXPECT_NE(xml.find("株式会社さくら工業"), std::string::npos);
  EXPECT_NE(xml.find("事務机"), std::string::npos);
}

}  // namespace
}  // namespace zr
