// TACCINF: the basic information of the open data set, filled by fnGetAccInfo (acc_info_reader.h)
// from ACCDEF1, the total names, the system accounts, the derived period values, the ACCREG
// settings and the data version. The program owns one record and passes it to whoever reads
// the data set; a failed read leaves it as it was, so it keeps the values of the last
// successful read until the next one.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/currency.h"
#include "platform/date_time.h"

namespace zr {

/// A system account resolved by its name in ACCDEF2: the internal account code and the code
/// the user sees (0 and empty when the data set has no account of that name).
struct TSystemAccount {
  std::int32_t KCODE = 0;
  std::string USERCODE;
};

struct TACCINF {
  std::int32_t GROUPID = 0;
  std::int32_t DATATYPE = 0;  ///< 1 corporation, 2 individual, 3 medical corporation
  std::string DataTypeName;   ///< "法人", "個人", "医療法人"
  std::int32_t CODETYPE = 0;
  std::string CodeTypeName;   ///< individuals: "一般", "不動産", "クリニック", "農業"; else empty
  std::string SHOUGOU;
  std::int32_t NENDO = 0;
  DateTime KISHU;
  DateTime KIMATU;
  DateTime KAISI;
  std::int32_t SIME = 99;  ///< closing day: 1-28, or 99 for month end
  std::int32_t KAISINO = 1;

  // Derived period values.
  std::int32_t StartSlot = 0;         ///< 0-based period slot of KAISINO
  std::int32_t EndSlot = 0;           ///< period slot (1-16) of the year's last month
  std::int32_t StartMonthOffset = 0;  ///< accounting months from KISHU to KAISI
  std::int32_t LastMonthOffset = 0;   ///< accounting months from KISHU to KIMATU (11 for a year)

  std::int32_t SDAI_HASUU1 = 0;  ///< rounding modes of amounts (RoundAmount)
  std::int32_t SDAI_HASUU2 = 0;
  std::int32_t SDAI_HASUU3 = 0;
  std::int32_t SITEN = 0;      ///< 1 = the data set keeps branches
  std::int32_t BUMON = 0;      ///< 1 = the data set keeps departments
  std::int32_t READ_ONLY = 0;  ///< 1 = read-only data set
  bool IsMedical = false;      ///< DATATYPE 3 with CODETYPE 1
  std::string DataPassword;    ///< in plain text; empty = none
  std::int32_t BumonCount = 0; ///< departments with a code (read when BUMON is set)

  // The newest row of ACCVERSION.
  std::int32_t VerMajor = 0;
  std::int32_t VerMinor1 = 0;
  std::int32_t VerMinor2 = 0;

  // Further ACCDEF1 columns, in the order they are read. The columns of the later data versions
  // (KESSAN_KIKAN, CASHFLOW_KIKAN1/2, SDAI_HASUU3, GENKA_HWORD6, WEB_HOLDER, CLOUD_LINE,
  // CLOUD_TIME, READ_ONLY, KURIKOSI1/2) stay 0 or empty when the data set lacks them.
  std::string ENTTEXT;
  std::string SERIAL;
  std::int32_t TANTOU = 0;
  std::string GYOUSHU;
  std::string SCODE1;
  std::string SCODE2;
  std::string SKANA;
  std::string POST;
  std::string ADD1;
  std::string ADD2;
  std::string TEL;
  std::string AO_ADD1;
  std::string AO_ADD2;
  std::string AO_KANA;
  std::string AO_SIMEI;
  std::string AO_GYOUSHU;
  std::string AO_YAGO;
  std::string AO_KANYU;
  std::string AO_TEL;
  std::string AO_SHOKUGYO1;
  std::string AO_SHOKUGYO2;
  std::string MAIL;
  DateTime zzKISHU;
  DateTime zKISHU;
  std::int32_t GENGOU_FLG = 0;
  std::int32_t GENGOU_HOSEI = 0;
  std::string GENGOU_NAME;
  std::array<std::string, 3> YAKUMEI;        ///< YAKUMEI1 to YAKUMEI3
  std::array<Currency, 5> OLD_TAX_RATE;      ///< OLD_TAX_RATE1 to OLD_TAX_RATE5
  std::array<Currency, 5> NEW_TAX_RATE;      ///< NEW_TAX_RATE1 to NEW_TAX_RATE5
  std::array<DateTime, 5> CHG_DAYS;          ///< CHG_DAYS1 to CHG_DAYS5
  DateTime KANSA_FIXDATE;
  DateTime KANSA_DATE;
  std::int32_t CALCU = 0;
  std::int32_t TAXU_HASUU = 0;
  std::int32_t TAXH_HASUU = 0;
  std::int32_t TAXDEFUH = 0;
  std::int32_t TAXKANNI = 0;
  std::int32_t TAXJIGYOU = 0;
  std::int32_t GENKAPRINT = 0;
  std::int32_t KANSA_LOCK = 0;
  std::int32_t TEGATADICSW = 0;
  std::int32_t KESSAN_KIKAN = 0;
  std::int32_t CASHFLOW_KIKAN1 = 0;
  std::int32_t CASHFLOW_KIKAN2 = 0;
  std::int32_t CASHFLOWSW = 0;
  std::int32_t CONVERT = 0;
  std::int32_t SHOUHYOU = 0;
  std::int32_t DATALOCK = 0;
  std::int32_t FUMEI_KCODE = 0;
  std::string FUMEI_USERCODE;  ///< KAMOKUMST.USERCODE of FUMEI_KCODE
  std::int32_t GENKA_USE = 0;
  std::array<std::string, 6> GENKA_HWORD;  ///< GENKA_HWORD1 to GENKA_HWORD6
  std::string PASWORD;
  std::string WEB_HOLDER;
  std::int32_t CLOUD_LINE = 0;  ///< above 0: the data set is shared through the cloud line
  DateTime CLOUD_TIME;
  std::int32_t KURIKOSI1 = 0;
  std::int32_t KURIKOSI2 = 0;

  /// PLUSNAME of the total groups 1 to 6.
  std::array<std::string, 6> TotalNames;

  // System accounts. For medical corporations with code type 1, KurikosiRieki is "前期繰越利益".
  TSystemAccount Genkin;          ///< "現金"
  TSystemAccount KaribaraiTax;    ///< "仮払消費税"
  TSystemAccount KariukeTax;      ///< "仮受消費税"
  TSystemAccount KurikosiRieki;   ///< "繰越利益剰余金"
  TSystemAccount Shokuchi;        ///< "諸口"
  TSystemAccount UketoriTegata;   ///< "受取手形" (corporations)
  TSystemAccount WaribikiTegata;  ///< "割引手形" (corporations)
  TSystemAccount UragakiTegata;   ///< "裏書手形" (corporations)
  TSystemAccount JigyounushiKasi; ///< "事業主貸" (individuals)
  TSystemAccount JigyounushiKari; ///< "事業主借" (individuals)
  TSystemAccount Motoirekin;      ///< "元入金" (individuals)
  TSystemAccount Kyuryou;         ///< "給料" (medical corporations)
  TSystemAccount Shouyo;          ///< "賞与" (medical corporations)
  TSystemAccount ShouyoHikiate;   ///< "賞与引当金繰入額" (medical corporations)
  TSystemAccount TaisyokuKyufu;   ///< "退職給付費用" (medical corporations)

  // ACCREG settings of the group "基本設定" (each row is created with its default when missing).
  std::int32_t KakoMeisai = 0;          ///< "過去明細取り込み"
  std::int32_t GassanKbn = 0;           ///< "合算データ区分"
  std::int32_t GassanCount = 0;         ///< "合算データ数"
  std::int32_t IkkatuZeinuki = 0;       ///< "一括税抜処理"
  std::int32_t KamokuCodeKeta = 0;      ///< "科目コード桁数"
  std::int32_t HojoCodeKeta = 0;        ///< "補助コード桁数"
  std::int32_t BumonCodeKeta = 0;       ///< "部門コード桁数"
  std::int32_t PrintKikanKbn = 0;       ///< "印刷用期間使用区分"
  DateTime PrintKikanStart;             ///< "印刷用期間（期首）"
  DateTime PrintKikanEnd;               ///< "印刷用期間（期末）"
  std::int32_t KobetuGenkaKbn = 0;      ///< "個別原価使用区分"
  std::string KobetuGenkaName;          ///< "個別原価別名"
  std::int32_t KobetuGenkaCodeKeta = 0; ///< "個別原価コード桁数"
  std::int32_t UseMyNumber = 0;         ///< "＃USE"
  std::string MyNumberKey;              ///< "＃KEY", deciphered
  std::string MyNumberValue;            ///< "＃VALUE", deciphered
  bool UseTaxRate3 = false;             ///< "使用税率3%"
  bool UseTaxRate5 = false;             ///< "使用税率5%"
  bool UseTaxRate8 = true;              ///< "使用税率8%"
  // Group "減価償却設定".
  std::int32_t Teiritu250Keika = 0;     ///< "250%定率法で償却する経過措置"
  std::int32_t Teiritu200Keika = 0;     ///< "200%定率法で償却する経過措置"
  // Group "通信設定".
  std::int32_t CloudKbn = 0;            ///< "クラウド区分"
};

}  // namespace zr
