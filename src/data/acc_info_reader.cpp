/*
 * Reads the open data set's basic information into TACCINF inside IBTransactionDAT, and gives the
 * data version from ACCVERSION. fnGetAccInfo fills a fresh local record in steps: the ACCDEF1 row,
 * the total names, the system accounts found by name, the derived period values, the ACCREG
 * settings, the department count and the newest version. It then commits and reads the data
 * password, whose form depends on that version. Later steps read fields that earlier ones set, so
 * the order matters. Only a complete read is moved into the caller's record; any exception is
 * reported, the transaction is ended and false is returned.
 */
#include "data/acc_info_reader.h"

#include <stdexcept>
#include <variant>

#include "data/acc_helpers.h"
#include "data/acc_info.h"
#include "data/data_module.h"
#include "data/db_error.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/registry_tables.h"
#include "data/report_failure.h"
#include "data/scramble.h"
#include "platform/sjis_text.h"
#include "platform/text_format.h"

namespace zr {

namespace {

constexpr const char* kSqlAccDef1 = "SELECT * FROM ACCDEF1";
constexpr const char* kSqlTotalName = "SELECT %s FROM ACCTOTALNAME\nWHERE KGROUP=:KGROUP";
constexpr const char* kSqlSystemAccount =
    "SELECT A.KCODE,K.USERCODE FROM ACCDEF2 A\nINNER JOIN KAMOKUMST K ON (A.KCODE=K.KCODE)\nWHERE A.KNAME=:NAME";
constexpr const char* kSqlUserCode = "SELECT USERCODE FROM KAMOKUMST\nWHERE KCODE=:KCODE";
constexpr const char* kSqlBumonCount = "SELECT COUNT(BCODE) AS RECCNT FROM BUMONMST\nWHERE BCODE<>''";
constexpr const char* kSqlNewestVersion =
    "SELECT MAJOR,MINOR1,MINOR2 FROM ACCVERSION\nORDER BY MAJOR DESC,MINOR1 DESC,MINOR2 DESC";
constexpr const char* kSqlVersionRec1 = "SELECT MAJOR,MINOR1,MINOR2 FROM ACCVERSION WHERE REC=1";

constexpr int kTotalGroups = 6;

constexpr const char* kGroupBasic = kRegGroupBasic;
constexpr const char* kGroupDepreciation = "減価償却設定";
constexpr const char* kGroupCommunication = "通信設定";
constexpr const char* kKeyDataPassword = "データパスワード";
constexpr const char* kKeyDataPasswordV2 = "データパスワードV2";
/// Data versions above this one keep the data password scrambled.
constexpr int kLastPlainPasswordMajor = 6;
constexpr int kPasswordLength = 8;

// Narrows the 64-bit values the statement gives to the 32-bit fields of TACCINF.
std::int32_t int32(std::int64_t v) { return static_cast<std::int32_t>(v); }

// ACCDEF1 columns: a required column that is missing fails the read (the statement throws); an
// optional one is read only when the data set has it.
class Row final {
 public:
  explicit Row(const fb::Statement& st) : m_st(st) {}
  void get(const char* name, std::string& out, bool optional = false) const {
    if (present(name, optional)) out = m_st.getString(name);
  }
  void get(const char* name, std::int32_t& out, bool optional = false) const {
    if (present(name, optional)) out = int32(m_st.getInt(name));
  }
  void get(const char* name, DateTime& out, bool optional = false) const {
    if (present(name, optional)) out = m_st.getDateTime(name);
  }
  // Currency columns have no optional form, so all ten tax-rate columns are required.
  void get(const char* name, Currency& out) const { out = m_st.getCurrency(name); }

 private:
  // True for a required column, so its read goes to the statement and throws when the column is
  // absent. An absent optional column leaves the field as it was, which in fnGetAccInfo is the
  // default of the fresh record.
  bool present(const char* name, bool optional) const { return !optional || m_st.hasColumn(name); }
  const fb::Statement& m_st;
};

void readAccDef1(fb::Transaction& tra, TACCINF& info) {
  fb::Statement st(tra, kSqlAccDef1);
  st.open();
  // An empty ACCDEF1 fails the whole read; only the first row is used.
  if (!st.next()) throw std::runtime_error(kMsgAccDef1Missing);
  const Row r(st);
  constexpr bool kOptional = true;
  r.get("GROUPID", info.GROUPID);
  r.get("DATATYPE", info.DATATYPE);
  r.get("CODETYPE", info.CODETYPE);
  // The names are derived right after the two type columns. A data type or code type the program
  // refuses therefore throws here and fails the read before any further column is taken.
  info.DataTypeName = DataTypeNameOf(info.DATATYPE);
  info.CodeTypeName = CodeTypeNameOf(info.DATATYPE, info.CODETYPE);
  r.get("SHOUGOU", info.SHOUGOU);
  r.get("NENDO", info.NENDO);
  r.get("KISHU", info.KISHU);
  r.get("KIMATU", info.KIMATU);
  r.get("KAISI", info.KAISI);
  r.get("SIME", info.SIME);
  r.get("KAISINO", info.KAISINO);
  r.get("SDAI_HASUU1", info.SDAI_HASUU1);
  r.get("SDAI_HASUU2", info.SDAI_HASUU2);
  r.get("SDAI_HASUU3", info.SDAI_HASUU3, kOptional);
  r.get("SITEN", info.SITEN);
  r.get("BUMON", info.BUMON);
  r.get("READ_ONLY", info.READ_ONLY, kOptional);

  r.get("ENTTEXT", info.ENTTEXT);
  r.get("SERIAL", info.SERIAL);
  r.get("TANTOU", info.TANTOU);
  r.get("GYOUSHU", info.GYOUSHU);
  r.get("SCODE1", info.SCODE1);
  r.get("SCODE2", info.SCODE2);
  r.get("SKANA", info.SKANA);
  r.get("POST", info.POST);
  r.get("ADD1", info.ADD1);
  r.get("ADD2", info.ADD2);
  r.get("TEL", info.TEL);
  r.get("AO_ADD1", info.AO_ADD1);
  r.get("AO_ADD2", info.AO_ADD2);
  r.get("AO_KANA", info.AO_KANA);
  r.get("AO_SIMEI", info.AO_SIMEI);
  r.get("AO_GYOUSHU", info.AO_GYOUSHU);
  r.get("AO_YAGO", info.AO_YAGO);
  r.get("AO_KANYU", info.AO_KANYU);
  r.get("AO_TEL", info.AO_TEL);
  r.get("AO_SHOKUGYO1", info.AO_SHOKUGYO1);
  r.get("AO_SHOKUGYO2", info.AO_SHOKUGYO2);
  r.get("MAIL", info.MAIL);
  r.get("ZZKISHU", info.zzKISHU);
  r.get("ZKISHU", info.zKISHU);
  r.get("GENGOU_FLG", info.GENGOU_FLG);
  r.get("GENGOU_HOSEI", info.GENGOU_HOSEI);
  r.get("GENGOU_NAME", info.GENGOU_NAME);
  r.get("YAKUMEI1", info.YAKUMEI[0]);
  r.get("YAKUMEI2", info.YAKUMEI[1]);
  r.get("YAKUMEI3", info.YAKUMEI[2]);
  r.get("OLD_TAX_RATE1", info.OLD_TAX_RATE[0]);
  r.get("OLD_TAX_RATE2", info.OLD_TAX_RATE[1]);
  r.get("OLD_TAX_RATE3", info.OLD_TAX_RATE[2]);
  r.get("OLD_TAX_RATE4", info.OLD_TAX_RATE[3]);
  r.get("OLD_TAX_RATE5", info.OLD_TAX_RATE[4]);
  r.get("NEW_TAX_RATE1", info.NEW_TAX_RATE[0]);
  r.get("NEW_TAX_RATE2", info.NEW_TAX_RATE[1]);
  r.get("NEW_TAX_RATE3", info.NEW_TAX_RATE[2]);
  r.get("NEW_TAX_RATE4", info.NEW_TAX_RATE[3]);
  r.get("NEW_TAX_RATE5", info.NEW_TAX_RATE[4]);
  r.get("CHG_DAYS1", info.CHG_DAYS[0]);
  r.get("CHG_DAYS2", info.CHG_DAYS[1]);
  r.get("CHG_DAYS3", info.CHG_DAYS[2]);
  r.get("CHG_DAYS4", info.CHG_DAYS[3]);
  r.get("CHG_DAYS5", info.CHG_DAYS[4]);
  r.get("KANSA_FIXDATE", info.KANSA_FIXDATE);
  r.get("KANSA_DATE", info.KANSA_DATE);
  r.get("CALCU", info.CALCU);
  r.get("TAXU_HASUU", info.TAXU_HASUU);
  r.get("TAXH_HASUU", info.TAXH_HASUU);
  r.get("TAXDEFUH", info.TAXDEFUH);
  r.get("TAXKANNI", info.TAXKANNI);
  r.get("TAXJIGYOU", info.TAXJIGYOU);
  r.get("GENKAPRINT", info.GENKAPRINT);
  r.get("KANSA_LOCK", info.KANSA_LOCK);
  r.get("TEGATADICSW", info.TEGATADICSW);
  r.get("KESSAN_KIKAN", info.KESSAN_KIKAN, kOptional);
  r.get("CASHFLOW_KIKAN1", info.CASHFLOW_KIKAN1, kOptional);
  r.get("CASHFLOW_KIKAN2", info.CASHFLOW_KIKAN2, kOptional);
  r.get("CASHFLOWSW", info.CASHFLOWSW);
  r.get("CONVERT", info.CONVERT);
  r.get("SHOUHYOU", info.SHOUHYOU);
  r.get("DATALOCK", info.DATALOCK);
  r.get("FUMEI_KCODE", info.FUMEI_KCODE);
  r.get("GENKA_USE", info.GENKA_USE);
  r.get("GENKA_HWORD1", info.GENKA_HWORD[0]);
  r.get("GENKA_HWORD2", info.GENKA_HWORD[1]);
  r.get("GENKA_HWORD3", info.GENKA_HWORD[2]);
  r.get("GENKA_HWORD4", info.GENKA_HWORD[3]);
  r.get("GENKA_HWORD5", info.GENKA_HWORD[4]);
  r.get("GENKA_HWORD6", info.GENKA_HWORD[5], kOptional);
  r.get("PASWORD", info.PASWORD);
  r.get("WEB_HOLDER", info.WEB_HOLDER, kOptional);
  // CLOUD_TIME is looked at only when CLOUD_LINE exists; without CLOUD_LINE both keep their
  // defaults of 0 and empty.
  if (st.hasColumn("CLOUD_LINE")) {
    r.get("CLOUD_LINE", info.CLOUD_LINE);
    r.get("CLOUD_TIME", info.CLOUD_TIME, kOptional);
  }
  r.get("KURIKOSI1", info.KURIKOSI1, kOptional);
  r.get("KURIKOSI2", info.KURIKOSI2, kOptional);
}

// The total names have their own report; a failure leaves the names empty and the reading goes on.
void readTotalNames(TDM& dm, TACCINF& info) {
  try {
    // Format puts the column name into the query. The one prepared statement is reopened for each
    // group with a new KGROUP, so it is closed before the next open.
    fb::Statement st(dm.IBTransactionDAT, Format(kSqlTotalName, {std::string("PLUSNAME")}));
    for (int group = 1; group <= kTotalGroups; ++group) {
      st.setInt("KGROUP", group);
      st.open();
      // A group without a row gets the empty name; for example, group 3 lands in TotalNames[2].
      info.TotalNames[static_cast<std::size_t>(group - 1)] = st.next() ? st.getString("PLUSNAME") : std::string();
      st.close();
    }
  } catch (const std::exception& e) {
    // Groups read before the failure keep their names and the rest stay empty. The exception is
    // not passed on, so fnGetAccInfo carries on with the next step.
    ReportFailure(dm, e, "TDM.fnGetAccTotalName", kMsgTotalNameFailed);
  }
}

// Looks the account up by its ACCDEF2 name joined with KAMOKUMST. With no row the result keeps
// KCODE 0 and an empty USERCODE; with several rows the first one counts.
TSystemAccount systemAccount(fb::Transaction& tra, const char* name) {
  TSystemAccount account;
  fb::Statement st(tra, kSqlSystemAccount);
  st.setString("NAME", name);
  st.open();
  if (st.next()) {
    account.KCODE = int32(st.getInt("KCODE"));
    account.USERCODE = st.getString("USERCODE");
  }
  return account;
}

void readSystemAccounts(fb::Transaction& tra, TACCINF& info) {
  info.Genkin = systemAccount(tra, "現金");
  info.KaribaraiTax = systemAccount(tra, "仮払消費税");
  info.KariukeTax = systemAccount(tra, "仮受消費税");
  info.KurikosiRieki = systemAccount(tra, "繰越利益剰余金");
  info.Shokuchi = systemAccount(tra, "諸口");
  // Only the accounts of the data set's type are looked up; the others keep their defaults.
  // DATATYPE and CODETYPE come from readAccDef1, which must run first.
  if (info.DATATYPE == 1) {
    info.UketoriTegata = systemAccount(tra, "受取手形");
    info.WaribikiTegata = systemAccount(tra, "割引手形");
    info.UragakiTegata = systemAccount(tra, "裏書手形");
  } else if (info.DATATYPE == 2) {
    info.JigyounushiKasi = systemAccount(tra, "事業主貸");
    info.JigyounushiKari = systemAccount(tra, "事業主借");
    info.Motoirekin = systemAccount(tra, "元入金");
  } else if (info.DATATYPE == 3 && info.CODETYPE == 1) {
    info.Kyuryou = systemAccount(tra, "給料");
    info.Shouyo = systemAccount(tra, "賞与");
    info.ShouyoHikiate = systemAccount(tra, "賞与引当金繰入額");
    info.TaisyokuKyufu = systemAccount(tra, "退職給付費用");
    // Must stay after the common lookup above, because it replaces KurikosiRieki for medical
    // corporations with code type 1.
    info.KurikosiRieki = systemAccount(tra, "前期繰越利益");
  }
  // FUMEI_KCODE from ACCDEF1 gives FUMEI_USERCODE; a code with no KAMOKUMST row gives the empty
  // text.
  fb::Statement st(tra, kSqlUserCode);
  st.setInt("KCODE", info.FUMEI_KCODE);
  st.open();
  info.FUMEI_USERCODE = st.next() ? st.getString("USERCODE") : std::string();
}

// AccRegGet returns a variant; any alternative other than the requested integer reads as 0 here,
// whatever the default text says.
std::int32_t regInt(TDM& dm, const char* group, const char* key, const char* defaultText = "0") {
  const RegValue v = AccRegGet(dm, group, key, kRegInteger, defaultText);
  const auto* i = std::get_if<std::int64_t>(&v);
  return i != nullptr ? int32(*i) : 0;
}

std::string regText(TDM& dm, const char* group, const char* key, const char* defaultText) {
  const RegValue v = AccRegGet(dm, group, key, kRegText, defaultText);
  const auto* s = std::get_if<std::string>(&v);
  return s != nullptr ? *s : std::string();
}

DateTime regDate(TDM& dm, const char* group, const char* key) {
  const RegValue v = AccRegGet(dm, group, key, kRegDate, "0");
  const auto* d = std::get_if<DateTime>(&v);
  return d != nullptr ? *d : DateTime();
}

// Anything but a bool value reads as false. The TRUE default of UseTaxRate8 therefore holds only
// when AccRegGet returns a bool.
bool regBool(TDM& dm, const char* group, const char* key, const char* defaultText) {
  const RegValue v = AccRegGet(dm, group, key, kRegBool, defaultText);
  const auto* b = std::get_if<bool>(&v);
  return b != nullptr && *b;
}

// Apart from GassanKbn, an exception from any setting propagates and fails the whole read.
void readSettings(TDM& dm, TACCINF& info, const Environment& env) {
  info.KakoMeisai = regInt(dm, kGroupBasic, "過去明細取り込み");
  try {
    info.GassanKbn = regInt(dm, kGroupBasic, kRegKeyGassanKbn);
  } catch (const DbError&) {
    info.GassanKbn = 0;  // an unreadable combination kind counts as a normal data set
  }
  info.GassanCount = regInt(dm, kGroupBasic, "合算データ数");
  info.IkkatuZeinuki = regInt(dm, kGroupBasic, "一括税抜処理");
  info.KamokuCodeKeta = regInt(dm, kGroupBasic, "科目コード桁数");
  info.HojoCodeKeta = regInt(dm, kGroupBasic, "補助コード桁数");
  info.BumonCodeKeta = regInt(dm, kGroupBasic, "部門コード桁数");
  info.PrintKikanKbn = regInt(dm, kGroupBasic, "印刷用期間使用区分");
  info.PrintKikanStart = regDate(dm, kGroupBasic, "印刷用期間（期首）");
  info.PrintKikanEnd = regDate(dm, kGroupBasic, "印刷用期間（期末）");
  info.KobetuGenkaKbn = regInt(dm, kGroupBasic, "個別原価使用区分");
  info.KobetuGenkaName = regText(dm, kGroupBasic, "個別原価別名", "個別原価");
  info.KobetuGenkaCodeKeta = regInt(dm, kGroupBasic, "個別原価コード桁数");
  info.UseMyNumber = regInt(dm, kGroupBasic, kRegKeyUseMyNumber);
  // Both texts go through DecipherText with env, so the record holds them already deciphered.
  info.MyNumberKey = DecipherText(env, regText(dm, kGroupBasic, "＃KEY", ""));
  info.MyNumberValue = DecipherText(env, regText(dm, kGroupBasic, "＃VALUE", ""));
  info.Teiritu250Keika = regInt(dm, kGroupDepreciation, "250%定率法で償却する経過措置");
  info.Teiritu200Keika = regInt(dm, kGroupDepreciation, "200%定率法で償却する経過措置");
  info.CloudKbn = regInt(dm, kGroupCommunication, "クラウド区分");
  info.UseTaxRate3 = regBool(dm, kGroupBasic, "使用税率3%", "FALSE");
  info.UseTaxRate5 = regBool(dm, kGroupBasic, "使用税率5%", "FALSE");
  info.UseTaxRate8 = regBool(dm, kGroupBasic, "使用税率8%", "TRUE");
}

void readBumonCount(fb::Transaction& tra, TACCINF& info) {
  fb::Statement st(tra, kSqlBumonCount);
  st.open();
  // Counts the departments whose BCODE is not empty; without a result row the count is 0.
  info.BumonCount = st.next() ? int32(st.getInt("RECCNT")) : 0;
}

void readNewestVersion(fb::Transaction& tra, TACCINF& info) {
  fb::Statement st(tra, kSqlNewestVersion);
  st.open();
  // The descending order puts the newest version first. An empty ACCVERSION leaves 0.0.0, which
  // later makes the password read as plain text.
  if (!st.next()) return;
  info.VerMajor = int32(st.getInt("MAJOR"));
  info.VerMinor1 = int32(st.getInt("MINOR1"));
  info.VerMinor2 = int32(st.getInt("MINOR2"));
}

std::string readDataPassword(TDM& dm, const TACCINF& info, const Environment& env) {
  // Depends on VerMajor from readNewestVersion. For example, version 6 reads the plain key,
  // trimmed. Version 7 reads the V2 key, trims it and descrambles it with env's scramble key at
  // lengths of 8.
  if (info.VerMajor <= kLastPlainPasswordMajor) return TrimBlanks(regText(dm, kGroupBasic, kKeyDataPassword, ""));
  TEasyEncodeInfo code;
  code.TargetLength = kPasswordLength;
  code.SourceLength = kPasswordLength;
  code.Key = scrambleKey(env);
  code.Input = TrimBlanks(regText(dm, kGroupBasic, kKeyDataPasswordV2, ""));
  DescrambleText(code);
  return code.Output;
}

// The read ends IBTransactionDAT whatever happened; a commit that fails after a failure rolls
// back instead, so the transaction is never left open.
void endTransaction(fb::Transaction& tra) noexcept {
  // An inactive transaction is left alone. No exception leaves this function, since it runs inside
  // a catch handler.
  if (!tra.isActive()) return;
  try {
    tra.commit();
  } catch (const std::exception&) {
    tra.forget();
  }
}

}  // namespace

// Called from readAccDef1, so a refused type fails fnGetAccInfo. For example, DataType 4 throws
// the refusal text followed by (DataType=4).
std::string DataTypeNameOf(int dataType) {
  switch (dataType) {
    case 1: return "法人";
    case 2: return "個人";
    case 3: return "医療法人";
    default: break;
  }
  throw std::runtime_error(Format("%s(DataType=%d)", {std::string(kMsgDataTypeRefused), std::int64_t{dataType}}));
}

std::string CodeTypeNameOf(int dataType, int codeType) {
  // Corporations and medical corporations accept only code type 1, which has no name. For example,
  // (3, 2) falls through to the code-type refusal, (1, 2) to the data-type refusal and (2, 5) to
  // the code-type refusal.
  if ((dataType == 1 || dataType == 3) && codeType == 1) return {};
  if (dataType == 2) {
    switch (codeType) {
      case 1: return "一般";
      case 2: return "不動産";
      case 3: return "クリニック";
      case 4: return "農業";
      default: break;
    }
  }
  const char* head = dataType == 1 ? kMsgDataTypeRefused : kMsgCodeTypeRefused;
  throw std::runtime_error(Format("%s(CodeType=%d)", {std::string(head), std::int64_t{codeType}}));
}

// Needs KISHU, KIMATU, KAISI, SIME, KAISINO and both types from ACCDEF1. The offsets come first
// because EndSlot is derived from LastMonthOffset.
void ComputePeriodValues(TACCINF& info) {
  info.LastMonthOffset = MonthsBetween(info.KISHU, info.KIMATU, info.SIME);
  info.StartMonthOffset = MonthsBetween(info.KISHU, info.KAISI, info.SIME);
  info.EndSlot = endSlotOfMonthOffset(info.LastMonthOffset);
  info.StartSlot = startSlotOfPeriod(info.KAISINO);
  info.IsMedical = info.DATATYPE == 3 && info.CODETYPE == 1;
}

bool fnGetAccInfo(TDM& dm, TACCINF& out, const Environment& env) {
  fb::Transaction& tra = dm.IBTransactionDAT;
  // A fresh record is filled, so a failed read never touches out and no field of an earlier read
  // carries over into this one.
  TACCINF info;
  try {
    // Reuses a transaction the caller had started; either way it is committed below.
    if (!tra.isActive()) tra.start();
    readAccDef1(tra, info);
    readTotalNames(dm, info);
    readSystemAccounts(tra, info);
    ComputePeriodValues(info);
    readSettings(dm, info, env);
    if (info.BUMON != 0) readBumonCount(tra, info);
    readNewestVersion(tra, info);
    // The commit comes before the password read, which goes through the ACCREG helpers on dm
    // rather than through tra.
    tra.commit();
    info.DataPassword = readDataPassword(dm, info, env);
  } catch (const std::exception& e) {
    ReportFailure(dm, e, "TDM.fnGetAccInfo", kMsgAccInfoFailed);
    endTransaction(tra);
    return false;
  }
  // Moved only after every step has succeeded.
  out = std::move(info);
  return true;
}

std::string fnGetDataBaseVer(TDM& dm) {
  fb::Transaction& tra = dm.IBTransactionDAT;
  std::string version = kNoDataBaseVersion;
  try {
    // An active transaction is committed first so that the version is read in a transaction of its
    // own.
    if (tra.isActive()) tra.commit();
    tra.start();
    {
      fb::Statement st(tra, kSqlVersionRec1);
      st.open();
      if (st.next())
        version = Format("%d.%d.%d", {st.getInt("MAJOR"), st.getInt("MINOR1"), st.getInt("MINOR2")});
    }
    tra.commit();
  } catch (const std::exception& e) {
    ReportFailure(dm, e, "TDM.fnGetDataBaseVer", kMsgDataBaseVerFailed);
    // forget ends the transaction without committing, whichever step failed. The version goes back
    // to kNoDataBaseVersion even if the row had already been formatted.
    tra.forget();
    version = kNoDataBaseVersion;
  }
  return version;
}

}  // namespace zr
