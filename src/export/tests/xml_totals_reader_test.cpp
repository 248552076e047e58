/*
 * Checks that the totals read back from a written file equal those gathered while writing it.
 * writeFile fills three schedules from one asset row through the section fill functions, adding
 * each row's values to RegisterTotals before writing them with TXmlSaveDoc. XmlTotalsReader is
 * then fed the file in pieces of many sizes, or reads it from a descriptor through ReadBackTotals.
 * Altered copies of the file must be refused with a message that contains a given part.
 */
#include "export/xml_totals_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/genka_rows.h"
#include "export/item_ids.h"
#include "export/xml_save_doc.h"
#include "genka_test_context.h"
#include "testsupport/temp_dir.h"

namespace zr {
namespace {

// A file of three schedules written as the export writes it, with the totals taken from its
// rows as they were written.
struct WrittenFile {
  std::string bytes;
  RegisterTotals totals;
};

// One asset row fills every detail row, so all rows of a section carry equal values. Each fill
// overwrites values, addRow sees them before the row is written, and item j is written with
// values[j].
WrittenFile writeFile(const testing::TempDir& dir) {
  const GenkaContext ctx = testing::fiscal2023();
  KsSisanRow a;
  a.KNAME = "器具&備品";
  a.MEISYOU = "複合機<A>";
  a.SYUTODATE = DateTime::date(2015, 6, 1);
  a.SYOUKIKANSTR = 1;
  a.SYOUKIKANEND = 12;
  a.TAIYOUYY = 10;
  a.SYUTOKIN = Currency::fromYen(2000000);
  a.MATUMISYOUKIN = Currency::fromYen(-1100000);
  a.SYOUKINKEI = Currency::fromYen(300000);
  a.KISOKIN = Currency::fromYen(1400000);
  a.SYOURITU = 0.2;
  a.ZANKAHOSYOUGAKU = Currency::fromYen(100000);

  WrittenFile written;
  const std::string path = dir.file("read-back.xml");
  TXmlSaveDoc doc(path);
  const XmlNode root = doc.CreateRootNode("REPORT", "");
  doc.AddTextNode(doc.AddNode(root, "SYSTEM"), "GYOUMUPREFIX", "HJ19");
  const XmlNode data = doc.AddNode(root, kDataNodeName);
  std::vector<std::string> values;
  struct Section {
    int section;
    void (*fill)(const KsSisanRow&, const GenkaContext&, std::vector<std::string>&);
    int rows;
  };
  for (const Section& s : {Section{kSectionTeigaku, fillTeigakuRow, 2}, Section{kSectionLease, fillLeaseRow, 1},
                           Section{kSectionIkkatu, fillIkkatuRow, 3}}) {
    const XmlNode section = doc.AddNode(data, GetSectionName(s.section));
    for (int line = 1; line <= s.rows; ++line) {
      s.fill(a, ctx, values);
      written.totals.addRow(s.section, values);
      const XmlNode row =
          doc.AddNode(section, GetRowName(s.section, kRowKindDetail), kLineAttribute, std::to_string(line));
      const auto items = SectionItems(s.section);
      for (std::size_t j = 0; j < items.size(); ++j) doc.AddTextNode(row, items[j], values[j]);
    }
    std::vector<std::string> closing;
    std::span<const char* const> closingItems;
    // The lease and lump-sum sections end with a closing row that also enters the totals; the
    // straight-line section has none, hence the continue.
    if (s.section == kSectionLease) {
      // Two empty values, one for each of the two lease items.
      closing = {"", ""};
      static constexpr const char* kLeaseOther[] = {kLeaseBikouUp, kLeaseBikouDw};
      closingItems = kLeaseOther;
    } else if (s.section == kSectionIkkatu) {
      closing = ikkatuToukiValues(Currency::fromYen(4200000), 0);
      closingItems = kIkkatuToukiItems;
    } else {
      continue;
    }
    written.totals.addClosingRow(s.section, closing);
    const XmlNode row = doc.AddNode(section, GetRowName(s.section, kRowKindClosing));
    for (std::size_t j = 0; j < closingItems.size(); ++j) doc.AddTextNode(row, closingItems[j], closing[j]);
  }
  doc.SaveToFile();
  written.bytes = dir.read("read-back.xml");
  return written;
}

// Feeds consecutive slices of piece bytes, the last one possibly shorter; piece must be nonzero or
// the loop never advances.
RegisterTotals readInPieces(const std::string& bytes, std::size_t piece) {
  XmlTotalsReader reader;
  for (std::size_t at = 0; at < bytes.size(); at += piece) reader.feed(std::string_view(bytes).substr(at, piece));
  return reader.finish();
}

TEST(XmlTotalsReaderTest, ReadsBackWhatWasWrittenInPiecesOfAnySize) {
  testing::TempDir dir;
  const WrittenFile written = writeFile(dir);
  // Three lump-sum detail rows plus the closing row make 4.
  EXPECT_EQ(written.totals.schedule(kSectionIkkatu).rows, 4u);
  EXPECT_EQ(written.totals.schedule(kSectionTeigaku).total(TotalKind::BookValue), -2200000);
  // A piece of one byte splits every tag and every multi-byte character, while the last size hands
  // over the whole file at once.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{64},
                                  std::size_t{4096}, written.bytes.size()}) {
    SCOPED_TRACE(piece);
    EXPECT_EQ(readInPieces(written.bytes, piece), written.totals);
  }

  // From the file itself, through its descriptor.
  const int fd = ::open(dir.file("read-back.xml").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(ReadBackTotals(fd), written.totals);
  ::close(fd);
}

// Replaces the first occurrence only; a missing from records a test failure and returns the text
// unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(XmlTotalsReaderTest, RefusesAFileOfAnotherShape) {
  testing::TempDir dir;
  const std::string good = writeFile(dir).bytes;
  // The element of `name` with everything in it.
  auto element = [&good](const std::string& name) {
    // This finds the first start tag written without attributes, so name must occur in that form.
    // The 3 covers "</" and ">".
    const std::size_t begin = good.find("<" + name + ">");
    const std::size_t end = good.find("</" + name + ">") + name.size() + 3;
    return good.substr(begin, end - begin);
  };
  // The straight-line section is moved from before HJK160419 to after it, so the sections come out
  // of order.
  std::string straightLineLast = replaced(good, element("HJK160119"), "");
  straightLineLast = replaced(straightLineLast, "</HJK160419>", "</HJK160419>" + element("HJK160119"));
  struct Row {
    const char* name;
    std::string bytes;
    const char* says;  // part of the message
  };
  // Cutting at rfind("</DATA>") + 3 keeps "</D", which ends the input inside a tag; the plain cut
  // ends it with DATA still open.
  const Row rows[] = {
      {"cut short", good.substr(0, good.rfind("</DATA>")), "閉じられていません"},
      {"cut inside a tag", good.substr(0, good.rfind("</DATA>") + 3), "途中で終わっています"},
      {"an item missing", replaced(good, "<TEIGAKU_MEISAI_19_0200/>", ""), "<TEIGAKU_MEISAI_19_0300> です"},
      {"items swapped", replaced(good, "<TEIGAKU_MEISAI_19_0800/><TEIGAKU_MEISAI_19_0900>",
                                 "<TEIGAKU_MEISAI_19_0900/><TEIGAKU_MEISAI_19_0800>"),
       "<TEIGAKU_MEISAI_19_0900> です"},
      {"an item too many", replaced(good, "<TEIGAKU_MEISAI_19_4700/>", "<TEIGAKU_MEISAI_19_4700/><X/>"), "<X> です"},
      {"not an amount", replaced(good, ">2000000<", ">2,000,000<"), "金額でない値"},
      {"an end tag of another element", replaced(good, "</HJK160419>", "</HJK160119>"), "合いません"},
      {"an unknown section", replaced(good, "HJK160419>", "HJK169999>"), "不明な要素"},
      {"sections out of order", straightLineLast, "順序が違います"},
      {"the lump sum without its totals row", replaced(good, element("IKKATU_TOUKI"), ""), "<IKKATU_TOUKI> がありません"},
      {"a row of another section", replaced(good, "<LEASE_MEISAI ", "<TEIGAKU_MEISAI_19 "), "不明な行"},
      {"text between rows", replaced(good, "</LEASE_OTHER>", "</LEASE_OTHER>123"), "要素の外に文字"},
      {"a second DATA node", replaced(good, "</DATA>", "</DATA><DATA/>"), "DATA 要素が二つ"},
      {"no DATA node", replaced(replaced(good, "<DATA>", "<DATB>"), "</DATA>", "</DATB>"), "DATA 要素がありません"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      // Pieces of 1000 bytes are used, and the message is matched by the part the row names.
      readInPieces(row.bytes, 1000);
      ADD_FAILURE() << "read without error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(row.says), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace zr
