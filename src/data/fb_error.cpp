/*
 * Builds DbError from a Firebird status vector: the code and SQL code are read from the vector,
 * and fb_interpret supplies the message lines one at a time. dbErrorFromCode builds such a vector
 * itself, so its errors read like the engine's own.
 */
#include "data/fb_error.h"

#include <string>
#include <vector>

#include "data/fb_api.h"
#include "platform/cp932.h"

namespace zr::fb {

namespace {

DbError dbErrorFromVector(const ISC_STATUS* vector) {
  std::int64_t code = 0;
  // A vector that does not start with isc_arg_gds gives iscCode 0.
  if (vector[0] == isc_arg_gds) code = vector[1];
  const int sqlCode = static_cast<int>(isc_sqlcode(vector));

  std::string text;
  char line[1024];
  const ISC_STATUS* cursor = vector;
  while (fb_interpret(line, sizeof line, &cursor) > 0) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return DbError(code, sqlCode, cp932ToUtf8Lossy(text));
}

}  // namespace

DbError dbErrorFromStatus(Firebird::IStatus* status) {
  const ISC_STATUS* vector = status->getErrors();
  return dbErrorFromVector(vector);
}

void throwDbError(const Firebird::FbException& e) { throw dbErrorFromStatus(e.getStatus()); }

DbError dbErrorFromCode(std::int64_t code, std::string_view argument, std::int64_t secondCode) {
  // The argument joins the client's CP932 text before the whole message turns into UTF-8.
  const std::string arg = utf8ToCp932Lossy(argument);
  std::vector<ISC_STATUS> vector{isc_arg_gds, static_cast<ISC_STATUS>(code)};
  if (!argument.empty()) {
    vector.push_back(isc_arg_string);
    // The vector holds a pointer into arg, which stays alive until dbErrorFromVector has read it.
    vector.push_back(reinterpret_cast<ISC_STATUS>(arg.c_str()));
  }
  if (secondCode != 0) {
    vector.push_back(isc_arg_gds);
    vector.push_back(static_cast<ISC_STATUS>(secondCode));
  }
  vector.push_back(isc_arg_end);
  return dbErrorFromVector(vector.data());
}

}  // namespace zr::fb
