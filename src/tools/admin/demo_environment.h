// The demo environment ("zeimon-admin demo"): the common folder set up as by init (when there
// is no system database yet), three operators, and data sets in slots 1 to 5 with asset
// registers that use every depreciation method: a corporation, an individual, a medical
// corporation, a consolidated data set with two members and a data set with a data password.
// Failures throw AdminError; slots that hold data sets already are refused before anything is made.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace zr::admin {

struct AdminContext;

/// The data password of the demo's password-protected data set unless another is given.
inline constexpr const char* kDemoDataPassword = "demo1234";

struct DemoOptions {
  std::string adminPassword;     ///< of operator 10 (管理者)
  std::string operatorPassword;  ///< of operators 11 and 12
  std::string dataPassword = kDemoDataPassword;
  bool ifMissing = false;  ///< do nothing when the system database exists already
};

struct DemoDataSet {
  int slot = 0;
  int member = 0;
  std::string folder;
  std::string name;
  int assets = 0;
};

struct DemoReport {
  bool created = false;  ///< false: ifMissing found the environment in place
  std::vector<DemoDataSet> dataSets;
};

DemoReport loadDemo(const AdminContext& ctx, const DemoOptions& options, std::ostream& out);

}  // namespace zr::admin
