// The function-key bar and the side buttons of the data selection dialog, as a pure function of
// the dialog's mode, processing type, the current row and the paste mode. A caption that is only
// the key's prefix ("F3:") marks the key unavailable; its handler then does nothing. The rules
// are applied in ten steps, later steps overriding earlier ones.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/system_def.h"

namespace zr {

/// ESC, F1 to F8 and F12, in bar order.
enum class SentakuKey {
  Esc = 0,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F12,
};
inline constexpr std::size_t kSentakuKeyCount = 10;

/// What the caption rules look at of the current row.
struct SentakuKeyRow {
  bool named = false;       ///< the row has a list name
  std::string entText;      ///< its list name ("空き領域" / "新しい領域" are blank areas)
  bool child = false;       ///< a member row (GASSAN 10)
  std::uint8_t gassan = 0;  ///< GASSAN of the row
  std::uint8_t parentGassan = 0;  ///< GASSAN of its parent (member rows)
  std::int32_t netDrive = 0;
  std::int32_t kyoyuLock = 0;
  std::uint8_t cloud = 0;
  std::uint8_t dataStatus = 0;
  std::int32_t verMajor = 0;
};

struct SentakuKeyInput {
  ConnectMode mode = ConnectMode::StandAlone;
  int syoriType = 0;
  std::uint8_t launchMode = 0;
  bool gridFocused = true;
  bool gridEnabled = true;
  bool bottomEnabled = true;
  bool hasRow = false;  ///< a current row exists
  SentakuKeyRow row;
  bool pasteMode = false;
  bool cloudAvailable = false;
  bool autoSyncVisible = true;  ///< the box "共有データの取得と保管を自動化する" is shown
  bool autoSyncChecked = false;
  bool sharedAutoSync = false;
};

struct SentakuKeyState {
  std::array<std::string, kSentakuKeyCount> captions;
  bool fetchEnabled = false;
  bool storeEnabled = false;
  bool cloudEnabled = false;
  bool searchEnabled = true;
  bool searchCancelVisible = true;
  bool sharedButtonsVisible = true;
  bool autoSyncVisible = true;
  bool searchVisible = true;
  bool cloudVisible = true;
  /// The grid's hint; it explains the paste while one is pending.
  std::string gridHint;

  const std::string& caption(SentakuKey key) const { return captions[static_cast<std::size_t>(key)]; }
  /// False when the key's caption is only its prefix.
  bool available(SentakuKey key) const;
};

/// The prefix of a key ("ESC:", "F1:" ... "F12:").
const char* SentakuKeyPrefix(SentakuKey key);

/// The captions and button states for `in`.
SentakuKeyState SentakuKeyCaptions(const SentakuKeyInput& in);

}  // namespace zr
