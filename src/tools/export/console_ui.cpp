/*
 * ConsoleUi answers the program's boxes without a window. Every box passes through print, which
 * first calls the before-output hook, escapes control characters and writes "[label] text" to the
 * error stream, keeping the first result box since beginDataSet with its lines joined by blanks.
 * Questions get their refusing button, so nothing waits for a choice. A secret input box takes the
 * given data password once, then asks the SecretReader as often as m_terminalPrompts allows.
 * ReadSecretFromTerminal reads /dev/tty with echo off and polls the shared g_interrupted flag,
 * which NoteInterrupt sets, so an interrupt ends the prompt.
 */
#include "tools/export/console_ui.h"

#include <atomic>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "platform/control_characters.h"

namespace zr {

namespace {

// Atomic so that it can be set on one thread and read on another without a data race.
std::atomic<bool> g_interrupted{false};

const char* labelOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information: return "情報";
    case MessageKind::Warning: return "警告";
    case MessageKind::Error: return "エラー";
    case MessageKind::Confirmation: return "確認";
  }
  return "";
}

// The lines of a message end at "\r"; every other control character, which can only come from
// a value in the message (a name from the data), is shown escaped.
std::string withLineBreaks(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  // Every control character but "\r" is escaped, so "\r" alone survives to become a line break:
  // "A\tB\rC\n" loses its trailing "\n", has its tab escaped and ends as two lines.
  text = EscapeControlCharacters(text, "\r");
  for (char& c : text)
    if (c == '\r') c = '\n';
  return text;
}

// The refusing answer of a standard box: the program cannot ask again.
ModalResult refusal(MessageButtons buttons) {
  // A single-button box returns its only button; a choice returns No or Cancel.
  switch (buttons) {
    case MessageButtons::Ok: return ModalResult::Ok;
    case MessageButtons::Yes: return ModalResult::Yes;
    case MessageButtons::YesNo: return ModalResult::No;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel: return ModalResult::Cancel;
  }
  return ModalResult::Cancel;
}

// Drops captions and never reports a cancel, so an operation that shows a progress window runs to
// its end.
class ConsoleProgress final : public ProgressWindow {
 public:
  void setCaption(const std::string&) override {}
  void setInfoLabel(const std::string&) override {}
  void setAnimeActive(bool) override {}
  bool cancelled() const override { return false; }
};

}  // namespace

ConsoleUi::ConsoleUi(std::ostream& err, std::optional<std::string> dataPassword, SecretReader readSecret)
    : m_err(err), m_dataPassword(std::move(dataPassword)), m_readSecret(std::move(readSecret)) {}

void ConsoleUi::beginDataSet(std::optional<std::string> dataPassword, int terminalPrompts) {
  m_dataPassword = std::move(dataPassword);
  m_terminalPrompts = terminalPrompts;
  // Cleared so that firstMessage describes only the current data set.
  m_firstMessage.clear();
}

void ConsoleUi::print(const std::string& label, const std::string& text, bool isResult) {
  if (m_beforeOutput) m_beforeOutput();
  const std::string shown = withLineBreaks(text);
  // Only the first result box is kept. Prompts pass false, so a password request never becomes a
  // data set's message. Line breaks become blanks so that the message fits one cell of a table.
  if (isResult && m_firstMessage.empty()) {
    m_firstMessage = shown;
    for (char& c : m_firstMessage)
      if (c == '\n') c = ' ';
  }
  // The label is escaped as well, since a title can carry control characters.
  m_err << "[" << EscapeControlCharacters(label) << "] " << shown << "\n";
  m_err.flush();
}

ModalResult ConsoleUi::messageBox(MessageKind kind, const std::string& text, MessageButtons buttons) {
  print(labelOf(kind), text);
  return refusal(buttons);
}

ModalResult ConsoleUi::showMessage2(TMessage2InfoRec& rec) {
  print(rec.Title, joinedMsg2Lines(rec));
  const auto shown = shownMsg2Buttons(rec);
  // A single button closes the box; with a choice the program takes the refusing one, the last.
  return shown.empty() ? ModalResult::Cancel : shown.back().result;
}

ModalResult ConsoleUi::showMessage(const TMessageInfoRec& rec) {
  std::string text = rec.Message;
  for (const std::string& line : rec.Details) text += "\r" + line;
  print(rec.Title.empty() ? std::string("情報") : rec.Title, text);
  return rec.Kind == 1 ? ModalResult::Ok : ModalResult::Cancel;
}

ModalResult ConsoleUi::inputBox(InputRequest& request) {
  // Only secret inputs can be answered; any other request is shown and refused.
  if (request.kind != InputKind::Secret) {
    print(request.title, request.message, false);
    return ModalResult::Cancel;
  }
  // The data password: the value given once, then the terminal.
  if (m_dataPassword) {
    request.value = *m_dataPassword;
    // Dropped after one use, so a wrong password is not tried again. With beginDataSet(pw, 0), the
    // first prompt gets pw and the second is cancelled. With (nullopt, 1), the terminal is asked
    // once; with -1 it is asked every time.
    m_dataPassword.reset();
    return ModalResult::Ok;
  }
  if (!m_readSecret || m_terminalPrompts == 0) {
    print(request.title, request.message, false);
    return ModalResult::Cancel;
  }
  if (m_terminalPrompts > 0) --m_terminalPrompts;
  // Lets a progress line end before the prompt is written on the terminal.
  if (m_beforeOutput) m_beforeOutput();
  const auto typed = m_readSecret(withLineBreaks(request.message) + " ");
  if (!typed) {
    print(request.title, request.message, false);
    return ModalResult::Cancel;
  }
  request.value = *typed;
  return ModalResult::Ok;
}

std::unique_ptr<ProgressWindow> ConsoleUi::showProgress(const ProgressRequest&) {
  return std::make_unique<ConsoleProgress>();
}

std::optional<std::string> ConsoleUi::chooseSaveFile(const SaveFileRequest&) { return std::nullopt; }

std::optional<std::string> ConsoleUi::chooseFolder(const FolderRequest&) { return std::nullopt; }

ModalResult ConsoleUi::fileOperationBox(FileOperationRequest& request) {
  print(request.title, request.text, false);
  return ModalResult::Cancel;
}

std::optional<std::string> ReadSecretFromTerminal(const std::string& prompt) {
  // /dev/tty is used rather than the standard streams, so the prompt works when those are
  // redirected. When tcgetattr fails, the input is read as it is, without any change to echo.
  const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  termios saved{};
  const bool isTerminal = ::tcgetattr(fd, &saved) == 0;
  if (isTerminal) {
    termios quiet = saved;
    // TCSAFLUSH also drops input typed ahead before the prompt.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(fd, TCSAFLUSH, &quiet);
  }
  (void)!::write(fd, prompt.data(), prompt.size());
  std::string line;
  char c = 0;
  // Stays true unless a newline arrives, so input that ends with nothing typed gives nullopt,
  // while a partial line before the end is returned.
  bool ended = true;
  pollfd wait{fd, POLLIN, 0};
  while (!Interrupted()) {
    // Short waits, so an interrupt ends the prompt.
    if (::poll(&wait, 1, 200) <= 0) continue;
    if (::read(fd, &c, 1) != 1) break;
    if (c == '\n') {
      ended = false;
      break;
    }
    line += c;
  }
  // Settings are restored before the newline is written, because the typed Enter was not echoed.
  if (isTerminal) ::tcsetattr(fd, TCSAFLUSH, &saved);
  (void)!::write(fd, "\n", 1);
  ::close(fd);
  if (Interrupted() || (ended && line.empty())) return std::nullopt;
  return line;
}

void NoteInterrupt() { g_interrupted = true; }

bool Interrupted() { return g_interrupted; }

}  // namespace zr
