// The function-key captions of the data selection over location mode, processing type, row
// kind, launch mode and paste mode.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "selection/data_sentaku_keys.h"

namespace zr {
namespace {

using Bar = std::vector<std::string>;

// Copies the captions into a vector so that EXPECT_EQ compares whole bars and prints both on
// failure.
Bar bar(const SentakuKeyState& s) { return Bar(s.captions.begin(), s.captions.end()); }

// A named row owned locally with the defaults; in the shared-button test, named(1, 0) is a shared
// row still on the server and named(1, 1) is a fetched shared row.
SentakuKeyRow named(std::int32_t netDrive = 0, std::int32_t kyoyuLock = 0) {
  SentakuKeyRow r;
  r.named = true;
  r.entText = "さくら商事";
  r.netDrive = netDrive;
  r.kyoyuLock = kyoyuLock;
  r.verMajor = 14;
  return r;
}

// A default row has named left unset and acts as a blank slot.
SentakuKeyRow blank() { return SentakuKeyRow{}; }

// Each case sets only the mode, processing type, row presence, row, launch mode and paste mode,
// and leaves every other input at its default, so grid-enabled and auto-sync take their default
// values throughout.
TEST(SentakuKeyCaptions, ModeTypeRowLaunchAndPasteMode) {
  struct Row {
    const char* name;
    ConnectMode mode;
    int type;
    bool hasRow;
    SentakuKeyRow row;
    std::uint8_t launch;
    bool paste;
    Bar captions;
  };
  // A member row with child set, gassan 10 and parentGassan 1; the table expects it to keep F5
  // delete but to offer nothing on F3.
  const SentakuKeyRow child = [] {
    SentakuKeyRow r = named();
    r.child = true;
    r.gassan = 10;
    r.parentGassan = 1;
    return r;
  }();
  // gassan=1 gives the F3 member-adding caption in stand-alone mode, except under launch mode 3.
  const SentakuKeyRow consolidated = [] {
    SentakuKeyRow r = named();
    r.gassan = 1;
    return r;
  }();
  // dataStatus=1 blanks F12, so a damaged row cannot be chosen, and leaves only delete, restore,
  // help and print.
  const SentakuKeyRow damaged = [] {
    SentakuKeyRow r = named();
    r.dataStatus = 1;
    return r;
  }();
  // Both shared flags are set, and the name is the blank-area text; the table expects create and
  // unassign together with copy, save and restore.
  const SentakuKeyRow fetchedBlankArea = [] {
    SentakuKeyRow r = named(1, 1);
    r.entText = "空き領域";
    return r;
  }();
  const auto S = ConnectMode::StandAlone;
  const auto C = ConnectMode::ClientServer;
  const auto B = ConnectMode::ServerBased;
  // Every expected bar has ten captions in the order ESC, F1 to F8, F12; a key with no action
  // keeps its label followed by an empty caption.
  const Row rows[] = {
      {"stand-alone, own named row: copy, save, restore, delete", S, 0, true, named(), 0, false,
       {"ESC:ｷｬﾝｾﾙ", "F1:ヘルプ", "F2:コピー", "F3:", "F4:", "F5:ﾃﾞｰﾀ削除", "F6:保存", "F7:復元", "F8:印刷", "F12:選択"}},
      {"stand-alone, own blank row: create only", S, 0, true, blank(), 0, false,
       {"ESC:ｷｬﾝｾﾙ", "F1:ヘルプ", "F2:", "F3:新規作成", "F4:", "F5:", "F6:", "F7:復元", "F8:印刷", "F12:選択"}},
      {"stand-alone, blank row in paste mode keeps paste", S, 0, true, blank(), 0, true,
       {"ESC:ｷｬﾝｾﾙ", "F1:ヘルプ", "F2:貼り付け", "F3:新規作成", "F4:", "F5:", "F6:", "F7:復元", "F8:印刷", "F12:選択"}},
      {"stand-alone, consolidated parent adds a member", S, 0, true, consolidated, 0, false,
       {"ESC:ｷｬﾝｾﾙ", "F1:ヘルプ", "F2:コピー", "F3:分散追加", "F4:", "F5:ﾃﾞｰﾀ削除", "F6:保存", "F7:復元", "F8:印刷", "F12:選択"}},
      {"stand-alone, shared row stored on the server without auto-sync", S, 0, true, named(1, 0), 0, false,
       {"ESC:ｷｬﾝｾﾙ", "F1:ヘルプ", "F2:", "F3:", "F4:割当解除", "F5:", "F6:保存", "F7:", "F8:印刷", "F12:"}},
      {"stand-alone, fetched blank area: create and unassign", S, 0, true, fetchedBlankArea, 0, false,
       {"ESC:ｷｬﾝｾﾙ", "F1:ヘルプ", "F2:コピー", "F3:新規作成", "F4:割当解除", "F5:", "F6:保存", "F7:復元", "F8:印刷", "F12:選択"}},
      {"a member of a consolidated parent may be deleted", S, 0, true, child, 0, false,
       {"ESC:ｷｬﾝｾﾙ", "F1:ヘルプ", "F2:コピー", "F3:", "F4:", "F5:ﾃﾞｰﾀ削除", "F6:保存", "F7:復元", "F8:印刷", "F12:選択"}},
      {"a damaged row cannot be chosen", S, 0, true, damaged, 0, false,
       {"ESC:ｷｬﾝｾﾙ", "F1:ヘルプ", "F2:", "F3:", "F4:", "F5:ﾃﾞｰﾀ削除", "F6:", "F7:復元", "F8:印刷", "F12:"}},
      {"client/server, named row: take out, add area", C, 0, true, named(), 0, false,
       {"ESC:ｷｬﾝｾﾙ", "F1:ヘルプ", "F2:コピー", "F3:持ち出し", "F4:領域追加", "F5:ﾃﾞｰﾀ削除", "F6:保存", "F7:復元", "F8:印刷", "F12:選択"}},
      {"server-based, named row: no take-out", B, 0, true, named(), 0, false,
       {"ESC:ｷｬﾝｾﾙ", "F1:ヘルプ", "F2:コピー", "F3:", "F4:領域追加", "F5:ﾃﾞｰﾀ削除", "F6:保存", "F7:復元", "F8:印刷", "F12:選択"}},
      {"no row: only help, print and choose", S, 0, false, blank(), 0, false,
       {"ESC:ｷｬﾝｾﾙ", "F1:ヘルプ", "F2:", "F3:", "F4:", "F5:", "F6:", "F7:", "F8:印刷", "F12:選択"}},
      {"type 2: no create", S, 2, true, blank(), 0, false,
       {"ESC:ｷｬﾝｾﾙ", "F1:ヘルプ", "F2:", "F3:", "F4:", "F5:", "F6:", "F7:復元", "F8:印刷", "F12:選択"}},
      {"type 3: every maintenance key blank", S, 3, true, named(), 0, false,
       {"ESC:ｷｬﾝｾﾙ", "F1:", "F2:", "F3:", "F4:", "F5:", "F6:", "F7:", "F8:", "F12:選択"}},
      {"type 4: delete and unassign stay", S, 4, true, named(), 0, false,
       {"ESC:ｷｬﾝｾﾙ", "F1:", "F2:", "F3:", "F4:", "F5:ﾃﾞｰﾀ削除", "F6:", "F7:", "F8:", "F12:選択"}},
      {"type 5: only ESC and F12", S, 5, true, named(), 0, false,
       {"ESC:ｷｬﾝｾﾙ", "F1:", "F2:", "F3:", "F4:", "F5:", "F6:", "F7:", "F8:", "F12:選択"}},
      {"launch mode 2: no create, unassign, save or restore", S, 0, true, named(), 2, false,
       {"ESC:ｷｬﾝｾﾙ", "F1:ヘルプ", "F2:コピー", "F3:", "F4:", "F5:ﾃﾞｰﾀ削除", "F6:", "F7:", "F8:印刷", "F12:選択"}},
      {"launch mode 3: a consolidated parent adds no member", S, 0, true, consolidated, 3, false,
       {"ESC:ｷｬﾝｾﾙ", "F1:ヘルプ", "F2:コピー", "F3:", "F4:", "F5:ﾃﾞｰﾀ削除", "F6:保存", "F7:復元", "F8:印刷", "F12:選択"}},
  };
  // SCOPED_TRACE adds the case name to any failure in this iteration.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SentakuKeyInput in;
    in.mode = row.mode;
    in.syoriType = row.type;
    in.hasRow = row.hasRow;
    in.row = row.row;
    in.launchMode = row.launch;
    in.pasteMode = row.paste;
    EXPECT_EQ(bar(SentakuKeyCaptions(in)), row.captions);
  }
}

// Both auto-sync inputs get the same value in each case; the table shows that with auto-sync on,
// neither fetch nor store is enabled.
TEST(SentakuKeyCaptions, SharedButtonsFollowTheRowAndAutoSync) {
  struct Row {
    const char* name;
    SentakuKeyRow row;
    bool autoSync;
    bool fetch;
    bool store;
  };
  const Row rows[] = {
      {"own blank row: fetch into it", blank(), false, true, false},
      {"own named row: neither", named(), false, false, false},
      {"shared row stored on the server: fetch", named(1, 0), false, true, false},
      {"fetched shared row: store", named(1, 1), false, false, true},
      {"auto-sync on: neither", named(1, 0), true, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SentakuKeyInput in;
    in.hasRow = true;
    in.row = row.row;
    in.autoSyncChecked = row.autoSync;
    in.sharedAutoSync = row.autoSync;
    const SentakuKeyState s = SentakuKeyCaptions(in);
    EXPECT_EQ(s.fetchEnabled, row.fetch);
    EXPECT_EQ(s.storeEnabled, row.store);
  }
}

// Even with a named row present, a disabled grid makes choose, print and copy unavailable.
TEST(SentakuKeyCaptions, DisabledGridLeavesNoRowAndNoChoice) {
  SentakuKeyInput in;
  in.hasRow = true;
  in.row = named();
  in.gridEnabled = false;
  const SentakuKeyState s = SentakuKeyCaptions(in);
  EXPECT_FALSE(s.available(SentakuKey::F12));
  EXPECT_FALSE(s.available(SentakuKey::F8));
  EXPECT_FALSE(s.available(SentakuKey::F2));
}

}  // namespace
}  // namespace zr
