// The database work of the library's base dialog, as interfaces: the window size per operator
// (system database) and the processing history (user database). The library cannot reach the
// data module, so the program implements them over it and hands them to the dialogs it builds.
// A store reports its own database errors through the failure log and rolls back its work.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zr {

/// A window's place and size in pixels.
struct FormRect {
  int top = 0;
  int left = 0;
  int height = 0;
  int width = 0;
  bool operator==(const FormRect&) const = default;
};

class FormSizeStore {
 public:
  virtual ~FormSizeStore() = default;
  /// The saved size of form `formName` for operator `opCode` goes to `apply`; when there is no
  /// row, `defaults` goes to `apply` and is then stored as the operator's row (with itself as
  /// the default size). False after a reported failure; `apply` may have run by then.
  virtual bool GetFormSize(const std::string& formName, int opCode, const FormRect& defaults,
                           const std::function<void(const FormRect&)>& apply) = 0;
  /// Stores `rect` in the operator's row of the form. False after a reported failure.
  virtual bool PutFormSize(const std::string& formName, int opCode, const FormRect& rect) = 0;
};

/// The settings store of a library dialog (TGamenKeyValue) kept per operator and form as
/// "name=value" lines.
class GamenKeyValueStore {
 public:
  virtual ~GamenKeyValueStore() = default;
  /// The stored lines of form `formName` for operator `opCode` ("P010=1"), in name order. False
  /// after a reported failure (`lines` is then empty).
  virtual bool ReadKeyValues(const std::string& formName, int opCode, std::vector<std::string>& lines) = 0;
  /// Stores one value, replacing the value of the same name. False after a reported failure.
  virtual bool WriteKeyValue(const std::string& formName, int opCode, const std::string& name,
                             const std::string& value) = 0;
};

class ProcHistoryStore {
 public:
  virtual ~ProcHistoryStore() = default;
  /// Ends the operator's open rows of job `jobName` with the state "エラー終了" (`opening`) or
  /// "正常終了", and when opening adds the row of this opening. A failure is reported, rolled
  /// back and thrown again (std::runtime_error with the database's message).
  virtual void PutProcRirekiInfo(int opCode, const std::string& jobName, bool opening) = 0;
};

}  // namespace zr
