// EDataExportError: the error of the export engine. It carries the message (first line of the
// report), a detail (second line, may be empty) and a code that decides whether the wizard
// reports an informational stop (16, 6) or a failure (every other code). The codes, messages
// and details raised anywhere in the engine are the named constants below.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace zr {

class EDataExportError : public std::runtime_error {
 public:
  EDataExportError(const std::string& message, std::string detail, int code)
      : std::runtime_error(message), Detail(std::move(detail)), Code(code) {}

  std::string Detail;
  int Code = 0;
};

/// An asset of the register has no acquisition date.
inline constexpr int kErrNoAcquisitionDate = 4;
inline constexpr char kMsgNoAcquisitionDate[] = "取得年月が設定されていません。";
/// Format of the detail; "%s" stands for the asset name (see noAcquisitionDateDetail).
inline constexpr char kDetailNoAcquisitionDate[] = "資産名:%s";

/// The business prefix has no branch for the BASIC node.
inline constexpr int kErrUnknownGyoumuPrefix = 256;
inline constexpr char kMsgUnknownGyoumuPrefix[] = "業務Prefixが条件に加えられていません。";
inline constexpr char kDetailUnknownGyoumuPrefix[] = "SetBasicNode(BASICﾉｰﾄﾞを作成)";

/// The loader found no asset at all (loader status 3).
inline constexpr int kErrNoAssets = 16;
inline constexpr char kMsgNoAssets[] = "対象の減価償却資産が登録されていません。";

/// The loader reported status 5.
inline constexpr int kErrAccountTotals = 1;
inline constexpr char kMsgAccountTotals[] = "科目の集計処理に失敗しました。";

/// The loader reported status 6.
inline constexpr int kErrEmptyPrintName = 2;
inline constexpr char kMsgEmptyPrintName[] = "決算書項目で空の印刷名称が存在します。";

/// The loader reported status 16 (reading the register failed).
inline constexpr int kErrAssetReadFailed = 7;
inline constexpr char kMsgAssetReadFailed[] = "減価償却資産の取得に失敗しました。";

/// The file read back before its save does not carry the totals of the rows written into it,
/// or cannot be read; the detail names the difference or what could not be read.
inline constexpr int kErrFileCheckFailed = 8;
inline constexpr char kMsgFileTotalsDiffer[] = "作成した中間ファイルの合計が会計データと一致しません。";
inline constexpr char kMsgFileUnreadable[] = "作成した中間ファイルを読み返せません。";

/// The detail of kErrNoAcquisitionDate for one asset: "資産名:" followed by its name.
std::string noAcquisitionDateDetail(std::string_view assetName);

}  // namespace zr
