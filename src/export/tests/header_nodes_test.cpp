/*
 * Tests the SYSTEM and BASIC header elements that an export job writes. Each test builds a
 * JobTestEnv and sets fields on a THojinZeiGenkaDataExport. It then calls SetSystemNode and
 * SetBasicNode, in that order, on one TXmlSaveDoc and reads the saved file back as a one-line
 * outline. The tests cover registry values, escaping and encoding, defaults when nothing is set,
 * the BASIC branches chosen by business prefix and function number, and the error raised for a
 * prefix with no branch.
 */
#include <string>

#include <gtest/gtest.h>

#include "export/data_export_error.h"
#include "export/hojin_zei_genka_data_export.h"
#include "export/xml_save_doc.h"
#include "job_test_env.h"
#include "xml_read_back.h"

namespace zr {
namespace {

using testing::JobTestEnv;
using testing::outline;
using testing::readXmlFile;

// Registry text read by the job: its Product and Version values come out as PROGRAMNAME and
// PROGRAMVER, while CONNECTEDPROGRAMVER is fixed and does not come from it.
constexpr char kRegistry[] = "[SOFTWARE\\Quosbex\\Lumina\\qxacc1400]\r\nProduct=ルミナ財務\r\nVersion=14.1.2\r\n";

// Writes SYSTEM and BASIC for the job as it stands and reads the file back.
std::string writeHeader(TComDataExport& job, const std::string& path) {
  {
    TXmlSaveDoc doc(path);
    job.SetSystemNode(doc);
    job.SetBasicNode(doc);
    doc.SaveToFile();
  }
  // A file that cannot be parsed gives a marker string, so the comparison fails with a message
  // instead of dereferencing an empty result.
  const auto root = readXmlFile(path);
  return root ? outline(*root) : std::string("(unreadable)");
}

TEST(HeaderNodesTest, HeaderOfThisProgram) {
  JobTestEnv t;
  t.writeRegistry(kRegistry);
  THojinZeiGenkaDataExport job(t.env, t.setup());
  // The ampersand must come back as &amp; and the half-width katakana must survive the Shift_JIS
  // round trip.
  job.FKomonsakiName = "株式会社A&B ﾃﾞｰﾀ";
  job.FJigyouNendoFrom = DateTime::date(2023, 4, 1);
  job.FJigyouNendoTo = DateTime::date(2024, 3, 31);
  const std::string path = t.dir.file("header.xml");

  EXPECT_EQ(writeHeader(job, path),
            "REPORT{SYSTEM{GYOUMUPREFIX=\"HJ19\" VERSION=\"1\" FUNCTIONID=\"1\" CONNECTEDPROGRAMVER=\"14.0.0\" "
            "PROGRAMNAME=\"ルミナ財務\" PROGRAMVER=\"14.1.2\"} "
            "BASIC{KOMONSAKINAME=\"株式会社A&amp;B ﾃﾞｰﾀ\" JIGYOUNENDOFROM=\"20230401\" JIGYOUNENDOTO=\"20240331\"}}");
  // 48 bytes are the 42-byte declaration, its newline and the first five characters of the root
  // tag, checking the declared encoding and that the root starts on the next line.
  EXPECT_EQ(t.dir.read("header.xml").substr(0, 48), "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<REPO");
}

TEST(HeaderNodesTest, CallerFunctionNumberAndEmptyValues) {
  JobTestEnv t;
  // Function number 7 passed to setup shows up as FUNCTIONID.
  THojinZeiGenkaDataExport job(t.env, t.setup(7, "/tmp/c.xml"));
  const std::string path = t.dir.file("header.xml");
  // No registry entry and no data set: empty elements are still written, dates of 0 are the
  // date-time value's day 0.
  EXPECT_EQ(writeHeader(job, path),
            "REPORT{SYSTEM{GYOUMUPREFIX=\"HJ19\" VERSION=\"1\" FUNCTIONID=\"7\" CONNECTEDPROGRAMVER=\"14.0.0\" "
            "PROGRAMNAME PROGRAMVER} "
            "BASIC{KOMONSAKINAME JIGYOUNENDOFROM=\"18991230\" JIGYOUNENDOTO=\"18991230\"}}");
}

TEST(HeaderNodesTest, BasicNodeBranchesByBusinessPrefix) {
  struct Row {
    const char* name;
    std::string prefix;
    int functionId;
    int dataType;
    int taxKanni;
    int uriage;
    int syotokuSyurui;
    int hasuu;
    std::string expectedBasic;
  };
  const std::string period = "JIGYOUNENDOFROM=\"20230401\" JIGYOUNENDOTO=\"20240331\"";
  const std::string pattern =
      "PATTERN{BS{CA{Doubtful=\"A2\"} PPE{DepImp=\"B6\"} IOA{Doubtful=\"C2\" DepImp=\"D6\"}} "
      "PL{Sales=\"E3\" Cos=\"F1\" Sga=\"G1\"}}";
  // The rows pin these mappings: FHasuuSyoukyaku 0, 1, 2 and 7 give HASUU_SYOUKYAKU 1, 3, 2 and 1.
  // FDataType 1 and 2 give HOUJINKOJINKUBUN 1 and 2. FTaxKanni 1 gives KAZEIKUBUN 2 and an empty
  // SHIIREZEIGAKUKEISAN. ST14 writes AOSIROKUBUN and SYOTOKUSYURUI only for functions 1 and 3.
  const Row rows[] = {
      {"corporate prefix without PATTERN", "UG13", 1, 1, 0, 0, 0, 0, "BASIC{KOMONSAKINAME=\"K\" " + period + "}"},
      {"HJ21 carries PATTERN", "HJ21", 1, 1, 0, 0, 0, 0, "BASIC{KOMONSAKINAME=\"K\" " + period + " " + pattern + "}"},
      {"RC25 carries PATTERN", "RC25", 1, 1, 0, 0, 0, 0, "BASIC{KOMONSAKINAME=\"K\" " + period + " " + pattern + "}"},
      {"SY13 corporate, general tax", "SY13", 1, 1, 0, 0, 0, 0,
       "BASIC{KOMONSAKINAME=\"K\" " + period +
           " HOUJINKOJINKUBUN=\"1\" KAZEIKUBUN=\"1\" KEIKASHOCHIKAZEISHISAN=\"2\" URIAGEZEIGAKUKEISAN=\"1\" "
           "SHIIREZEIGAKUKEISAN=\"1\"}"},
      {"SY26 individual, sales computation", "SY26", 1, 2, 0, 1, 0, 0,
       "BASIC{KOMONSAKINAME=\"K\" " + period +
           " HOUJINKOJINKUBUN=\"2\" KAZEIKUBUN=\"1\" KEIKASHOCHIKAZEISHISAN=\"1\" URIAGEZEIGAKUKEISAN=\"2\" "
           "SHIIREZEIGAKUKEISAN=\"2\"}"},
      {"SY31 simplified tax leaves SHIIREZEIGAKUKEISAN empty", "SY31", 1, 1, 1, 1, 0, 0,
       "BASIC{KOMONSAKINAME=\"K\" " + period +
           " HOUJINKOJINKUBUN=\"1\" KAZEIKUBUN=\"2\" KEIKASHOCHIKAZEISHISAN=\"1\" URIAGEZEIGAKUKEISAN=\"2\" "
           "SHIIREZEIGAKUKEISAN}"},
      {"ST14 function 1", "ST14", 1, 2, 0, 0, 3, 0,
       "BASIC{KOMONSAKINAME=\"K\" AOSIROKUBUN=\"1\" " + period + " SYOTOKUSYURUI=\"3\"}"},
      {"ST14 function 3", "ST14", 3, 2, 0, 0, 4, 0,
       "BASIC{KOMONSAKINAME=\"K\" AOSIROKUBUN=\"1\" " + period + " SYOTOKUSYURUI=\"4\"}"},
      {"ST14 function 2, truncate", "ST14", 2, 2, 0, 0, 0, 0,
       "BASIC{KOMONSAKINAME=\"K\" " + period + " HASUU_SYOUKYAKU=\"1\"}"},
      {"ST14 function 4, round half up", "ST14", 4, 2, 0, 0, 0, 1,
       "BASIC{KOMONSAKINAME=\"K\" " + period + " HASUU_SYOUKYAKU=\"3\"}"},
      {"ST14 function 2, round up", "ST14", 2, 2, 0, 0, 0, 2,
       "BASIC{KOMONSAKINAME=\"K\" " + period + " HASUU_SYOUKYAKU=\"2\"}"},
      {"ST14 function 2, unknown rounding", "ST14", 2, 2, 0, 0, 0, 7,
       "BASIC{KOMONSAKINAME=\"K\" " + period + " HASUU_SYOUKYAKU=\"1\"}"},
      {"HJ19 ignores the function number", "HJ19", 4, 1, 0, 0, 0, 0, "BASIC{KOMONSAKINAME=\"K\" " + period + "}"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh environment per row keeps files and registry text from carrying over between rows.
    JobTestEnv t;
    THojinZeiGenkaDataExport job(t.env, t.setup());
    job.FGyoumuPrefix = row.prefix;
    job.FFunctionId = row.functionId;
    job.FKomonsakiName = std::string("K");  // (a literal assignment trips a false -Wrestrict of g++ 12 at -O3)
    job.FJigyouNendoFrom = DateTime::date(2023, 4, 1);
    job.FJigyouNendoTo = DateTime::date(2024, 3, 31);
    job.FDataType = row.dataType;
    job.FTaxKanni = row.taxKanni;
    job.FUriageZeigakuKeisan = row.uriage;
    job.FSyotokuSyurui = row.syotokuSyurui;
    job.FHasuuSyoukyaku = row.hasuu;
    const std::string path = t.dir.file("h.xml");
    {
      TXmlSaveDoc doc(path);
      job.SetSystemNode(doc);
      job.SetBasicNode(doc);
      doc.SaveToFile();
    }
    const auto root = readXmlFile(path);
    ASSERT_TRUE(root.has_value());
    // SYSTEM is written first, so BASIC is the second child of the root.
    ASSERT_EQ(root->children.size(), 2u);
    EXPECT_EQ(outline(root->children[1]), row.expectedBasic);
  }
}

TEST(HeaderNodesTest, PrefixWithoutBranchRaisesCode256AndNothingIsSaved) {
  struct Row {
    const char* name;
    std::string prefix;
    int functionId;
  };
  // Function 5 of ST14, an unknown prefix and a lower-case known prefix each reach no branch.
  const Row rows[] = {
      {"ST14 with function 5", "ST14", 5},
      {"unknown prefix", "XX99", 1},
      {"prefixes compare case-sensitively", "hj19", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    JobTestEnv t;
    THojinZeiGenkaDataExport job(t.env, t.setup());
    job.FGyoumuPrefix = row.prefix;
    job.FFunctionId = row.functionId;
    {
      TXmlSaveDoc doc(t.dir.file("x.xml"));
      job.SetSystemNode(doc);
      try {
        job.SetBasicNode(doc);
        // Reached only if SetBasicNode returns normally, so a missing exception fails the row.
        FAIL() << "no error";
      } catch (const EDataExportError& e) {
        EXPECT_EQ(std::string(e.what()), "業務Prefixが条件に加えられていません。");
        EXPECT_EQ(e.Detail, "SetBasicNode(BASICﾉｰﾄﾞを作成)");
        EXPECT_EQ(e.Code, 256);
      }
    }
    // The document went out of scope without SaveToFile, and the file reads as empty: a failed
    // header leaves nothing behind.
    EXPECT_EQ(t.dir.read("x.xml"), "");
  }
}

}  // namespace
}  // namespace zr
