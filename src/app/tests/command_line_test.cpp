/*
 * Checks ParseCommandLine against a table of argument lists. The single argument is cut at commas
 * into window, message, parameter and file. Numbers may be decimal or hexadecimal with a $ prefix
 * and must fit in 32 bits. The first refused field is reported by its position, counted from 1,
 * and 0 means no field was refused.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(CommandLine, CutsTheOneArgumentIntoFourFields) {
  using S = CommandLine::Status;
  struct Row {
    const char* name;
    std::vector<std::string> args;
    S status;
    CallerFields fields;
    int badField;
  };
  // Missing fields give 0 or an empty file instead of an error, and a fifth comma piece is dropped
  // rather than joined to the file. $FFFFFFFF comes back as -1, but 4294967296 in decimal and
  // $100000000 both go past 32 bits and are refused.
  const Row rows[] = {
      {"no argument", {}, S::NoArgument, {}, 0},
      {"four fields", {"123,1025,7,/home/u/a.xml"}, S::OneArgument, {123, 1025, 7, "/home/u/a.xml"}, 0},
      {"hexadecimal fields", {"$7B,$401,$A,f"}, S::OneArgument, {123, 1025, 10, "f"}, 0},
      {"missing fields are empty", {"123,1025"}, S::OneArgument, {123, 1025, 0, ""}, 0},
      {"a fifth piece is not part of the file", {"1,2,3,a.xml,b"}, S::OneArgument, {1, 2, 3, "a.xml"}, 0},
      {"two arguments", {"/home/my", "file.xml"}, S::WrongCount, {}, 0},
      {"window that is not an integer", {"abc,1,2,x"}, S::BadField, {}, 1},
      {"message number with a blank", {"1, 2,3,x"}, S::BadField, {}, 2},
      {"function number not hexadecimal", {"1,2,$G,x"}, S::BadField, {}, 3},
      {"a 32-bit hexadecimal pattern is its signed value", {"$FFFFFFFF,2,3,x"}, S::OneArgument, {-1, 2, 3, "x"}, 0},
      {"a decimal number beyond 32 bits is refused", {"1,4294967296,3,x"}, S::BadField, {}, 2},
      {"a hexadecimal number beyond 32 bits is refused", {"1,2,$100000000,x"}, S::BadField, {}, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const CommandLine cl = ParseCommandLine(row.args);
    EXPECT_EQ(cl.status, row.status);
    EXPECT_EQ(cl.badField, row.badField);
    // Fields are compared only when the argument was accepted; for a refusal only the status and
    // the bad field position count.
    if (row.status == S::OneArgument) {
      EXPECT_EQ(cl.fields.CallerWnd, row.fields.CallerWnd);
      EXPECT_EQ(cl.fields.CallerMsg, row.fields.CallerMsg);
      EXPECT_EQ(cl.fields.CallerParam, row.fields.CallerParam);
      EXPECT_EQ(cl.fields.CallerFile, row.fields.CallerFile);
    }
  }
}

}  // namespace
}  // namespace zr
