/*
 * Runs the real data selection module under a test. The constructor registers the library modules
 * plus a factory for the selection module, and that factory builds the real dialog and ties it to
 * the next queued script. call() runs the module through CallModule, and each script runs from a
 * 10 ms single-shot timer once its dialog is the active modal widget, so it executes inside that
 * dialog's modal loop. Each action (click, press, type, clickRow, clickHeader) ends with
 * afterAction, which fails unanswered whenShown waits and starts a new generation. m_open is a
 * stack of open windows, and box() and dialog() read its top.
 */
#include "selection/tests/sentaku_window.h"

#include <QHeaderView>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include "library/call_module.h"
#include "library/library_messages.h"
#include "library/periphery_modules.h"
#include "selection/data_list_kensaku_box.h"
#include "selection/data_syosai_info_box.h"
#include "selection/forms/server_sentaku_dialog.h"
#include "selection/server_sentaku_box.h"
#include "testsupport/scripted_ui.h"

namespace zr::testing {

namespace {

// kPollMs × kPollTries = 10 ms × 1000, so a window gets about ten seconds to become the active
// modal widget before the test fails.
constexpr int kPollMs = 10;
// A window that has not shown after this many polls will not show.
constexpr int kPollTries = 1000;

// gtest owns the registered environment. Its SetUp creates the QApplication before the first test
// and TearDown destroys it after the last; the pointer exists only for the registration.
[[maybe_unused]] ::testing::Environment* const gQt = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace

// sendEvent delivers the event synchronously, so the text is in the edit when this returns; a
// commit string can carry Japanese, which key clicks cannot produce.
void CommitText(QWidget& edit, const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(&edit, &event);
}

// argc and argv are static because QApplication keeps referring to them while it lives; argv ends
// with nullptr.
void QtApplicationEnvironment::SetUp() {
  static int argc = 1;
  static char name[] = "sentaku_window_tests";
  static char* argv[] = {name, nullptr};
  m_app = std::make_unique<QApplication>(argc, argv);
}

void QtApplicationEnvironment::TearDown() { m_app.reset(); }

// chooseArea runs a real area dialog parented to the current modal window and yields nothing
// unless it closes with Ok. callModule falls back to this registry only when the test left it
// empty. The view factory takes the next queued script, or an empty one once the queue is used up.
SentakuWindow::SentakuWindow(LibraryState& state, TDM& dm, const Environment& env, ScriptedUi& ui)
    : m_state(state), m_dm(dm), m_env(env), m_ui(ui), m_context(std::make_unique<QObject>()) {
  RegisterLibraryModules(modules, {ui, m_hostQuery, {}});
  modules.FillModule<TDataSentakuBox>(libmsg::kModuleDataSenkaku, [this] {
    TDataSentakuBox::Deps deps{m_state, m_dm, m_env};
    deps.searchView = &DataSentakuDialog::createSearchView;
    deps.detailsView = &DataSentakuDialog::createDetailsView;
    deps.printList = [this](const std::vector<TDataListRec>& rows) { printed.push_back(rows); };
    deps.chooseArea = [this](const std::string& drive) -> std::optional<ServerSentakuResult> {
      TServerSentakuBox::Deps areaDeps{m_dm, m_ui, m_env, autoRebuild};
      areaDeps.pasteArea = [this](const TDataSentakuRec& from, const TDataSentakuRec& to) {
        return PasteSharedArea(m_dm, m_ui, m_env, from, to);
      };
      areaDeps.searchView = &DataSentakuDialog::createSearchView;
      TServerSentakuBox areas(areaDeps, drive);
      areas.load();
      ServerSentakuDialog view(areas, QApplication::activeModalWidget());
      if (areas.execute(view) != ModalResult::Ok) return std::nullopt;
      return areas.result();
    };
    deps.periphery = periphery;
    if (!deps.periphery.callModule)
      deps.periphery.callModule = [this](const std::string& module, const std::string& params) {
        return CallModule(modules, m_ui, module, 1, params);
      };
    return std::make_unique<TDataSentakuBox>(BsdiServices(m_ui), deps, [this](TDataSentakuBox& box) {
      std::unique_ptr<TDataSentakuBoxView> view = DataSentakuDialog::create(box);
      auto* dialog = dynamic_cast<DataSentakuDialog*>(view.get());
      m_open.push_back({&box, dialog});
      Script script = m_scripts.empty() ? Script{} : std::move(m_scripts.front());
      if (!m_scripts.empty()) m_scripts.pop_front();
      runWhenShown(dialog, std::move(script), 0);
      return view;
    });
  });
}

SentakuWindow::~SentakuWindow() = default;

// The given scripts replace any left from an earlier call. Scripts still queued afterwards mean
// fewer selection windows opened than scripts were given.
int SentakuWindow::call(const std::string& params, std::deque<Script> scripts) {
  m_scripts = std::move(scripts);
  const int result = CallModule(modules, m_ui, libmsg::kModuleDataSenkaku, 1, params);
  m_open.clear();
  afterAction();
  EXPECT_TRUE(m_scripts.empty()) << m_scripts.size() << " selection windows did not open";
  return result;
}

// The script runs once the window is the active modal one; ESC closes what it left open.
void SentakuWindow::runWhenShown(DataSentakuDialog* dialog, Script script, int tries) {
  // The timers are parented to m_context, so destroying the harness cancels any still pending.
  // Each retry arms a new single-shot until the dialog is the active modal widget.
  QTimer::singleShot(kPollMs, m_context.get(), [this, dialog, script, tries] {
    if (QApplication::activeModalWidget() != dialog) {
      if (tries < kPollTries) runWhenShown(dialog, script, tries + 1);
      else ADD_FAILURE() << "the selection window did not show";
      return;
    }
    // The grid gets focus first, so a press() in a script that moves no focus goes to the grid.
    dialog->grid()->setFocus();
    // An exception must not pass through Qt's event loop: it fails the test here.
    try {
      if (script) script();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the script threw: " << e.what();
    }
    // Escape goes through press(), which also ends the current action. Cancel is the fallback when
    // Escape did not close the window.
    if (dialog->isVisible()) press(Qt::Key_Escape);
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the selection window stayed open after ESC";
      dialog->closeWith(static_cast<int>(ModalResult::Cancel));
    }
    // This pops the top entry, which holds only while windows close in the reverse order they
    // opened.
    m_open.pop_back();
  });
}

// Stops once attempt succeeds or once an action has ended since whenShown; otherwise it rearms,
// for at most kPollTries tries.
void SentakuWindow::poll(std::function<bool()> attempt, int generation, int tries) {
  QTimer::singleShot(kPollMs, m_context.get(), [this, attempt, generation, tries] {
    if (generation != m_generation || attempt()) return;
    if (tries < kPollTries) poll(attempt, generation, tries + 1);
  });
}

// A modal window opened by an action runs its event loop inside that action's QTest call, so its
// poll fires before this runs. A flag still false here means the awaited window never opened
// during that action. The generation bump stops older polls.
void SentakuWindow::afterAction() {
  for (const auto& [done, name] : m_pending)
    if (!*done) ADD_FAILURE() << "the window " << name << " did not open";
  m_pending.clear();
  ++m_generation;
}

// Valid only while a selection window is open, that is inside a script; m_open is empty otherwise.
TDataSentakuBox& SentakuWindow::box() const { return *m_open.back().box; }

DataSentakuDialog& SentakuWindow::dialog() const { return *m_open.back().dialog; }

int SentakuWindow::rowOf(const std::string& folder) const {
  for (int i = 0; i < dialog().model()->rowCount(); ++i)
    if (box().RowFolder(i) == folder) return i;
  return -1;
}

// The scroll comes first so that visualRect lies inside the viewport; the click lands on the
// centre of the kColCode cell.
void SentakuWindow::clickRow(int row) {
  QTableView* grid = dialog().grid();
  const QModelIndex index = dialog().model()->index(row, kColCode);
  grid->scrollTo(index);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(index).center());
  afterAction();
}

void SentakuWindow::select(const std::string& folder) {
  const int row = rowOf(folder);
  if (row < 0) {
    ADD_FAILURE() << "no row shows " << folder;
    return;
  }
  clickRow(row);
  // The select also requires that the click made that row current.
  EXPECT_EQ(currentRow(), row) << folder;
}

void SentakuWindow::press(int key, Qt::KeyboardModifiers modifiers) {
  QWidget* focus = QApplication::focusWidget();
  // Keys go to the focused widget only when it belongs to this dialog; otherwise they go to the
  // grid.
  QWidget* target = focus != nullptr && (focus == &dialog() || dialog().isAncestorOf(focus)) ? focus : dialog().grid();
  QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
  afterAction();
}

void SentakuWindow::type(char c, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(dialog().grid(), c, modifiers);
  afterAction();
}

void SentakuWindow::clickHeader(int column) {
  QHeaderView* header = dialog().grid()->horizontalHeader();
  // sectionViewportPosition already accounts for horizontal scrolling, so the point is the middle
  // of the section in header viewport coordinates.
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  afterAction();
}

QPushButton* SentakuWindow::button(const char* caption) const {
  const QString text = QString::fromUtf8(caption);
  // This returns the first button whose caption matches exactly. When none matches, click() still
  // ends the action without clicking.
  for (QPushButton* b : dialog().findChildren<QPushButton*>())
    if (b->text() == text) return b;
  ADD_FAILURE() << "no button " << caption;
  return nullptr;
}

void SentakuWindow::click(const char* caption) {
  if (QPushButton* b = button(caption)) QTest::mouseClick(b, Qt::LeftButton);
  afterAction();
}

std::string SentakuWindow::cell(int row, int column) const {
  const QStandardItem* item = dialog().model()->item(row, column);
  // A cell without an item reads as an empty string.
  return item != nullptr ? item->text().toStdString() : std::string();
}

// The result is -1 when the grid has no current index.
int SentakuWindow::currentRow() const { return dialog().grid()->currentIndex().row(); }

}  // namespace zr::testing
