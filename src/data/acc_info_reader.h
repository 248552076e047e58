// Reading the basic information of the connected data set: fnGetAccInfo fills TACCINF from the
// user database (IBDatabaseDAT), fnGetDataBaseVer gives its data version. Both report their
// failures themselves (failure log or error box) and return their failure value; the caller's
// TACCINF is replaced only after a complete read. Both end IBTransactionDAT, also when the
// caller had started it (the data module's two exceptions to the "leave it active" rule).
#pragma once

#include <string>

namespace zr {

class Environment;
class TDM;
struct TACCINF;

inline constexpr const char* kMsgAccInfoFailed = "基本情報の取得に失敗しました。\r";
inline constexpr const char* kMsgAccDef1Missing = "基本設定(ACCDEF1)のレコードが見つかりませんでした。";
inline constexpr const char* kMsgDataTypeRefused = "このプログラムでは、該当のデータタイプを処理することが出来ません。";
inline constexpr const char* kMsgCodeTypeRefused = "このプログラムでは、該当のコードタイプを処理することが出来ません。";
inline constexpr const char* kMsgTotalNameFailed = "集計名称の取得に失敗しました。";
inline constexpr const char* kMsgDataBaseVerFailed = "データベースのバージョンの取得に失敗しました。";
// ACCREG settings that other readers of a data set share.
inline constexpr const char* kRegGroupBasic = "基本設定";
inline constexpr const char* kRegKeyGassanKbn = "合算データ区分";
inline constexpr const char* kRegKeyUseMyNumber = "＃USE";

/// The version a data set reads as when ACCVERSION has no row REC 1 or cannot be read.
inline constexpr const char* kNoDataBaseVersion = "0.0.0";

/// "法人", "個人" or "医療法人"; any other data type throws std::runtime_error with
/// kMsgDataTypeRefused followed by "(DataType=%d)".
std::string DataTypeNameOf(int dataType);
/// The code type's name: empty for corporations and medical corporations with code type 1,
/// "一般", "不動産", "クリニック", "農業" for individuals with code types 1 to 4. Any other pair
/// throws std::runtime_error: data type 1 with the data-type text and "(CodeType=%d)", the
/// others with kMsgCodeTypeRefused and "(CodeType=%d)".
std::string CodeTypeNameOf(int dataType, int codeType);

/// StartSlot, EndSlot, StartMonthOffset and LastMonthOffset from KISHU, KIMATU, KAISI, SIME and
/// KAISINO, and IsMedical from DATATYPE and CODETYPE.
void ComputePeriodValues(TACCINF& info);

/// Reads ACCDEF1 (the optional columns only when the data set has them), the total names, the
/// system accounts, the ACCREG settings (missing rows are created with their defaults), the
/// department count, the data version and the data password (descrambled for data versions
/// above 6 with the scramble key of `env`). Runs in IBTransactionDAT and commits it at the end,
/// also after a failure. False after a reported failure; `info` is then unchanged.
[[nodiscard]] bool fnGetAccInfo(TDM& dm, TACCINF& info, const Environment& env);

/// "major.minor1.minor2" of ACCVERSION row REC 1; kNoDataBaseVersion when there is no such row
/// or after a reported database error. Commits an active IBTransactionDAT first and runs in a
/// transaction of its own.
std::string fnGetDataBaseVer(TDM& dm);

}  // namespace zr
