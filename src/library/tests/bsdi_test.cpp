/*
 * Tests TBSDI through a minimal Dialog subclass, stores that write to one shared log, and
 * FakeBsdiView. They cover the one-time steps of the first show, size saving and the history on
 * close, which store failures propagate, the clamping of saved sizes, Esc and F12 handling, and
 * the host query of menu-type windows. Because store calls and LayoutForm append to the same
 * vector, each test can check the exact order of the steps.
 */
#include "library/bsdi.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fake_bsdi_view.h"
#include "platform/format_settings.h"
#include "testsupport/scripted_ui.h"

namespace zr {
namespace {

using testing::FakeBsdiView;
using testing::ScriptedUi;

// Stores that write what the dialog asked of them into one shared log.
class LogStores final : public FormSizeStore, public ProcHistoryStore {
 public:
  // Keeps a reference to the fixture's log, so that vector must outlive the stores. The fixture
  // declares log before stores for this reason.
  explicit LogStores(std::vector<std::string>& log) : m_log(log) {}
  bool GetFormSize(const std::string& name, int opCode, const FormRect& defaults,
                   const std::function<void(const FormRect&)>& apply) override {
    m_log.push_back("get size " + name + " " + std::to_string(opCode));
    // The first get applies the defaults and remembers them. A later get in the same test then
    // returns that rect as if it had been saved.
    if (saved) {
      apply(*saved);
    } else {
      apply(defaults);
      saved = defaults;
    }
    // failSize only changes the returned flag, and the rect is still applied and logged. This lets
    // a test show that a size failure is not thrown.
    return !failSize;
  }
  bool PutFormSize(const std::string& name, int opCode, const FormRect& r) override {
    m_log.push_back("put size " + name + " " + std::to_string(opCode) + " " + std::to_string(r.top) + " " +
                    std::to_string(r.left) + " " + std::to_string(r.height) + " " + std::to_string(r.width));
    return !failSize;
  }
  void PutProcRirekiInfo(int opCode, const std::string& job, bool opening) override {
    m_log.push_back("history " + std::to_string(opCode) + " " + job + (opening ? " open" : " close"));
    // Throws after logging, so the log shows the history call was made before the exception left
    // FormShow or FormClose.
    if (failHistory) throw std::runtime_error("lock conflict on no wait transaction");
  }

  std::optional<FormRect> saved;
  bool failSize = false;
  bool failHistory = false;

 private:
  std::vector<std::string>& m_log;
};

class Dialog final : public TBSDI {
 public:
  Dialog(BsdiServices s, std::vector<std::string>& log) : TBSDI(std::move(s), "DataSentakuBox", "データ選択"), m_log(log) {}

 protected:
  // Logs where the layout step runs relative to the store calls.
  void LayoutForm() override { m_log.push_back("layout"); }

 private:
  std::vector<std::string>& m_log;
};

class BsdiTest : public ::testing::Test {
 protected:
  BsdiServices services() {
    BsdiServices s(ui);
    s.sizes = &stores;
    s.history = &stores;
    // Only logs, so the tests can place the reading of basic information between the history and
    // the layout.
    s.readAccInfo = [this] {
      log.push_back("read basic information");
      return true;
    };
    // A nine-digit operator code makes it visible in the log lines that the code reaches the
    // stores unchanged.
    s.opCode = 100000003;
    // Points at the fixture member, so assigning host before creating a dialog changes what the
    // dialog queries.
    s.hostQuery = &host;
    return s;
  }

  ScriptedUi ui;
  std::vector<std::string> log;
  LogStores stores{log};
  HostQueryFn host;
  FakeBsdiView view;
};

TEST_F(BsdiTest, CreatingADialogSetsTheProcessWideShortDateFormat) {
  // Sets a different process-wide format first, so the checks prove the constructor overwrote it.
  SetShortDateFormat("d.m.yyyy", '.');
  const Dialog dialog(services(), log);
  EXPECT_EQ(ShortDateFormat(), "YYYY/MM/DD");
  EXPECT_EQ(DateSeparator(), '/');
  EXPECT_EQ(FormatShortDate(DateTime::date(2024, 3, 5)), "2024/03/05");
}

TEST_F(BsdiTest, TheFirstShowWritesTheHistoryReadsTheDataSetAndRestoresTheSize) {
  struct Row {
    const char* name;
    double scale;
    std::optional<FormRect> saved;
    std::string rect;
  };
  // The rect strings are top, left, height and width in the order FakeBsdiView logs them. At scale
  // 1.5, 1012 × 648 becomes 1518 × 972. A saved rect is applied without scaling.
  const Row rows[] = {
      {"first time: 1012 x 648 at the top left", 1.0, std::nullopt, "rect 0 0 648 1012"},
      {"first time on a 144 dpi screen: scaled", 1.5, std::nullopt, "rect 0 0 972 1518"},
      {"later: the saved size", 1.5, FormRect{30, 40, 500, 700}, "rect 30 40 500 700"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    log.clear();
    // A fresh view for each row, so that the log and scale of the previous row do not carry over.
    view = FakeBsdiView();
    view.scale = row.scale;
    stores.saved = row.saved;
    Dialog dialog(services(), log);
    dialog.ProcRireki = dialog.ReadAccInfo = dialog.SizeSave = true;
    dialog.AttachView(&view);
    dialog.FormShow();
    // The second show must add nothing, because the history, basic information, layout and size
    // steps run only on the first show.
    dialog.FormShow();
    EXPECT_EQ(log, (std::vector<std::string>{"history 100000003 データ選択 open", "read basic information", "layout",
                                             "get size DataSentakuBox 100000003"}));
    EXPECT_EQ(view.log, std::vector<std::string>{row.rect});
    EXPECT_TRUE(dialog.IsOpen());
  }
}

TEST_F(BsdiTest, OptionsThatAreOffDoNothing) {
  Dialog dialog(services(), log);
  dialog.AttachView(&view);
  dialog.FormShow();
  dialog.FormClose();
  // With ProcRireki, ReadAccInfo and SizeSave off, only the layout runs. Closing still closes the
  // input method.
  EXPECT_EQ(log, std::vector<std::string>{"layout"});
  EXPECT_EQ(view.log, std::vector<std::string>{"close input method"});
  EXPECT_FALSE(dialog.Alive());
  dialog.ManualFree = true;
  EXPECT_TRUE(dialog.Alive()) << "a manual-free dialog outlives its closing";
}

TEST_F(BsdiTest, ClosingSavesTheSizeAndEndsTheHistory) {
  Dialog dialog(services(), log);
  dialog.ProcRireki = dialog.SizeSave = true;
  dialog.AttachView(&view);
  dialog.FormShow();
  log.clear();
  // Through FormSizeToSave, the top of −5 is stored as 0, while left 120, height 480 and width 640
  // are kept.
  view.rect = {-5, 120, 480, 640};
  // Closing returns an hourglass cursor to the default.
  ui.setCursor(Cursor::HourGlass);
  dialog.FormClose();
  EXPECT_EQ(log, (std::vector<std::string>{"put size DataSentakuBox 100000003 0 120 480 640",
                                           "history 100000003 データ選択 close"}));
  EXPECT_EQ(ui.cursor(), Cursor::Default);
  EXPECT_FALSE(dialog.IsOpen());
}

TEST_F(BsdiTest, AHistoryFailureIsThrownAndASizeFailureIsNot) {
  stores.failSize = true;
  stores.failHistory = true;
  Dialog dialog(services(), log);
  dialog.ProcRireki = dialog.SizeSave = dialog.ReadAccInfo = true;
  dialog.AttachView(&view);
  // Opening the history is the first step, so its exception stops the show before the basic
  // information is read or the layout runs.
  EXPECT_THROW(dialog.FormShow(), std::runtime_error);
  EXPECT_EQ(log, std::vector<std::string>{"history 100000003 データ選択 open"});

  stores.failHistory = false;
  dialog.FormShow();  // the first-show steps ran once already
  stores.failHistory = true;
  log.clear();
  // The size is saved before the history is ended, so the size write still happens although the
  // history throws. The rect 10 20 300 400 is FakeBsdiView's default.
  EXPECT_THROW(dialog.FormClose(), std::runtime_error);
  EXPECT_EQ(log, (std::vector<std::string>{"put size DataSentakuBox 100000003 10 20 300 400",
                                           "history 100000003 データ選択 close"}));
  EXPECT_EQ(ui.cursor(), Cursor::Default);
}

// A negative position, a top beyond the main client's height or a left beyond its width is stored
// as 0. A position exactly at the edge stays. A maximised window stores origin 0, 0 and the main
// client size less the frame: 700 − 4 = 696 and 1000 − 4 = 996.
TEST(BsdiSize, TheStoredSizeStaysInsideTheMainForm) {
  const FormRect main{0, 0, 700, 1000};
  struct Row {
    const char* name;
    FormRect current;
    bool maximized;
    FormRect stored;
  };
  const Row rows[] = {
      {"a normal window as it is", {50, 60, 400, 500}, false, {50, 60, 400, 500}},
      {"negative positions as 0", {-3, -8, 400, 500}, false, {0, 0, 400, 500}},
      {"a top below the main form's client area as 0", {701, 60, 400, 500}, false, {0, 60, 400, 500}},
      {"a left right of the main form's client area as 0", {50, 1001, 400, 500}, false, {50, 0, 400, 500}},
      {"the edge itself stays", {700, 1000, 400, 500}, false, {700, 1000, 400, 500}},
      {"maximised: the main form's client size less the frame", {-4, -4, 708, 1008}, true, {0, 0, 696, 996}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FormSizeToSave(row.current, row.maximized, main, 4), row.stored);
  }
}

TEST_F(BsdiTest, EscAndF12FollowTheBorder) {
  Dialog dialog(services(), log);
  dialog.AttachView(&view);
  struct Row {
    const char* name;
    BsdiKey key;
    bool dialogBorder;
    bool closeUsable;
    bool focusFirst;
    bool ctrl;
    BsdiKeyAction action;
  };
  const Row rows[] = {
      {"Esc closes a dialog-border form", BsdiKey::Escape, true, true, false, false, BsdiKeyAction::Close},
      {"Esc leaves any other form", BsdiKey::Escape, false, true, false, false, BsdiKeyAction::None},
      {"F12 presses the close button of a dialog", BsdiKey::F12, true, true, false, false,
       BsdiKeyAction::PressCloseButton},
      {"F12 focuses the button first when configured", BsdiKey::F12, true, true, true, false,
       BsdiKeyAction::FocusAndPressCloseButton},
      {"F12 does nothing without a usable close button", BsdiKey::F12, true, false, false, false, BsdiKeyAction::None},
      {"F12 closes any other form", BsdiKey::F12, false, false, false, false, BsdiKeyAction::Close},
      {"with Ctrl nothing happens", BsdiKey::Escape, true, true, false, true, BsdiKeyAction::None},
      {"other keys are the form's", BsdiKey::Other, true, true, false, false, BsdiKeyAction::None},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    dialog.DialogBorder = row.dialogBorder;
    dialog.FocusCloseButton = row.focusFirst;
    view.closeUsable = row.closeUsable;
    // Esc closes only a dialog-border form. F12 presses a dialog's close button only when that
    // button is usable, focusing it first if configured, and closes any other form. Holding Ctrl
    // suppresses both keys.
    EXPECT_EQ(dialog.KeyDown(row.key, false, row.ctrl, false), row.action);
  }
}

TEST_F(BsdiTest, AMenuTypeWindowAsksTheHostWhenShown) {
  struct Row {
    const char* name;
    int openWindows;
    std::vector<std::string> asked;
    bool stillMenu;
  };
  const Row rows[] = {
      {"no other window: the menu is asked for and told", 0, {"10 ", "11 ﾒﾆｭｰ", "4 "}, true},
      {"other windows open: the flag is cleared", 2, {"10 "}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> asked;
    // Request 10 answers the number of other open windows. Every other request answers 55, which
    // the dialog keeps in MenuAnswer when it stays menu-type. Request 11 carries MenuName.
    host = [&](int request, const std::string& text) {
      asked.push_back(std::to_string(request) + " " + text);
      return request == 10 ? row.openWindows : 55;
    };
    Dialog dialog(services(), log);
    dialog.MenuType = true;
    dialog.MenuName = "ﾒﾆｭｰ";
    // No view is attached in this test, because only the host query is checked.
    dialog.FormShow();
    EXPECT_EQ(asked, row.asked);
    EXPECT_EQ(dialog.MenuType, row.stillMenu);
    EXPECT_EQ(dialog.MenuAnswer, row.stillMenu ? 55 : 0);
  }
}

}  // namespace
}  // namespace zr
