// TCloudShareIO: reads and writes a data set's cloud line (ACCDEF1.CLOUD_LINE; 0 clears it)
// and, on this computer, writes the information file's CLOUD_SHARE mark. Used after a paste or
// a restore, which must not carry the source's cloud sharing over, and by the communication
// settings. It works in a transaction of its own on the
// user database connection, connecting the folder's database when nothing is connected and
// disconnecting it again at the end. Data versions up to 11.0.0 have no cloud line: nothing is
// written for them. A failure is reported (failure log and message) and gives false.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zr {

class TDM;
class TDataInfomation;

inline constexpr const char* kCloudShareLogName = "TComCloudShare.ClearSetting";
inline constexpr const char* kMsgCloudShareFailed = "クラウドシェアの設定に失敗しました。";
inline constexpr const char* kCloudShareReadLogName = "TComCloudShare.ReadSetting";
inline constexpr const char* kMsgCloudShareReadFailed = "クラウドシェアの設定の取得に失敗しました。";

class TCloudShareIO final {
 public:
  TCloudShareIO(TDM& dm, TDataInfomation& info) : m_dm(dm), m_info(info) {}

  /// Writes `cloudLine` for the data set in `folder`; true when written (or nothing to write).
  bool Write(const std::string& folder, std::int32_t cloudLine);
  /// The cloud line of the data set in `folder` (0 for a version without one); nullopt after a
  /// reported failure.
  std::optional<std::int32_t> Read(const std::string& folder);

 private:
  TDM& m_dm;
  TDataInfomation& m_info;
};

}  // namespace zr
