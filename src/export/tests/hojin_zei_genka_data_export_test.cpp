/*
 * Tests how THojinZeiGenkaDataExport::WriteDataNode handles the loader that its factory lambda
 * creates. TestMaker returns a fixed status and adds an empty DATA node only when that status is
 * kMakeDataWritten. It can throw, and its destructor sets a bool that the test owns. The tests
 * check four things: each status either passes or becomes an EDataExportError with a set message
 * and Code, the loader is destroyed whether it returns or throws, and a job built without a
 * factory raises std::logic_error.
 */
#include "export/hojin_zei_genka_data_export.h"

#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "export/data_export_error.h"
#include "export/xml_save_doc.h"
#include "job_test_env.h"
#include "xml_read_back.h"

namespace zr {
namespace {

using testing::JobTestEnv;

// A loader that writes an empty DATA node, returns a fixed status and notes when it is freed.
class TestMaker final : public IDataMaker {
 public:
  // m_freed is a reference, so the caller's bool must outlive the maker; each test declares it
  // before the job.
  TestMaker(int status, bool& freed, bool throws) : m_status(status), m_freed(freed), m_throws(throws) {}
  ~TestMaker() override { m_freed = true; }
  int MakeData(TXmlSaveDoc& doc) override {
    // The throw happens before the document is touched, so the second test sees only the
    // destruction of the loader and not a half-written node.
    if (m_throws) throw std::runtime_error("reading failed");
    // The first row expects DATA in the saved file for status 1, which holds only while 1 is
    // kMakeDataWritten.
    if (m_status == kMakeDataWritten) doc.AddNode(nullptr, "DATA");
    return m_status;
  }

 private:
  int m_status;
  bool& m_freed;
  bool m_throws;
};

TEST(HojinZeiGenkaDataExportTest, LoaderStatusBecomesAnExportError) {
  struct Row {
    const char* name;
    int status;
    bool raises;
    std::string message;
    int code;
  };
  // Every raising row expects an empty Detail; only the message and the numeric Code vary per
  // status.
  const Row rows[] = {
      {"status 1 passes", 1, false, "", 0},
      {"status 3: no assets, code 16", 3, true, "対象の減価償却資産が登録されていません。", 16},
      {"status 5: account totals, code 1", 5, true, "科目の集計処理に失敗しました。", 1},
      {"status 6: empty print name, code 2", 6, true, "決算書項目で空の印刷名称が存在します。", 2},
      {"status 16: reading failed, code 7", 16, true, "減価償却資産の取得に失敗しました。", 7},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    JobTestEnv t;
    bool freed = false;
    THojinZeiGenkaDataExport job(t.env, t.setup(), [&] { return std::make_unique<TestMaker>(row.status, freed, false); });
    const std::string path = t.dir.file("out.xml");
    TXmlSaveDoc doc(path);
    job.SetSystemNode(doc);
    job.SetBasicNode(doc);
    try {
      job.WriteDataNode(doc);
      // Reaching this line means nothing was thrown, which fails every row marked as raising.
      EXPECT_FALSE(row.raises);
      // The document is saved and parsed back with readXmlFile, so the check sees DATA in the
      // written file rather than in memory.
      doc.SaveToFile();
      const auto root = testing::readXmlFile(path);
      ASSERT_TRUE(root.has_value());
      EXPECT_NE(testing::child(*root, "DATA"), nullptr);
    } catch (const EDataExportError& e) {
      EXPECT_TRUE(row.raises);
      EXPECT_EQ(std::string(e.what()), row.message);
      EXPECT_EQ(e.Detail, "");
      EXPECT_EQ(e.Code, row.code);
    }
    // freed is read while job is still alive, so this passes only if WriteDataNode itself releases
    // the maker on both the normal and the error path.
    EXPECT_TRUE(freed);
  }
}

TEST(HojinZeiGenkaDataExportTest, LoaderIsFreedWhenItThrows) {
  JobTestEnv t;
  bool freed = false;
  THojinZeiGenkaDataExport job(t.env, t.setup(), [&] { return std::make_unique<TestMaker>(1, freed, true); });
  TXmlSaveDoc doc(t.dir.file("out.xml"));
  job.SetSystemNode(doc);
  // The runtime_error from MakeData must come out unchanged, not converted to EDataExportError.
  EXPECT_THROW(job.WriteDataNode(doc), std::runtime_error);
  EXPECT_TRUE(freed);
}

TEST(HojinZeiGenkaDataExportTest, JobWithoutLoaderIsAProgrammingError) {
  JobTestEnv t;
  // The two-argument constructor supplies no loader factory, so WriteDataNode has nothing to
  // create and must raise logic_error.
  THojinZeiGenkaDataExport job(t.env, t.setup());
  TXmlSaveDoc doc(t.dir.file("out.xml"));
  job.SetSystemNode(doc);
  EXPECT_THROW(job.WriteDataNode(doc), std::logic_error);
}

}  // namespace
}  // namespace zr
