/*
 * Builds the function-key bar and side-button state of the selection dialog from a
 * SentakuKeyInput, and depends on nothing else. Step 1 writes a caption of prefix plus action for
 * every key, and each later step blanks keys or sets them again. A Bar is bound to the one
 * SentakuKeyState being built, so all steps write into the same captions array and the last step
 * to touch a key decides it. Alongside the captions, steps 6 and 8 set the fetch, store and cloud
 * buttons and hide groups of side controls. available() later reads a key as usable only when its
 * caption is more than the bare prefix.
 */
#include "selection/data_sentaku_keys.h"

#include <initializer_list>

#include "selection/data_sentaku_list_ctl.h"
#include "selection/sentaku_hints.h"

namespace zr {

namespace {

// Indexed by the SentakuKey value through at(), so the order must stay Esc, F1 to F8, F12, with
// kSentakuKeyCount entries.
constexpr std::array<const char*, kSentakuKeyCount> kPrefixes = {"ESC:", "F1:", "F2:", "F3:", "F4:",
                                                                  "F5:",  "F6:", "F7:", "F8:", "F12:"};

std::size_t at(SentakuKey key) { return static_cast<std::size_t>(key); }

class Bar {
 public:
  explicit Bar(SentakuKeyState& s) : m_s(s) {}
  // For example, set(F3, action) stores "F3:" followed by the action, while blank(F3) stores "F3:"
  // alone, which available() reports as false.
  void set(SentakuKey key, const char* action) { m_s.captions[at(key)] = std::string(kPrefixes[at(key)]) + action; }
  void blank(std::initializer_list<SentakuKey> keys) {
    for (SentakuKey key : keys) m_s.captions[at(key)] = kPrefixes[at(key)];
  }

 private:
  SentakuKeyState& m_s;
};

// The same two names that list control treats as blank areas; a row with either name counts as an
// unnamed shared area here.
bool blankAreaName(const std::string& name) { return name == kBlankAreaName || name == kNewAreaName; }

}  // namespace

const char* SentakuKeyPrefix(SentakuKey key) { return kPrefixes[at(key)]; }

// Only the text decides availability, so a key blanked in one step and set again in a later one
// (F3 in steps 3, 4 and 5) is available again.
bool SentakuKeyState::available(SentakuKey key) const { return captions[at(key)] != kPrefixes[at(key)]; }

SentakuKeyState SentakuKeyCaptions(const SentakuKeyInput& in) {
  using K = SentakuKey;
  SentakuKeyState s;
  Bar bar(s);
  // Every mode other than StandAlone counts as a server mode, which also changes the F4 caption
  // below.
  const bool server = in.mode != ConnectMode::StandAlone;
  const SentakuKeyRow& row = in.row;

  // 1. Defaults.
  bar.set(K::Esc, "ｷｬﾝｾﾙ");
  bar.set(K::F1, "ヘルプ");
  bar.set(K::F2, "コピー");
  bar.set(K::F3, "新規作成");
  bar.set(K::F4, server ? "領域追加" : "割当解除");
  bar.set(K::F5, "ﾃﾞｰﾀ削除");
  bar.set(K::F6, "保存");
  bar.set(K::F7, "復元");
  bar.set(K::F8, "印刷");
  bar.set(K::F12, "選択");
  // Processing types 2 and 4 start without F3. Type 2 can get it back from steps 3 to 5, but step
  // 10 blanks it again for type 4.
  if (in.syoriType == 2 || in.syoriType == 4) bar.blank({K::F3});
  s.gridHint = in.pasteMode ? kHintGridPaste : kHintGrid;

  // A disabled grid or bar leaves no row to act on (step 7).
  const bool rowState = in.gridFocused && in.hasRow && in.gridEnabled && in.bottomEnabled;

  // 2. The row's copy key.
  if (rowState) {
    // While a paste is pending, F2 offers the paste instead of the copy.
    bar.set(K::F2, in.pasteMode ? "貼り付け" : "コピー");
    if (row.cloud == 1 && in.cloudAvailable) bar.blank({K::F3});
  }
  // 3. Server modes.
  if (rowState && server) {
    // Named rows keep F3 only in ClientServer mode, under a different action. Blank slots lose
    // delete and save, and lose copy too unless a paste is pending, because a paste may target
    // them.
    if (row.named) {
      bar.blank({K::F3});
      if (in.mode == ConnectMode::ClientServer) bar.set(K::F3, "持ち出し");
    } else {
      if (!in.pasteMode) bar.blank({K::F2});
      bar.blank({K::F5, K::F6});
    }
  }
  // 4. Stand-alone, a row bound to a shared data area.
  if (rowState && !server && row.netDrive == 1) {
    // KyoyuLock 0 means this computer holds no fetched copy, so the actions on local data are
    // withdrawn. F4 also goes for member rows.
    if (row.kyoyuLock == 0) {
      bar.blank({K::F2, K::F3, K::F5, K::F7});
      if (row.child) bar.blank({K::F4});
      // The row must be fetched first unless fetching is automatic.
      if (in.launchMode == 2 || in.launchMode == 3 ||
          (in.launchMode == 0 && in.autoSyncVisible && !in.sharedAutoSync))
        bar.blank({K::F12});
    } else {
      bar.blank({K::F3, K::F4, K::F5});
      // Blank areas get create and unassign back. A parent counts when it has the blank name, and
      // any row counts when it has the new-area name.
      if ((!row.child && row.entText == kBlankAreaName) || row.entText == kNewAreaName) {
        bar.set(K::F3, "新規作成");
        bar.set(K::F4, "割当解除");
      }
      // A consolidated parent (GASSAN 1) offers the distributed add on F3. A member of such a
      // parent gets delete back.
      if (!row.child && row.gassan == 1) bar.set(K::F3, "分散追加");
      if (row.child && row.parentGassan == 1) bar.set(K::F5, "ﾃﾞｰﾀ削除");
    }
  }
  // 5. Stand-alone, an own row.
  if (rowState && !server && row.netDrive == 0) {
    // An own row has no shared area to unassign, so F4 goes for every own row.
    bar.blank({K::F4});
    if (row.named) {
      bar.blank({K::F3});
      if (!row.child && row.gassan == 1) bar.set(K::F3, "分散追加");
      // A member of a parent with GASSAN 2 cannot be deleted on its own.
      if (row.child && row.parentGassan == 2) bar.blank({K::F5});
    } else {
      if (!in.pasteMode) bar.blank({K::F2});
      bar.blank({K::F5, K::F6});
    }
  }
  // 6. The shared-data buttons and the cloud button.
  if (in.hasRow) {
    // When the auto-sync box is checked, fetch and store keep their default of false. Otherwise
    // fetch serves unnamed own rows and named rows not yet fetched, and store serves named fetched
    // rows.
    if (!in.autoSyncChecked) {
      const bool blankArea = row.netDrive == 1 && blankAreaName(row.entText);
      if (blankArea) {
        s.fetchEnabled = s.storeEnabled = false;
      } else if (row.netDrive == 0) {
        s.fetchEnabled = !row.named;
      } else if (row.kyoyuLock == 0) {
        s.fetchEnabled = row.named;
      } else {
        s.storeEnabled = row.named;
      }
    }
    s.cloudEnabled = true;
    // Any nonzero data status leaves only Esc, F1, F5, F7 and F8 as earlier steps set them, and
    // disables store and cloud.
    if (row.dataStatus != 0) {
      bar.blank({K::F2, K::F3, K::F4, K::F6, K::F12});
      s.storeEnabled = false;
      s.cloudEnabled = false;
    }
    if (row.verMajor == 0) s.cloudEnabled = false;
  } else {
    s.fetchEnabled = s.storeEnabled = false;
    if (!in.pasteMode) s.cloudEnabled = false;
  }
  // 7. A disabled grid or bar.
  if (!in.gridEnabled || !in.bottomEnabled) bar.blank({K::F8, K::F12});
  // 8. Launch modes of other hosts.
  if (in.launchMode == 2) {
    // Launch mode 2 hides the shared buttons and the auto-sync box, and drops the keys that
    // create, unassign, save or restore.
    s.sharedButtonsVisible = s.autoSyncVisible = false;
    bar.blank({K::F3, K::F4, K::F6, K::F7});
  } else if (in.launchMode == 3) {
    s.sharedButtonsVisible = s.autoSyncVisible = s.searchVisible = s.searchCancelVisible = s.cloudVisible = false;
    // In launch mode 3, the distributed add that steps 4 and 5 put on F3 for a consolidated parent
    // is taken away again.
    if (rowState && !row.child && row.gassan == 1) bar.blank({K::F3});
    bar.blank({K::F4});
  }
  // 9. No row.
  if (!rowState) bar.blank({K::F2, K::F3, K::F4, K::F5, K::F6, K::F7});
  // 10. Processing types.
  switch (in.syoriType) {
    // Types 3 and 5 leave only Esc and F12 (if still set), and type 3 also disables the search.
    // Type 4 keeps Esc, F4, F5 and F12.
    case 3:
      bar.blank({K::F1, K::F2, K::F3, K::F4, K::F5, K::F6, K::F7, K::F8});
      s.searchEnabled = false;
      break;
    case 4:
      bar.blank({K::F1, K::F2, K::F3, K::F6, K::F7, K::F8});
      break;
    case 5:
      bar.blank({K::F1, K::F2, K::F3, K::F4, K::F5, K::F6, K::F7, K::F8});
      break;
    default:
      break;
  }
  return s;
}

}  // namespace zr
