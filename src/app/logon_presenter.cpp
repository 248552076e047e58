/*
 * Turns the data layer's logon outcome into messages and drives the logon dialog through the
 * LogonView interface. Ready must run first: it creates the view, fills it from the library state
 * and the settings file, and every event handler then dereferences that view. The location choice
 * is shared through m_deps.state.connectMode, which LocationClick writes unless the program runs
 * server-based, in which case the mode never changes. OKBtnClick reads the typed fields, calls
 * LogonOperator, shows the outcome through ReportLogonOutcome, and only then closes the dialog or
 * refocuses it.
 */
#include "app/logon_presenter.h"

#include "app/logon_messages.h"
#include "app/logon_view.h"
#include "data/app_settings.h"
#include "data/fb_error_text.h"
#include "platform/text_format.h"
#include "platform/ui_port.h"

namespace zr {

namespace {

// The two ISC codes for which the detail box lists likely causes for the location instead of the
// raw error.
constexpr std::int64_t kFileIoError = 335544344;
constexpr std::int64_t kServerUnreachable = 335544721;

// The detail box of a failed connection of the system database.
void showConnectionFailure(UiPort& ui, const LogonResult& r, ConnectMode mode) {
  // The record comes from template 1; only its Lines texts are replaced below.
  TMessage2InfoRec rec;
  FillMessage2InfoRec(1, rec);
  std::vector<std::string> lines;
  // Example: a client-server connection failing with kServerUnreachable gives four lines, the head
  // and the three client reasons.
  if (r.databaseError && (r.iscCode == kFileIoError || r.iscCode == kServerUnreachable)) {
    lines.push_back(msg::kLogonReasonsHead);
    switch (mode) {
      case ConnectMode::StandAlone:
        lines.insert(lines.end(), {msg::kReasonStandAlone1, msg::kReasonStandAlone2});
        break;
      case ConnectMode::ClientServer:
        lines.insert(lines.end(), {msg::kReasonClient1, msg::kReasonClient2, msg::kReasonClient3});
        break;
      case ConnectMode::ServerBased:
        lines.insert(lines.end(), {Format(msg::kReasonSbc1, {std::string(msg::kServerBasedSolutionName)}),
                                   msg::kReasonSbc2, msg::kReasonSbc3, msg::kReasonSbc4});
        break;
    }
  } else if (r.databaseError) {
    // Any other database error shows its code with the text looked up from the ISC and SQL codes.
    lines = {msg::kConnectFailed, msg::kExceptionCaption,
             Format(msg::kIbxErrorCode, {r.iscCode, GetFbErrorText(r.iscCode, r.sqlCode)})};
  } else {
    // A failure that is not a database error shows the result's own text.
    lines = {msg::kConnectFailed, msg::kExceptionCaption, r.text};
  }
  // At most rec.Lines.size() lines are copied; extra lines are dropped and unused record lines are
  // left untouched.
  for (std::size_t i = 0; i < lines.size() && i < rec.Lines.size(); ++i) rec.Lines[i].Text = lines[i];
  ui.showMessage2(rec);
}

}  // namespace

void ReportLogonOutcome(UiPort& ui, const TSystemDef& sys, const LogonResult& result, ConnectMode mode) {
  // Only client-server mode points at the dialog's server button; stand-alone and server-based get
  // the settings hint.
  const char* fix = mode == ConnectMode::ClientServer ? msg::kFixWithServerButton : msg::kFixWithServerSettings;
  switch (result.outcome) {
    // These outcomes show no message here.
    case LogonOutcome::LoggedOn:
    case LogonOutcome::NotConnected:
    case LogonOutcome::Refused:
      break;
    case LogonOutcome::SettingsUnreadable: ui.error(msg::kIniReadFailed); break;
    case LogonOutcome::WrongCodeOrPassword: ui.error(msg::kWrongCodeOrPassword); break;
    case LogonOutcome::NoServerHost: ui.error(std::string(msg::kNoServerHost) + fix); break;
    case LogonOutcome::NoServerPath: ui.error(std::string(msg::kNoServerPath) + fix); break;
    case LogonOutcome::ConnectFailed: showConnectionFailure(ui, result, mode); break;
    case LogonOutcome::AlreadyLoggedOn: ui.error(msg::kAlreadyLoggedOn); break;
    case LogonOutcome::LogonError: ui.error(Format(msg::kLogonFailed, {sys.AppName})); break;
  }
}

LogonPresenter::LogonPresenter(Deps deps) : m_deps(std::move(deps)) {}

LogonPresenter::~LogonPresenter() = default;

bool LogonPresenter::Ready() {
  // Without a factory, or when it returns null, m_view stays null, so Execute then returns false.
  if (!m_deps.makeView) return false;
  m_view = m_deps.makeView(*this);
  if (!m_view) return false;
  const TSystemDef& sys = m_deps.state.sys;
  const bool serverBased = m_deps.state.connectMode == ConnectMode::ServerBased;
  const bool groupShown = sys.UseGroup && serverBased;
  m_view->setHeader(Format(msg::kLogonHeader1, {sys.AppName}), groupShown ? msg::kLogonHeader2Group : msg::kLogonHeader2);
  m_view->setGroupVisible(groupShown);
  // Server-based: location hidden, radio unchecked and server button disabled, while connectMode
  // stays ServerBased.
  if (serverBased) {
    m_view->setLocationVisible(false);
    m_view->setClientServerChecked(false);
    m_view->setServerButtonEnabled(false);
  } else {
    // A nonzero CONNECT value means client-server; LocationClick then mirrors it into connectMode
    // and the server button as a click would.
    const AppSettings settings(sys.SettingsFile, DefaultDbAccount(m_deps.env));
    const bool clientServer = settings.ReadConnect() != 0;
    m_view->setClientServerChecked(clientServer);
    LocationClick(clientServer);
  }
  if (groupShown) {
    m_view->focusGroup();
  } else {
    m_view->focusCode();
  }
  return true;
}

bool LogonPresenter::Execute() { return m_view && m_view->showModal() == ModalResult::Ok; }

void LogonPresenter::LocationClick(bool clientServer) {
  // Server-based mode is fixed; a radio click cannot switch it.
  if (m_deps.state.connectMode == ConnectMode::ServerBased) return;
  m_deps.state.connectMode = clientServer ? ConnectMode::ClientServer : ConnectMode::StandAlone;
  m_view->setServerButtonEnabled(clientServer);
}

void LogonPresenter::btnServerClick() {
  // The settings dialog shares this presenter's state and environment; CreateIniFile runs only
  // when its Ready succeeds.
  AppIniCreatePresenter dialog({m_deps.ui, m_deps.state, m_deps.env, m_deps.makeServerSettingsView, m_deps.mountsFile});
  if (dialog.Ready()) dialog.CreateIniFile(false);
}

void LogonPresenter::CancelClick() { m_view->closeWith(ModalResult::Cancel); }

ConnectMode LogonPresenter::chosenMode() const {
  if (m_deps.state.connectMode == ConnectMode::ServerBased) return ConnectMode::ServerBased;
  // The radio checked at OK time decides the mode, not the value LocationClick last stored.
  return m_view->clientServerChecked() ? ConnectMode::ClientServer : ConnectMode::StandAlone;
}

void LogonPresenter::OKBtnClick() {
  const ConnectMode mode = chosenMode();
  const LogonResult result = LogonOperator(
      m_deps.dm, m_deps.env, {mode, m_view->codeText(), m_view->passwordText(), m_view->groupText()});
  // The message is shown before the dialog closes or is refocused.
  ReportLogonOutcome(m_deps.ui, m_deps.state.sys, result, mode);
  switch (result.outcome) {
    case LogonOutcome::LoggedOn: m_view->closeWith(ModalResult::Ok); break;
    case LogonOutcome::WrongCodeOrPassword: m_view->focusCode(); break;
    // A database error after the connection ends the program.
    case LogonOutcome::LogonError: m_view->closeWith(ModalResult::Cancel); break;
    // Other refusals keep the dialog open as it is.
    default: break;
  }
}

}  // namespace zr
