// The logged-on operator's data in the system database: the SYSDEF display settings (read by
// fnGetSysDef with the data check, SYSTEMINI and version values, written back by fnPutSysDef),
// the era table (GENGO, else the built-in eras) and the logon row DeleteLogonInfo removes.
// Database errors are reported through the failure log and give false; nothing throws. The
// caller owns the TOperatorSettings record for the whole run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/acc_helpers.h"

namespace zr {

class TDM;

/// The operator's SYSDEF row: display settings of the accounting product's screens.
struct TSysDefRec {
  std::string DataDir;
  std::string PrinterName;
  std::int32_t MFTop = 0;
  std::int32_t MFLeft = 0;
  std::int32_t MFWidth = 0;
  std::int32_t MFHeight = 0;
  std::string LastMenu;
  std::string FontName;
  std::int32_t FontSize = 0;
  std::int32_t FontStyle = 0;
  std::int32_t FontCharset = 0;
  std::int32_t FontHeight = 0;
  std::int32_t GridResize = 0;
  std::int32_t ShowHint = 0;
  std::int32_t GridMaxRow = 0;
  std::int32_t GridRsiz = 0;
  std::int32_t ClientColor = 0;
  std::int32_t ClientColor1 = 0;
  std::int32_t ClientColor2 = 0;
  std::int32_t ClientColor3 = 0;
  std::int32_t ForeColor = 0;
  std::int32_t BorderColor = 0;
  std::int32_t ActiveColor = 0;
  std::int32_t ThruBorderColor = 0;
  std::int32_t ColHeaderColor = 0;
  std::int32_t FixedTopColor = 0;
  std::int32_t RowHeaderColor = 0;
  std::int32_t FixedLeftColor = 0;
  std::int32_t TotalColor = 0;
  std::int32_t NetColor1 = 0;
  std::int32_t NetColor2 = 0;
  std::int32_t PLineColor1 = 0;
  std::int32_t PLineColor2 = 0;
  std::int32_t PreviewZOOM = 0;
  std::int32_t PanelColor = 0;
  std::int32_t PanelBackColor = 0;
  std::int32_t MenuPrintSw = 0;
  std::int32_t Shouhyou = 0;
  std::int32_t HojWait = 0;
  std::int32_t DicSwitch = 0;
  std::int32_t DicTekAuto = 0;
  std::int32_t DicTorAuto = 0;
  std::int32_t DicUsednt = 0;
  std::int32_t DicType = 0;
  std::int32_t DicNum1 = 0;
  std::int32_t DicNum2 = 0;
  std::int32_t DicSortType = 0;
  std::int32_t ColHeaderGradColor1 = 0;
  std::int32_t ColHeaderGradColor2 = 0;
  std::int32_t ShowDataSentaku = 0;
  std::string ZenkaiDrive;  ///< the shared-data mount point last used
  std::int32_t UserPrint = 0;
  std::int32_t SwkTotal = 0;
  std::int32_t SwkLine = 0;
  std::int32_t KingakuPlus = 0;
  std::int32_t ZeroPrint = 0;
  std::int32_t SankakuPlus = 0;
  std::int32_t TEK_AUTOUP = 0;
  std::int32_t TOR_AUTOUP = 0;
  std::int32_t Reserve1 = 0;
  std::int32_t Reserve2 = 0;
  std::int32_t Reserve3 = 0;
  std::int32_t Reserve4 = 0;  ///< option flags; bit 10 (counting from 1) is the era display
  std::int32_t Reserve5 = 0;
  std::string SSTR;
  // Shared data settings; kept only by a system database with their columns (older ones
  // lack them and keep the defaults).
  std::int32_t SharedAutoSync = 0;        ///< 1: fetch before use and store after use without asking
  std::int32_t DataPlaceRec = 0;          ///< the data place the data selection showed last
  std::int32_t ServerListAutoUpdate = 0;  ///< 1: the shared area list is rebuilt when it opens

  bool operator==(const TSysDefRec&) const = default;
};

/// The SYSDEF columns in the order fnPutSysDef assigns them (OPCODE is the key, not listed),
/// the shared data settings last.
const std::vector<std::string>& SysDefColumnNames();

/// The era-display bit of Reserve4 (bit 10 counting from 1).
inline constexpr std::int32_t kEraDisplayBit = 1 << 9;

/// The group-wide SYSREG key of the data-damage check (default "1": on).
inline constexpr const char* kDataCheckKey = "データ破損チェック区";

struct TOperatorSettings {
  TSysDefRec SysDef;
  std::string OfficeName;     ///< SYSTEMINI 10, line NAME=
  std::string OfficeAddress;  ///< SYSTEMINI 10, line JYUSHO=
  std::string OfficeTel;      ///< SYSTEMINI 10, line TEL=
  std::string SysDbVersion;   ///< VERSION of the system database, "major.minor1.minor2"
  std::vector<TGengoRec> Eras;  ///< newest era first
};

/// Reads the SYSDEF row of OpCode (inserted with the column defaults when missing), the data
/// check setting (DataCheckKbn), SYSTEMINI 10 and 20 (FullAccess), the system database version,
/// and sets EraDisplay from Reserve4 and SharedAutoSync, DataPlaceRec and ZenkaiDrive of
/// TSystemDef from the row; all in IBTransactionDEF. False after a reported failure.
[[nodiscard]] bool fnGetSysDef(TDM& dm, TOperatorSettings& settings);

/// Writes the SYSDEF row of OpCode back: DataDir from the chosen data set's folder, Reserve4
/// with the era-display bit of EraDisplay, SharedAutoSync, DataPlaceRec and ZenkaiDrive from
/// TSystemDef, every other column as `settings` holds it. False after a reported failure.
[[nodiscard]] bool fnPutSysDef(TDM& dm, TOperatorSettings& settings);

/// The eras of GENGO, newest first; the built-in table when GENGO is empty or cannot be read.
std::vector<TGengoRec> ReadEraTable(TDM& dm);

/// Removes the LOGONUSERLIST row of OpCode. False after a reported failure.
bool DeleteLogonInfo(TDM& dm);

}  // namespace zr
