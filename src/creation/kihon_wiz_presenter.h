// The rules of the data-set creation dialog ("データの新規作成"): the basic settings a user
// enters (company name, period, data kind, consolidation kind, closing day, code), their first
// values, the check of every field with its Japanese message, and the creation shape they give.
// Pure functions; nothing here fails.
#pragma once

#include <optional>
#include <string>

#include "creation/data_set_creator.h"
#include "platform/date_time.h"

namespace zr::creation {

/// The texts of the checks.
inline constexpr const char* kKihonNoShougou = "会社名を入力して下さい。";
inline constexpr const char* kKihonLongShougou = "会社名は20文字以内で入力して下さい。";
inline constexpr const char* kKihonBadChars = "会社名に使用できない文字が含まれています。";
inline constexpr const char* kKihonControlChars = "会社名に改行やタブなどの制御文字は使用できません。";
inline constexpr const char* kKihonNoKishu = "期首を入力して下さい。";
inline constexpr const char* kKihonNoKimatu = "期末を入力して下さい。";
inline constexpr const char* kKihonKimatuBeforeKishu = "期末には期首以降の日付を入力して下さい。";
inline constexpr const char* kKihonPeriodTooLong = "会計期間は12ヶ月以内で入力して下さい。";
inline constexpr const char* kKihonBadSime = "締日は1～28日または末日で指定して下さい。";
inline constexpr const char* kKihonBadCode = "コードは半角英数字10文字以内で入力して下さい。";

/// The month end as a closing day.
inline constexpr int kSimeMonthEnd = 99;

struct KihonWizForm {
  std::string shougou;  ///< company name; also the data set's name in the data list
  DateTime kishu;       ///< period start
  DateTime kimatu;      ///< period end
  int dataType = 1;     ///< 1 法人, 2 個人, 3 医療法人
  int gassan = 0;       ///< 0 通常データ, 1 合算データ, 2 合算本支店データ
  int sime = kSimeMonthEnd;
  std::string code;     ///< DATACODE, up to 10 ASCII letters and digits
};

enum class KihonField {
  Shougou,
  Kishu,
  Kimatu,
  Sime,
  Code,
};

struct KihonRefusal {
  KihonField field;
  const char* message;
};

/// The first values: the fiscal year of `today` that starts on 1 April, closing at month end.
KihonWizForm DefaultKihonForm(DateTime today);

/// The first field that cannot be taken, with its message; nullopt when all can.
std::optional<KihonRefusal> CheckKihonForm(const KihonWizForm& form);

/// The creation of the checked form in data list row `rec`, in `folder`.
DataSetShape ShapeOfKihonForm(const KihonWizForm& form, int rec, const std::string& folder);

}  // namespace zr::creation
