#include "selection/data_list_refresh.h"

#include <filesystem>
#include <optional>
#include <string>

#include "data/data_infomation.h"
#include "data/data_module.h"
#include "data/report_failure.h"
#include "platform/ini_file.h"
#include "platform/path_text.h"
#include "platform/sjis_text.h"
#include "selection/data_sentaku_list_ctl.h"
#include "selection/shared_area_files.h"

namespace zr {

namespace {

namespace fs = std::filesystem;

// States in which a data set's files are being replaced (saving 4 to being created 9): its
// database file may be missing for a moment.
constexpr int kFirstBusyState = 4;
constexpr int kLastBusyState = 9;

struct Refresh {
  TDM& dm;
  TDataSentakuListCtl& list;
  TDataInfomation& info;
  int mode;

  bool dbExists(const std::string& folder) {
    return dm.LocFileExists(JoinPath(folder, dm.state().lib.DataFile), mode);
  }

  // Whether the database file of `folder` is really gone, not just away for a moment: the
  // folder above it answers (a drive or server that does not answer proves nothing), the data
  // set is not in the middle of a save, restore, copy or paste, and a second look agrees.
  bool reallyGone(const std::string& folder) {
    const std::string above = fs::path(WithoutTrailingSeparator(folder)).parent_path().string();
    if (above.empty() || !dm.LocDirExists(above, mode)) return false;
    if (mode == 0) {
      const IniFile ini(info.iniFilePath(folder));
      const int state = ini.readInteger(kSectionDataSts, "STATUS", kDataStatusFree);
      if (state >= kFirstBusyState && state <= kLastBusyState) return false;
    }
    return !dbExists(folder);
  }

  // The data set's own basic information, read through the data module's user database
  // connection. nullopt when that connection serves another data set just now.
  std::optional<bool> readBasic(const std::string& folder, TDataInfomationRec& rec) {
    if (dm.IBDatabaseDAT.isConnected()) {
      std::error_code ec;
      if (!fs::equivalent(dm.IBDatabaseDAT.databaseName(), JoinPath(folder, dm.state().lib.DataFile), ec))
        return std::nullopt;
      return info.GetDataInfoRecReported(rec, "TDataInfomation.GetDataInfoRec");
    }
    if (!dm.fnAccDatConnected(std::string(), folder, false)) return false;
    const bool ok = info.GetDataInfoRecReported(rec, "TDataInfomation.GetDataInfoRec");
    dm.AccDatDisconnect(folder, false, false);
    return ok;
  }

  // The information file takes the update lock, the read-only flag and the summary.
  void writeInfoFile(const std::string& folder, const TDataInfomationRec& basic) {
    IniFile ini(info.iniFilePath(folder));
    ini.writeInteger(kSectionDataSts, "UPDATE_LOCK", basic.UPDATE_LOCK);
    ini.writeInteger(kSectionDataSts, "READ_ONLY", basic.READ_ONLY);
    if (ini.save()) info.WriteIniFile(folder, kSectionDataInfo, basic);
  }

  // The file's state and holder with the database's summary.
  static TDataInfomationRec merged(const TDataInfomationRec& file, const TDataInfomationRec& basic) {
    TDataInfomationRec rec = basic;
    rec.STATUS = file.STATUS;
    rec.OPCODE = file.OPCODE;
    rec.OPERATOR = file.OPERATOR;
    rec.SHARE_STATUS = file.SHARE_STATUS;
    rec.SHARE_OPCODE = file.SHARE_OPCODE;
    rec.SHARE_OPERATOR = file.SHARE_OPERATOR;
    return rec;
  }

  static void blankSlot(TDataSentakuRec& row) {
    TDataListRec blank;
    blank.Rec = row.Rec;
    blank.GroupIdOfRow = row.GroupIdOfRow;
    blank.PasName = row.PasName;
    blank.LocalPath = row.LocalPath;
    blank.NetDrive = row.NetDrive;
    static_cast<TDataListRec&>(row) = blank;
    row.Children.clear();
    row.ChildCount = 0;
  }

  RowRefresh serverRow(TDataSentakuRec& row, const std::string& folder) {
    if (dbExists(folder)) {
      TDataInfomationRec rec;
      info.ReadIniFile(folder, std::string(), rec);
      list.SetRecFromInfo(rec, row);
      list.UpdateDataListRecord(row, false);
      return RowRefresh::Redraw;
    }
    if (TrimBlanks(row.EntText).empty() || !reallyGone(folder)) return RowRefresh::Unchanged;
    const bool shared = row.NetDrive == 1;
    blankSlot(row);
    if (shared) {
      row.EntText = kBlankAreaName;
      row.DispName = kBlankAreaName;
      row.KyoyuLock = 1;
    }
    list.UpdateDataListRecord(row, false);
    return RowRefresh::Redraw;
  }

  // The members of a consolidated data set, anew from its sub-folders (by name).
  RowRefresh rebuildMembers(TDataSentakuRec& row) {
    if (row.NetDrive == 1 && row.KyoyuLock != 1) return RowRefresh::Redraw;
    for (const TDataListRec& child : row.Children)
      if (child.DataStatus == 1) return RowRefresh::PaintRed;
    list.DeleteDataListChildRecord(row, false);
    row.Children.clear();
    row.ChildCount = 0;
    if (row.Gassan != 1 && row.Gassan != 2) return RowRefresh::Redraw;
    const auto names = SubFolderNames(WithoutTrailingSeparator(row.PasName));
    for (std::size_t i = 0; i < names.size(); ++i) {
      TDataListRec member;
      member.Rec = row.Rec;
      member.RowNo = static_cast<std::int32_t>(i + 1);
      member.PasName = JoinPath(WithoutTrailingSeparator(row.PasName), names[i]);
      member.NetDrive = row.NetDrive;
      member.KyoyuLock = row.KyoyuLock;
      member.Gassan = kGassanMember;
      member.LocalPath = list.LocalPathOf(member);
      if (!dbExists(member.LocalPath)) continue;
      TDataInfomationRec file;
      info.ReadIniFile(member.LocalPath, std::string(), file);
      TDataInfomationRec basic;
      if (readBasic(member.LocalPath, basic).value_or(false)) {
        list.SetRecFromInfo(merged(file, basic), member);
        writeInfoFile(member.LocalPath, basic);
      } else {
        list.SetRecFromInfo(file, member);
        if (TrimBlanks(member.EntText).empty()) {
          member.EntText = kDamagedMemberName;
          member.Shougou = row.Shougou;
          member.Nendo = row.Nendo;
          member.Kishu = row.Kishu;
          member.Kimatu = row.Kimatu;
          member.KikanText = row.KikanText;
          member.DataTypeOfRow = row.DataTypeOfRow;
          member.CodeTypeOfRow = row.CodeTypeOfRow;
          member.Tantou = row.Tantou;
          member.VerMajor = row.VerMajor;
          member.VerMinor1 = row.VerMinor1;
          member.VerMinor2 = row.VerMinor2;
          member.VerText = row.VerText;
        }
        member.DataStatus = 1;
      }
      member.KyoyuLock = row.KyoyuLock;
      list.UpdateDataListChildRecord(member, false);
      row.Children.push_back(member);
    }
    list.NumberChildNames(row);
    return RowRefresh::Redraw;
  }

  RowRefresh standAloneRow(TDataSentakuRec& row, const std::string& folder) {
    if (!dbExists(folder)) {
      // The working copy of a shared data set stored in its area is empty by design.
      if (row.NetDrive == 1 && row.KyoyuLock != 1) return RowRefresh::Unchanged;
      if (!reallyGone(folder)) return RowRefresh::Unchanged;
      const std::string iniPath = info.iniFilePath(folder);
      if (row.NetDrive != 1 && dm.LocFileExists(iniPath, 0)) dm.LocFileDelete(iniPath, 0);
      if (TrimBlanks(row.EntText).empty()) return RowRefresh::Redraw;
      blankSlot(row);
      list.UpdateDataListRecord(row, false);
      return RowRefresh::Redraw;
    }
    TDataInfomationRec file;
    info.ReadIniFile(folder, std::string(), file);
    TDataInfomationRec basic;
    const std::optional<bool> readable = readBasic(folder, basic);
    if (!readable.has_value()) return RowRefresh::Unchanged;
    if (!*readable) {
      if (!dm.state().sys.DataDamaged) return RowRefresh::Redraw;
      row.DataStatus = 1;
      list.UpdateDataListRecord(row, false);
      return RowRefresh::PaintRed;
    }
    writeInfoFile(folder, basic);
    list.SetRecFromInfo(merged(file, basic), row);
    list.UpdateDataListRecord(row, false);
    return rebuildMembers(row);
  }
};

}  // namespace

RowRefresh DataListRefresh(TDM& dm, TDataSentakuListCtl& list, TDataInfomation& info, TDataSentakuRec& row) {
  if (row.Gassan == kGassanMember) return RowRefresh::Unchanged;
  if (row.DataStatus == 1) return RowRefresh::PaintRed;
  const ConnectMode mode = list.connectMode();
  info.setConnectMode(mode);
  if (row.LocalPath.empty()) row.LocalPath = list.LocalPathOf(row);
  const std::string folder = WithoutTrailingSeparator(row.LocalPath);
  if (TrimBlanks(folder).empty()) return RowRefresh::Unchanged;
  Refresh refresh{dm, list, info, static_cast<int>(mode)};
  try {
    const RowRefresh result =
        mode == ConnectMode::StandAlone ? refresh.standAloneRow(row, folder) : refresh.serverRow(row, folder);
    // A shared data set fetched to this computer also updates its entry in the area list.
    if (row.NetDrive == 1 && row.KyoyuLock == 1) list.UpdateSharedAreaEntry(row);
    return result;
  } catch (const std::exception& e) {
    ReportFailure(dm, e, kRefreshOperation, kMsgRefreshFailed);
    return RowRefresh::Failed;
  }
}

}  // namespace zr
