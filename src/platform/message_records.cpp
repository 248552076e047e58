/*
 * Builds and reads the message-box records: a fixed table gives each standard button its caption
 * and result, FillMessage2InfoRec resets a record and sets title and buttons by kind, and the two
 * readers derive the shown buttons and text from a filled record.
 */
#include "platform/message_records.h"

namespace zr {

const std::array<Msg2ButtonInfo, kMsg2ButtonCount>& standardMsg2Buttons() {
  static const std::array<Msg2ButtonInfo, kMsg2ButtonCount> kButtons = {{
      {Msg2Button::Yes, "はい(&Y)", ModalResult::Yes},
      {Msg2Button::No, "いいえ(&N)", ModalResult::No},
      {Msg2Button::Ok, "OK(&O)", ModalResult::Ok},
      {Msg2Button::Cancel, "ｷｬﾝｾﾙ(&C)", ModalResult::Cancel},
      {Msg2Button::Abort, "中断(&A)", ModalResult::Abort},
      {Msg2Button::Retry, "再試行(&R)", ModalResult::Retry},
      {Msg2Button::Ignore, "無視(&I)", ModalResult::Ignore},
      {Msg2Button::All, "すべて(&A)", ModalResult::All},
      {Msg2Button::NoToAll, "すべていいえ", ModalResult::NoToAll},
      {Msg2Button::YesToAll, "すべてはい", ModalResult::YesToAll},
      {Msg2Button::Help, "ヘルプ(&H)", ModalResult::None},
  }};
  return kButtons;
}

void FillMessage2InfoRec(int kind, TMessage2InfoRec& rec) {
  // Resets every field first, so a kind outside 0-3 leaves only Kind set and no buttons.
  rec = TMessage2InfoRec{};
  rec.Kind = static_cast<std::uint8_t>(kind);
  switch (kind) {
    case 0:
      rec.Title = "警告";
      rec.Buttons = msg2Bit(Msg2Button::Ok);
      break;
    case 1:
      rec.Title = "エラー";
      rec.Buttons = msg2Bit(Msg2Button::Ok);
      break;
    case 2:
      rec.Title = "情報";
      rec.Buttons = msg2Bit(Msg2Button::Ok);
      break;
    case 3:
      rec.Title = "確認";
      rec.Buttons = msg2Bit(Msg2Button::Ok) | msg2Bit(Msg2Button::Cancel);
      break;
    default:
      break;
  }
}

std::vector<ShownMsg2Button> shownMsg2Buttons(const TMessage2InfoRec& rec) {
  std::vector<ShownMsg2Button> shown;
  for (const auto& info : standardMsg2Buttons()) {
    if ((rec.Buttons & msg2Bit(info.button)) == 0) continue;
    // Replacement captions go by shown position, not by button: with Ok and Cancel set, Ok takes
    // ButtonCaptions[0] and Cancel takes ButtonCaptions[1].
    const std::string& replaced = rec.ButtonCaptions[shown.size()];
    shown.push_back({replaced.empty() ? std::string(info.caption) : replaced, info.result});
    // Buttons past the third in set order are dropped, which also keeps the index within
    // ButtonCaptions.
    if (shown.size() == 3) break;
  }
  return shown;
}

std::string joinedMsg2Lines(const TMessage2InfoRec& rec) {
  // last ends up one past the last non-empty line; empty lines before it stay, so lines "a", "",
  // "b" give "a\r\rb".
  std::size_t last = 0;
  for (std::size_t i = 0; i < rec.Lines.size(); ++i)
    if (!rec.Lines[i].Text.empty()) last = i + 1;
  std::string text;
  for (std::size_t i = 0; i < last; ++i) {
    if (i > 0) text += '\r';
    text += rec.Lines[i].Text;
  }
  return text;
}

void FillMessageInfoRec(TMessageInfoRec& rec) { rec = TMessageInfoRec{}; }

}  // namespace zr
