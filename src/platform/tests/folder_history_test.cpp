/*
 * Tests FolderHistory, a list of recently chosen folders kept in one section of an INI file as
 * HIST0, HIST1 and so on. read returns them newest first, skipping empty values and a folder
 * already listed. add puts a folder in front, drops other spellings of it and keeps at most
 * kMaxEntries. Other sections stay as they were. add returns false rather than write through a
 * symbolic link or into a missing folder.
 */
#include "platform/folder_history.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "testsupport/temp_dir.h"

namespace zr {
namespace {

using testing::TempDir;
using Folders = std::vector<std::string>;

TEST(FolderHistory, ReadsNewestFirstSkippingEmptyAndRepeatedEntries) {
  TempDir dir;
  dir.write("history.ini",
            "[Other]\r\nHIST0=/elsewhere\r\n"
            "[DataBackFolder]\r\nHIST1=/mnt/usb/\r\nHIST0=/home/a/backup\r\nHIST2=\r\nHIST3=/mnt/usb\r\n"
            "HIST4=/srv/b\r\n");
  const FolderHistory history(FolderHistory::PathIn(dir.path()), kDataBackFolderSection);
  // Order follows the HIST number, not the line order: HIST0 comes before HIST1 though written
  // after it. HIST2 is empty and HIST3 differs from HIST1 only by its trailing separator, so both
  // are skipped.
  EXPECT_EQ(history.read(), (Folders{"/home/a/backup", "/mnt/usb/", "/srv/b"}));
  // A missing file reads as an empty list.
  EXPECT_EQ(FolderHistory(dir.file("missing.ini"), kDataBackFolderSection).read(), Folders{});
}

TEST(FolderHistory, AddPutsTheFolderInFrontOnceAndKeepsTheCap) {
  TempDir dir;
  dir.write("history.ini", "[Other]\r\nHIST0=/elsewhere\r\n");
  const FolderHistory history(dir.file("history.ini"), kDataBackFolderSection);
  // Twelve adds with a cap of ten push out /f0 and /f1, leaving /f11 first and /f2 last.
  for (int i = 0; i < FolderHistory::kMaxEntries + 2; ++i)
    ASSERT_TRUE(history.add("/f" + std::to_string(i)));
  Folders list = history.read();
  ASSERT_EQ(list.size(), static_cast<std::size_t>(FolderHistory::kMaxEntries));
  EXPECT_EQ(list.front(), "/f11");
  EXPECT_EQ(list.back(), "/f2");

  // Choosing an older folder again moves it to the front, written as chosen now.
  ASSERT_TRUE(history.add("/f5/"));
  list = history.read();
  EXPECT_EQ(list.size(), static_cast<std::size_t>(FolderHistory::kMaxEntries));
  EXPECT_EQ(list[0], "/f5/");
  EXPECT_EQ(list[1], "/f11");
  EXPECT_EQ(std::count(list.begin(), list.end(), "/f5"), 0);
  EXPECT_NE(dir.read("history.ini").find("HIST0=/f5/\r\n"), std::string::npos);
  // Another dialog's section stays.
  EXPECT_EQ(FolderHistory(dir.file("history.ini"), "Other").read(), Folders{"/elsewhere"});
}

TEST(FolderHistory, AFileThatCannotBeWrittenFailsAndIsNotWrittenThrough) {
  TempDir dir;
  dir.write("real.ini", "[DataBackFolder]\r\nHIST0=/a\r\n");
  // history.ini becomes a symbolic link to real.ini, which the failed add must leave byte for byte
  // as it was.
  ASSERT_EQ(::symlink(dir.file("real.ini").c_str(), dir.file("history.ini").c_str()), 0);
  const FolderHistory linked(dir.file("history.ini"), kDataBackFolderSection);
  EXPECT_FALSE(linked.add("/b"));
  EXPECT_EQ(dir.read("real.ini"), "[DataBackFolder]\r\nHIST0=/a\r\n");
  EXPECT_FALSE(FolderHistory(dir.file("no/such/history.ini"), kDataBackFolderSection).add("/b"));
}

}  // namespace
}  // namespace zr
