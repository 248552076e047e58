/*
 * Holds the dialog's pure rules: the first values, the field-by-field check, and the conversion of
 * a checked form into a DataSetShape. CheckKihonForm tests the fields in screen order and stops at
 * the first refusal, so the user sees one message and the focus moves to that field.
 */
#include "creation/kihon_wiz_presenter.h"

#include <algorithm>

#include "creation/text_rules.h"
#include "platform/control_characters.h"
#include "platform/cp932.h"
#include "platform/sjis_text.h"

namespace zr::creation {

namespace {

constexpr std::size_t kMaxShougou = 20;  // DATALIST.ENTTEXT and SHOUGOU hold 20 characters
constexpr std::size_t kMaxCode = 10;     // DATACODE

bool isCodeChar(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

KihonWizForm DefaultKihonForm(DateTime today) {
  const Ymd d = today.ymd();
  // The fiscal year starts on 1 April. For 2025/02/15 the start year is 2024, which gives
  // 2024/04/01 to 2025/03/31; for 2025/04/01 the start year is 2025.
  const int startYear = d.month >= 4 ? d.year : d.year - 1;
  KihonWizForm form;
  form.kishu = DateTime::date(startYear, 4, 1);
  form.kimatu = DateTime::date(startYear + 1, 3, 31);
  return form;
}

std::optional<KihonRefusal> CheckKihonForm(const KihonWizForm& form) {
  const std::string shougou = TrimBlanks(form.shougou);
  if (shougou.empty()) return KihonRefusal{KihonField::Shougou, kKihonNoShougou};
  if (HasControlCharacters(shougou)) return KihonRefusal{KihonField::Shougou, kKihonControlChars};
  // utf8ToCp932 fails when the name holds a character that Shift-JIS cannot store. The length
  // check that follows counts characters, not bytes.
  if (!utf8ToCp932(shougou)) return KihonRefusal{KihonField::Shougou, kKihonBadChars};
  if (characterCount(shougou) > kMaxShougou) return KihonRefusal{KihonField::Shougou, kKihonLongShougou};
  if (form.kishu.isZero()) return KihonRefusal{KihonField::Kishu, kKihonNoKishu};
  if (form.kimatu.isZero()) return KihonRefusal{KihonField::Kimatu, kKihonNoKimatu};
  if (form.kimatu < form.kishu) return KihonRefusal{KihonField::Kimatu, kKihonKimatuBeforeKishu};
  // The end must come before the same day twelve months on. From 2024/04/01, an end of 2025/03/31
  // passes and 2025/04/01 is refused.
  if (form.kimatu >= addMonths(form.kishu, 12)) return KihonRefusal{KihonField::Kimatu, kKihonPeriodTooLong};
  if (!(form.sime >= 1 && form.sime <= 28) && form.sime != kSimeMonthEnd) return KihonRefusal{KihonField::Sime, kKihonBadSime};
  // An empty code passes. The check runs byte by byte, so any multibyte character fails
  // isCodeChar.
  if (form.code.size() > kMaxCode || !std::all_of(form.code.begin(), form.code.end(), isCodeChar)) {
    return KihonRefusal{KihonField::Code, kKihonBadCode};
  }
  return std::nullopt;
}

DataSetShape ShapeOfKihonForm(const KihonWizForm& form, int rec, const std::string& folder) {
  DataSetShape shape;
  shape.slot = rec;
  shape.folder = folder;
  shape.shougou = TrimBlanks(form.shougou);
  // The trimmed company name also becomes the entry name in the data list.
  shape.name = shape.shougou;
  shape.dataCode = form.code;
  shape.dataType = form.dataType;
  // Individuals start as general business; the kind of business is set later in the data set.
  shape.codeType = 1;
  shape.sime = form.sime;
  shape.gassan = form.gassan;
  shape.kishu = form.kishu.datePart();
  shape.kimatu = form.kimatu.datePart();
  return shape;
}

}  // namespace zr::creation
