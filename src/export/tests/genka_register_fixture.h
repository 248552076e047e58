// Test fixture of the loader and the export job on real user databases: a data set of the year
// 1 April 2023 to 31 March 2024 (rounding mode 2) with a user database of its own, a data module
// connected to it, and an export job that writes into the same temporary folder.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "data/acc_info.h"
#include "data/data_module.h"
#include "data/failure_log.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/schema_installer.h"
#include "data/system_def.h"
#include "export/hojin_zei_genka19_data_make.h"
#include "export/hojin_zei_genka_data_export.h"
#include "export/ks_sisan_row.h"
#include "export/xml_save_doc.h"
#include "job_test_env.h"
#include "platform/environment.h"
#include "testsupport/scripted_ui.h"
#include "testsupport/temp_database.h"
#include "xml_read_back.h"

namespace zr::testing {

inline constexpr char kRegistry[] = "[SOFTWARE\\Quosbex\\Lumina\\qxacc1400]\r\nProduct=ルミナ財務\r\nVersion=14.1.2\r\n";

inline Currency yen(std::int64_t y) { return Currency::fromYen(y); }
inline DateTime date(int y, int m, int d) { return DateTime::date(y, m, d); }

// One row of KS_SISAN: keys, method and the values the schedules read.
struct Asset {
  int rec;
  int kanri;
  int kcode;
  int method;
  KsSisanRow v;
};

inline KsSisanRow values(const char* name, DateTime acquired, int life, std::int64_t cost, std::int64_t book,
                  std::int64_t depreciation, std::int64_t base, double rate) {
  KsSisanRow v;
  v.MEISYOU = name;
  v.SYUTODATE = acquired;
  v.SYOUKIKANSTR = 1;
  v.SYOUKIKANEND = 12;
  v.TAIYOUYY = life;
  v.SYUTOKIN = yen(cost);
  v.MATUMISYOUKIN = yen(book);
  v.SYOUKINKEI = yen(depreciation);
  v.FUTUSYOUKIN = yen(depreciation);
  v.KISOKIN = yen(base);
  v.SYOURITU = rate;
  return v;
}

// A data set of the year 1 April 2023 to 31 March 2024 with its user database, a data module
// connected to it and an export job writing into the same temporary folder.
class GenkaRegisterTest : public ::testing::Test {
 protected:
  GenkaRegisterTest() {
    m_job.writeRegistry(kRegistry);
    std::filesystem::create_directories(m_job.dir.file("out"));
    m_info.KISHU = date(2023, 4, 1);
    m_info.KIMATU = date(2024, 3, 31);
    m_info.StartMonthOffset = 0;
    m_info.LastMonthOffset = 11;
    m_info.SDAI_HASUU1 = 2;
  }

  // A new user database for the data module (a test may open several one after another).
  void openRegister(SchemaVersion version = kUserSchemaCurrent) {
    m_dm.IBDatabaseDAT.detach();
    const std::string path = m_job.dir.file("qxacc" + std::to_string(++m_databases) + ".fdb");
    const SchemaResult created = createUserDatabase(path, testing::TempDatabase::params(), version);
    ASSERT_TRUE(created.ok) << created.error;
    m_dm.IBDatabaseDAT = fb::Attachment::connect(path, testing::TempDatabase::params());
    m_withFlags = version >= SchemaVersion{10, 1, 0};
  }

  void execute(const std::string& sql) {
    fb::Transaction tra(m_dm.IBDatabaseDAT, fb::TransactionKind::Consistency);
    tra.start();
    {
      fb::Statement st(tra, sql);
      st.execute();
    }
    tra.commit();
  }

  void addAccounts() {
    const std::pair<int, const char*> accounts[] = {
        {100, "建物"},         {110, "器具備品"},     {120, "ABCDEFGHIJKLMNO漢字"},
        {130, "一括償却資産"}, {140, "消耗品費"},     {150, "リース資産"},
    };
    fb::Transaction tra(m_dm.IBDatabaseDAT, fb::TransactionKind::Consistency);
    tra.start();
    {
      fb::Statement st(tra, "INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME) VALUES (:KCODE, :USERCODE, :KNAME)");
      for (const auto& [code, name] : accounts) {
        st.setInt("KCODE", code);
        st.setString("USERCODE", std::to_string(code));
        st.setString("KNAME", name);
        st.execute();
      }
    }
    tra.commit();
  }

  void addAssets(std::span<const Asset> assets) {
    std::string sql =
        "INSERT INTO KS_SISAN (REC, KANRI, KCODE, GSHOUHOU, MEISYOU, SYUTODATE, SYOUKIKANSTR, SYOUKIKANEND, "
        "TAIYOUYY, SYUTOKIN, MATUMISYOUKIN, SYOUKINKEI, FUTUSYOUKIN, WARISYOUKIN, KISOKIN, SYOURITU, "
        "SYUTOKUKAGAKUCHOSEI, KAITEISYUTOKUKAGAKU, ISINPKAITEISYUTOKUKAGAKU, KAITEISYUTOKUKAGAKU_INPUT, "
        "ZANKAHOSYOUGAKU";
    sql += m_withFlags ? ", TEIRITU250, TEIRITU200)" : ")";
    sql +=
        " VALUES (:REC, :KANRI, :KCODE, :GSHOUHOU, :MEISYOU, :SYUTODATE, :SYOUKIKANSTR, :SYOUKIKANEND, "
        ":TAIYOUYY, :SYUTOKIN, :MATUMISYOUKIN, :SYOUKINKEI, :FUTUSYOUKIN, :WARISYOUKIN, :KISOKIN, :SYOURITU, "
        ":SYUTOKUKAGAKUCHOSEI, :KAITEISYUTOKUKAGAKU, :ISINPKAITEISYUTOKUKAGAKU, :KAITEISYUTOKUKAGAKU_INPUT, "
        ":ZANKAHOSYOUGAKU";
    sql += m_withFlags ? ", :TEIRITU250, :TEIRITU200)" : ")";
    fb::Transaction tra(m_dm.IBDatabaseDAT, fb::TransactionKind::Consistency);
    tra.start();
    {
      fb::Statement st(tra, sql);
      for (const Asset& a : assets) {
        st.setInt("REC", a.rec);
        st.setInt("KANRI", a.kanri);
        st.setInt("KCODE", a.kcode);
        st.setInt("GSHOUHOU", a.method);
        st.setString("MEISYOU", a.v.MEISYOU);
        st.setDateTime("SYUTODATE", a.v.SYUTODATE);
        st.setInt("SYOUKIKANSTR", a.v.SYOUKIKANSTR);
        st.setInt("SYOUKIKANEND", a.v.SYOUKIKANEND);
        st.setInt("TAIYOUYY", a.v.TAIYOUYY);
        st.setCurrency("SYUTOKIN", a.v.SYUTOKIN);
        st.setCurrency("MATUMISYOUKIN", a.v.MATUMISYOUKIN);
        st.setCurrency("SYOUKINKEI", a.v.SYOUKINKEI);
        st.setCurrency("FUTUSYOUKIN", a.v.FUTUSYOUKIN);
        st.setCurrency("WARISYOUKIN", a.v.WARISYOUKIN);
        st.setCurrency("KISOKIN", a.v.KISOKIN);
        st.setDouble("SYOURITU", a.v.SYOURITU);
        st.setCurrency("SYUTOKUKAGAKUCHOSEI", a.v.SYUTOKUKAGAKUCHOSEI);
        st.setCurrency("KAITEISYUTOKUKAGAKU", a.v.KAITEISYUTOKUKAGAKU);
        st.setInt("ISINPKAITEISYUTOKUKAGAKU", a.v.ISINPKAITEISYUTOKUKAGAKU);
        st.setCurrency("KAITEISYUTOKUKAGAKU_INPUT", a.v.KAITEISYUTOKUKAGAKU_INPUT);
        st.setCurrency("ZANKAHOSYOUGAKU", a.v.ZANKAHOSYOUGAKU);
        if (m_withFlags) {
          st.setInt("TEIRITU250", a.v.TEIRITU250);
          st.setInt("TEIRITU200", a.v.TEIRITU200);
        }
        st.execute();
      }
    }
    tra.commit();
  }

  std::unique_ptr<THojinZeiGenka19DataMake> maker() {
    auto made = std::make_unique<THojinZeiGenka19DataMake>(m_dm, m_info, builtInEraTable(), m_ui);
    if (m_rowHook) made->setFormattedRowHook(m_rowHook);
    return made;
  }

  // The job of this program for the data set, with this register as its loader.
  std::unique_ptr<THojinZeiGenkaDataExport> job() {
    auto j = std::make_unique<THojinZeiGenkaDataExport>(m_job.env, m_job.setup(), [this] { return maker(); });
    j->FKomonsakiName = "株式会社テスト商事";
    j->FJigyouNendoFrom = m_info.KISHU;
    j->FJigyouNendoTo = m_info.KIMATU;
    j->FExportFile = exportFile();
    return j;
  }

  std::string exportFile() const { return m_job.dir.file("out/HJ19.xml"); }

  // Runs MakeData alone into a document and reads the DATA node back.
  std::optional<XmlElement> makeDataNode(int& status) {
    const std::string path = m_job.dir.file("data.xml");
    {
      TXmlSaveDoc doc(path);
      doc.CreateRootNode("REPORT", "");
      status = maker()->MakeData(doc);
      doc.SaveToFile();
    }
    const auto root = readXmlFile(path);
    if (!root) return std::nullopt;
    const XmlElement* data = child(*root, "DATA");
    if (data == nullptr) return XmlElement{};
    return *data;
  }

  // Files in the export folder other than the ones named.
  std::vector<std::string> exportFolderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(m_job.dir.file("out")))
      names.push_back(e.path().filename().string());
    return names;
  }

  testing::JobTestEnv m_job;
  LibraryState m_state;
  testing::ScriptedUi m_ui;
  FixedClock m_clock{date(2024, 5, 10)};
  FailureLog m_log{m_state, m_ui, m_job.env, m_clock, {}, {}};
  TDM m_dm{m_state, m_ui, m_log, m_job.env};
  TACCINF m_info;
  bool m_withFlags = true;
  /// Given to every loader the fixture makes.
  THojinZeiGenka19DataMake::FormattedRowHook m_rowHook;
  int m_databases = 0;
};

}  // namespace zr::testing
