// The data module's marking of data sets in use: installs into TDM::marking the calls that keep a
// data set's information record ("qxacc.ini") and its data-list row in step with the user
// database connection. The program installs it once at start, after the data module exists;
// the installed calls own their information object and list control and borrow the data module,
// the program's TACCINF and the environment, which must outlive the installation. A failure is
// shown to the user and never stops the connection or disconnection it belongs to.
#pragma once

namespace zr {

class Environment;
class TDM;
struct TACCINF;

/// mark-in-use: STATUS 2 with the logged-on operator (the file is written only in stand-alone
/// mode). mark-free: STATUS 1 without an operator, written to the file when asked; with
/// update-list the data set's row of the data list takes the record's values.
void InstallDataSetMarking(TDM& dm, TACCINF& accInf, const Environment& env);

/// Empties the marking slots again (before the objects the installation borrows go away).
void UninstallDataSetMarking(TDM& dm);

}  // namespace zr
