// DataSetHeld: whether some attachment holds a data set's user database, so that its files may
// not be copied over or away. Linux does not lock open files, so the question goes to the
// engine: the data module's own user database connection, and an attachment attempt, which is
// refused while another process's embedded engine has the file open. Never reports.
#pragma once

#include <string>

namespace zr {

class TDM;

/// True when the user database in `folder` exists and an attachment holds it.
bool DataSetHeld(TDM& dm, const std::string& folder);

}  // namespace zr
