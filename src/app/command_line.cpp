/*
 * Splits the single argument at commas, reads the first three pieces as 32-bit integers and keeps
 * the fourth as the file name; a wrong argument count or an unreadable number is reported in the
 * status and stops the parse.
 */
#include "app/command_line.h"

#include "platform/ini_file.h"

namespace zr {

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  if (args.empty()) return cl;
  if (args.size() != 1) {
    cl.status = CommandLine::Status::WrongCount;
    return cl;
  }
  std::vector<std::string> pieces;
  std::string::size_type start = 0;
  const std::string& arg = args.front();
  while (true) {
    const auto comma = arg.find(',', start);
    pieces.push_back(arg.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Padding to four pieces lets a short argument such as "12,34" leave the third number at 0 and
  // the file empty; pieces after the fourth are ignored.
  pieces.resize(std::max<std::size_t>(pieces.size(), 4));
  long long* numbers[] = {&cl.fields.CallerWnd, &cl.fields.CallerMsg, &cl.fields.CallerParam};
  for (int i = 0; i < 3; ++i) {
    const std::string& text = pieces[static_cast<std::size_t>(i)];
    if (text.empty()) continue;
    // The fields are 32-bit values: a number beyond 32 bits is refused like any other text.
    int value = 0;
    if (parseInt32Text(text, value)) {
      *numbers[i] = value;
    } else {
      cl.status = CommandLine::Status::BadField;
      // badField counts from 1, so a bad second piece gives 2.
      cl.badField = i + 1;
      cl.badText = text;
      return cl;
    }
  }
  cl.fields.CallerFile = pieces[3];
  cl.status = CommandLine::Status::OneArgument;
  return cl;
}

}  // namespace zr
