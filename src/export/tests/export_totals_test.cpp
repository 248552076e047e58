// The totals of the export on real user databases: taken while the file is written, the same
// without a file (RunTotals), read back from the written file before it is saved, and a writer
// fault that the read-back catches.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/data_export_error.h"
#include "export/export_run.h"
#include "export/item_ids.h"
#include "export/schedule_totals.h"
#include "export/xml_totals_reader.h"
#include "genka_register_fixture.h"
#include "testsupport/known_register.h"

namespace zr {
namespace {

using testing::GenkaRegisterTest;

RegisterTotals readBack(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } const closer{fd};
  return ReadBackTotals(fd);
}

class ExportTotalsTest : public GenkaRegisterTest {
 protected:
  void addKnownRegister() {
    openRegister();
    for (const std::string& sql : testing::KnownRegisterSql("2023-04-01", "2024-03-31")) execute(sql);
  }
};

TEST_F(ExportTotalsTest, TheKnownRegisterGivesItsTotalsWrittenCheckedAndReadBack) {
  addKnownRegister();
  const auto exported = job();
  ASSERT_EQ(RunExport(*exported, m_ui, nullptr), ExportOutcome::Created);
  EXPECT_TRUE(m_ui.lines().empty());
  ASSERT_NE(exported->LastTotals(), nullptr);
  EXPECT_EQ(TotalsTableLines(*exported->LastTotals()), testing::KnownRegisterTable());
  EXPECT_EQ(readBack(exportFile()), *exported->LastTotals()) << "every amount item, asset and row";

  // The check reads and totals the same, and writes nothing.
  std::filesystem::remove(exportFile());
  const auto checked = job();
  ASSERT_EQ(RunTotals(*checked, m_ui, nullptr), ExportOutcome::Created);
  EXPECT_TRUE(m_ui.lines().empty());
  ASSERT_NE(checked->LastTotals(), nullptr);
  EXPECT_EQ(*checked->LastTotals(), *exported->LastTotals());
  EXPECT_TRUE(exportFolderEntries().empty());
  EXPECT_FALSE(m_dm.IBTransactionDAT.isActive());
}

TEST_F(ExportTotalsTest, AWriterFaultFailsTheExportAndLeavesNoFile) {
  struct Row {
    const char* name;
    const char* before;  // the file at the target before the export; null for none
  };
  const Row rows[] = {
      {"no file before", nullptr},
      {"an earlier file", "<?xml version=\"1.0\"?><REPORT>the previous file</REPORT>\n"},
  };
  addKnownRegister();
  // One amount changed after its row was formatted and totalled: the acquisition cost of the
  // first straight-line asset, 1,000,000, is written as 1,000,001.
  m_rowHook = [](int section, std::vector<std::string>& values) {
    if (section == kSectionTeigaku && values[14] == "1000000") values[14] = "1000001";
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    m_ui.clear();
    std::filesystem::remove(exportFile());
    if (row.before != nullptr) m_job.dir.write("out/HJ19.xml", row.before);
    const auto j = job();
    EXPECT_EQ(RunExport(*j, m_ui, nullptr), ExportOutcome::Failed);
    EXPECT_EQ(m_ui.lines(),
              (std::vector<std::string>{"error: 作成した中間ファイルの合計が会計データと一致しません。\r"
                                        "「定額法」の TEIGAKU_MEISAI_19_0700（取得価額）の合計が一致しません"
                                        "（会計データ 1,450,000 円、ファイル 1,450,001 円）\r"}));
    if (row.before == nullptr) {
      EXPECT_TRUE(exportFolderEntries().empty()) << "no file, no temporary file";
    } else {
      EXPECT_EQ(m_job.dir.read("out/HJ19.xml"), row.before);
      EXPECT_EQ(exportFolderEntries(), (std::vector<std::string>{"HJ19.xml"}));
    }
    EXPECT_FALSE(m_dm.IBTransactionDAT.isActive());
  }
}

// The check without a file stops as the export does, with the same boxes.
TEST_F(ExportTotalsTest, TheCheckStopsAsTheExportDoes) {
  struct Row {
    const char* name;
    int method;
    DateTime acquired;
    ExportOutcome outcome;
    std::vector<std::string> boxes;
  };
  const Row rows[] = {
      {"no asset in the year", 5, testing::date(2023, 3, 31), ExportOutcome::Stopped,
       {"information: 対象の減価償却資産が登録されていません。\r\r"}},
      {"an asset without acquisition date", 1, DateTime(), ExportOutcome::Failed,
       {"error: 例外エラー\r取得年月が設定されていません。\r\r", "error: 減価償却資産の取得に失敗しました。\r\r"}},
  };
  openRegister();
  addAccounts();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    m_ui.clear();
    execute("DELETE FROM KS_SISAN");
    // A small-amount asset before the year is not exported; an asset without date cannot be.
    const testing::Asset asset{1, 1, 140, row.method, testing::values("事務机", row.acquired, 0, 98000, 0, 98000, 0, 0)};
    addAssets(std::span(&asset, 1));
    for (const bool check : {false, true}) {
      SCOPED_TRACE(check ? "check" : "export");
      m_ui.clear();
      const auto j = job();
      EXPECT_EQ(check ? RunTotals(*j, m_ui, nullptr) : RunExport(*j, m_ui, nullptr), row.outcome);
      EXPECT_EQ(m_ui.lines(), row.boxes);
      EXPECT_EQ(j->LastTotals() != nullptr, row.outcome == ExportOutcome::Stopped) << "totals of a register read whole";
      EXPECT_TRUE(exportFolderEntries().empty());
    }
  }
}

// Rows written into a document on this thread alone, as the reads hand them over.
class SerialRows final : public ScheduleRowSink {
 public:
  SerialRows(TXmlSaveDoc& doc, XmlNode data, int section) : m_doc(doc), m_data(data), m_section(section) {}
  void row(std::span<const std::string> values) override {
    if (m_node.isNull()) m_node = m_doc.AddNode(m_data, GetSectionName(m_section));
    const XmlNode row =
        m_doc.AddNode(m_node, GetRowName(m_section, kRowKindDetail), kLineAttribute, std::to_string(++m_line));
    const auto items = SectionItems(m_section);
    for (std::size_t j = 0; j < items.size(); ++j) m_doc.AddTextNode(row, items[j], values[j]);
  }

 private:
  TXmlSaveDoc& m_doc;
  XmlNode m_data;
  int m_section;
  XmlNode m_node;
  std::size_t m_line = 0;
};

// A register of many batches: the threads hand the rows over in order and the totals count
// every one; the file is the one a single thread writes.
TEST_F(ExportTotalsTest, ARegisterOfManyBatchesIsWrittenInOrder) {
  openRegister();
  addAccounts();
  // Straight line and declining balance mixed, in the reverse of their management numbers.
  std::vector<testing::Asset> assets;
  for (int i = 0; i < 6000; ++i) {
    KsSisanRow v = testing::values(("PC " + std::to_string(i)).c_str(), DateTime::fromDayNumber(testing::date(2008, 1, 1).dayNumber() + i % 4000), 5,
                                   100000 + i, 50000 + i, 20000, 100000, 0.2);
    assets.push_back({i + 1, 6000 - i, i % 2 == 0 ? 100 : 110, i % 3 == 0 ? 2 : 1, v});
  }
  addAssets(assets);
  const auto j = job();
  ASSERT_EQ(RunExport(*j, m_ui, nullptr), ExportOutcome::Created);
  ASSERT_NE(j->LastTotals(), nullptr);
  EXPECT_EQ(j->LastTotals()->schedule(kSectionTeigaku).assets, 4000u);
  EXPECT_EQ(j->LastTotals()->schedule(kSectionTeiritu).assets, 2000u);
  // Acquisition costs 100,000 + I for every I below 6,000.
  EXPECT_EQ(j->LastTotals()->total(TotalKind::AcquisitionCost), 6000 * 100000 + 5999 * 6000 / 2);

  const std::string serialPath = m_job.dir.file("serial.xml");
  {
    TXmlSaveDoc doc(serialPath);
    doc.CreateRootNode("REPORT", "");
    const XmlNode data = doc.AddNode(nullptr, kDataNodeName);
    THojinZeiGenka19DataMake reads(m_dm, m_info, builtInEraTable(), m_ui);
    m_dm.IBTransactionDAT.start();
    SerialRows teigaku(doc, data, kSectionTeigaku);
    reads.ReadTeigaku(&teigaku);
    SerialRows teiritu(doc, data, kSectionTeiritu);
    reads.ReadTeiritu(&teiritu);
    m_dm.IBTransactionDAT.commit();
    doc.SaveToFile();
  }
  const std::string exported = m_job.dir.read("out/HJ19.xml");
  const std::string serial = m_job.dir.read("serial.xml");
  const std::size_t at = exported.find("<DATA>");
  ASSERT_NE(at, std::string::npos);
  EXPECT_TRUE(exported.substr(at) == serial.substr(serial.find("<DATA>"))) << "the DATA node differs";
}

}  // namespace
}  // namespace zr
