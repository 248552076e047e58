// SharedDataExchange: the data choice's shared data area over the data list control: the shared
// place of a working folder (ConvLocalPathToSharePath), and receiving or sending the data set
// with its members (ReadFolderRecord, FetchSharedData, StoreSharedData). The list control is
// created on first use and works in the current location mode; the data module and the
// environment are borrowed.
#pragma once

#include <memory>

#include "app/data_choice.h"

namespace zr {

class Environment;
class TDM;
class TDataSentakuListCtl;

class SharedDataExchange final : public SharedDataPort {
 public:
  SharedDataExchange(TDM& dm, const Environment& env);
  ~SharedDataExchange() override;
  SharedDataExchange(const SharedDataExchange&) = delete;
  SharedDataExchange& operator=(const SharedDataExchange&) = delete;

  std::optional<Place> LookUp(const std::string& dataDir) override;
  /// FetchSharedData with its messages; a stop comes back as the exception with its message.
  int Fetch(const std::string& dataDir) override;
  int Store(const std::string& dataDir) override;
  std::vector<std::string> MemberFolders(const std::string& dataDir) override;

 private:
  TDataSentakuListCtl& list();

  TDM& m_dm;
  const Environment& m_env;
  std::unique_ptr<TDataSentakuListCtl> m_list;
};

}  // namespace zr
