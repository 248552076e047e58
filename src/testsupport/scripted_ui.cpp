/*
 * Implements the test UiPort: each box call first appends a UiRecord to the transcript, then
 * either returns the one possible result itself or takes the oldest prepared answer from the
 * queue. Answers are consumed strictly in order, whatever kind of box asks, so a test queues them
 * in the order its code shows the boxes. Progress windows are ScriptedProgress objects that write
 * their labels and their closing back into the same transcript through record. lines renders the
 * transcript as short text for comparisons.
 */
#include "testsupport/scripted_ui.h"

#include <gtest/gtest.h>

namespace zr::testing {

namespace {

const char* kindName(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information: return "information";
    case MessageKind::Warning: return "warning";
    case MessageKind::Error: return "error";
    case MessageKind::Confirmation: return "confirmation";
  }
  return "?";
}

std::vector<std::string> buttonNames(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok: return {"OK"};
    case MessageButtons::OkCancel: return {"OK", "Cancel"};
    case MessageButtons::Yes: return {"Yes"};
    case MessageButtons::YesNo: return {"Yes", "No"};
    case MessageButtons::YesNoCancel: return {"Yes", "No", "Cancel"};
  }
  return {};
}

// The cancel flag is fixed when the window is made, so setProgressCancelled affects only windows
// shown after it.
class ScriptedProgress final : public ProgressWindow {
 public:
  ScriptedProgress(ScriptedUi& ui, std::string caption, bool cancelled)
      : m_ui(ui), m_caption(std::move(caption)), m_cancelled(cancelled) {}
  // The text "closed" is what lines renders as "progress closed".
  ~ScriptedProgress() override { m_ui.record({UiCall::Progress, MessageKind::Information, m_caption, "closed", {}}); }
  // A new caption is not recorded by itself; it becomes the title of later label records and of
  // the closing record.
  void setCaption(const std::string& caption) override { m_caption = caption; }
  void setInfoLabel(const std::string& text) override {
    m_ui.record({UiCall::Progress, MessageKind::Information, m_caption, text, {}});
  }
  void setAnimeActive(bool) override {}
  bool cancelled() const override { return m_cancelled; }

 private:
  ScriptedUi& m_ui;
  std::string m_caption;
  bool m_cancelled;
};

}  // namespace

void ScriptedUi::answer(ModalResult result, std::string value) {
  m_answers.push_back({result, std::move(value)});
}

ScriptedAnswer ScriptedUi::take(const UiRecord& rec, ModalResult fallback) {
  if (m_answers.empty()) {
    // The failure is not fatal: the test goes on with the caller's fallback result and an empty
    // value.
    ADD_FAILURE() << "no scripted answer for the box: " << rec.title << " / " << rec.text;
    return {fallback, {}};
  }
  ScriptedAnswer a = std::move(m_answers.front());
  m_answers.pop_front();
  return a;
}

std::vector<std::string> ScriptedUi::lines() const {
  std::vector<std::string> out;
  for (const UiRecord& r : m_transcript) {
    switch (r.call) {
      case UiCall::MessageBox: out.push_back(std::string(kindName(r.kind)) + ": " + r.text); break;
      case UiCall::Message2: out.push_back("message2[" + r.title + "]: " + r.text); break;
      case UiCall::Message: out.push_back("message[" + r.title + "]: " + r.text); break;
      case UiCall::Input: out.push_back("input[" + r.title + "]: " + r.text); break;
      case UiCall::Progress:
        // Any progress record whose text is exactly "closed", a label of that text included,
        // prints as the closing line.
        out.push_back(r.text == "closed" ? "progress closed" : "progress[" + r.title + "]: " + r.text);
        break;
      case UiCall::SaveFile: out.push_back("save[" + r.title + "]"); break;
      case UiCall::Folder: out.push_back("folder[" + r.title + "]"); break;
      case UiCall::FileOperation: out.push_back("fileop[" + r.title + "]"); break;
      case UiCall::WhichDataSet: out.push_back("which"); break;
      case UiCall::Help: out.push_back("help: " + r.text); break;
    }
  }
  return out;
}

ModalResult ScriptedUi::messageBox(MessageKind kind, const std::string& text, MessageButtons buttons) {
  UiRecord rec{UiCall::MessageBox, kind, "", text, buttonNames(buttons)};
  // The box is recorded before any answer is taken, so it shows in the transcript even when no
  // answer was prepared.
  m_transcript.push_back(rec);
  switch (buttons) {
    // Single-button boxes answer themselves and leave the queue untouched.
    case MessageButtons::Ok: return ModalResult::Ok;
    case MessageButtons::Yes: return ModalResult::Yes;
    case MessageButtons::OkCancel:
    // A missing answer counts as Cancel for boxes that offer it and as No for a plain Yes/No box.
    case MessageButtons::YesNoCancel: return take(rec, ModalResult::Cancel).result;
    case MessageButtons::YesNo: return take(rec, ModalResult::No).result;
  }
  return ModalResult::Cancel;
}

ModalResult ScriptedUi::showMessage2(TMessage2InfoRec& rec) {
  UiRecord r{UiCall::Message2, MessageKind::Information, rec.Title, joinedMsg2Lines(rec), {}};
  const auto shown = shownMsg2Buttons(rec);
  for (const auto& b : shown) r.buttons.push_back(b.caption);
  m_transcript.push_back(r);
  // Exactly one shown button answers itself; with none or several, an answer is taken from the
  // queue.
  if (shown.size() == 1) return shown.front().result;
  return take(r, ModalResult::Cancel).result;
}

ModalResult ScriptedUi::showMessage(const TMessageInfoRec& rec) {
  std::string text = rec.Message;
  // The details follow the message on lines of their own, so Message "A" with Details {"B", "C"}
  // is recorded as "A\rB\rC".
  for (const auto& d : rec.Details) text += "\r" + d;
  UiRecord r{UiCall::Message, MessageKind::Information, rec.Title, text, {}};
  r.buttons = rec.Kind == 1 ? std::vector<std::string>{"OK"} : std::vector<std::string>{"OK", "キャンセル"};
  m_transcript.push_back(r);
  // Kind 1 is the OK-only box; every other kind offers OK and キャンセル and needs an answer.
  if (rec.Kind == 1) return ModalResult::Ok;
  return take(r, ModalResult::Cancel).result;
}

ModalResult ScriptedUi::inputBox(InputRequest& request) {
  UiRecord r{UiCall::Input, MessageKind::Information, request.title, request.message, {"OK", "キャンセル"}};
  m_transcript.push_back(r);
  ScriptedAnswer a = take(r, ModalResult::Cancel);
  // Only Ok writes the value back; any other result leaves request.value as it was.
  if (a.result == ModalResult::Ok) request.value = a.value;
  return a.result;
}

std::unique_ptr<ProgressWindow> ScriptedUi::showProgress(const ProgressRequest& request) {
  m_transcript.push_back({UiCall::Progress, MessageKind::Information, request.caption, request.infoLabel, {}});
  auto window = std::make_unique<ScriptedProgress>(*this, request.caption, m_progressCancelled);
  // Without onShow the caller owns the window, and its closing record is written when the caller
  // destroys it.
  if (!request.onShow) return window;
  // The modal form: the handler runs with the window, which closes (also when the handler
  // throws) before showProgress returns.
  request.onShow(*window);
  return nullptr;
}

std::optional<std::string> ScriptedUi::chooseSaveFile(const SaveFileRequest& request) {
  UiRecord r{UiCall::SaveFile, MessageKind::Information, request.title, request.fileName, {}};
  m_transcript.push_back(r);
  ScriptedAnswer a = take(r, ModalResult::Cancel);
  // An Ok answer with an empty value gives an empty path, not nullopt.
  if (a.result != ModalResult::Ok) return std::nullopt;
  return a.value;
}

std::optional<std::string> ScriptedUi::chooseFolder(const FolderRequest& request) {
  UiRecord r{UiCall::Folder, MessageKind::Information, request.title, request.initialDir, {}};
  m_transcript.push_back(r);
  ScriptedAnswer a = take(r, ModalResult::Cancel);
  if (a.result != ModalResult::Ok) return std::nullopt;
  return a.value;
}

ModalResult ScriptedUi::fileOperationBox(FileOperationRequest& request) {
  UiRecord r{UiCall::FileOperation, MessageKind::Information, request.title, request.text, {"OK", "キャンセル"}};
  m_transcript.push_back(r);
  // The request is copied before the answer is applied, so fileOperations shows it as the box
  // received it, without the folder filled in.
  m_fileOperations.push_back(request);
  ScriptedAnswer a = take(r, ModalResult::Cancel);
  if (a.result != ModalResult::Ok) return a.result;
  // On a box that is not a restore, "*default*" is taken literally as the folder.
  const bool fromDefault = request.kind == FileOperationRequest::Kind::Restore && a.value == "*default*";
  request.fromDefault = fromDefault;
  request.folder = fromDefault ? request.defaultFolder : a.value;
  return a.result;
}

std::optional<WhichDataSet> ScriptedUi::whichDataSet() {
  UiRecord r{UiCall::WhichDataSet, MessageKind::Information, "データの持ち出し／持ち帰り", "", {"OK", "キャンセル"}};
  m_transcript.push_back(r);
  switch (take(r, ModalResult::Cancel).result) {
    case ModalResult::Yes: return WhichDataSet::TakeOut;
    case ModalResult::No: return WhichDataSet::BringBack;
    // Ok also lands here, since only Yes and No name a data set.
    default: return std::nullopt;
  }
}

}  // namespace zr::testing
