/*
 * Walks the format once, copying plain characters and turning each directive into text from the
 * next unused argument. snprintf only ever sees a fixed pattern built here, so the format text
 * never reaches printf. An argument is used up only by a directive that was filled. A directive
 * that cannot be filled writes just its '%', and scanning resumes right after it, so its remaining
 * characters come out as plain text.
 */
#include "platform/text_format.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace zr {

std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
  // Copied into a vector so that next can index it.
  const std::vector<FormatArg> list(args);
  std::size_t next = 0;
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    // "%%" gives one percent sign and uses no argument.
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // %[-][width][.precision](s|d|f)
    std::size_t j = i + 1;
    bool left = false;
    if (j < format.size() && format[j] == '-') {
      left = true;
      ++j;
    }
    const auto digits = [&](int& value) {
      // Saturates above the bound instead of overflowing; such a directive is no directive.
      while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
        // Clamping at kMaxFormatWidth + 1 keeps value * 10 within int; for example, "99999999999"
        // stops at 1025, and the check below then rejects the directive.
        value = std::min(value * 10 + (format[j++] - '0'), kMaxFormatWidth + 1);
      }
    };
    int width = 0;
    digits(width);
    int precision = -1;
    if (j < format.size() && format[j] == '.') {
      precision = 0;
      ++j;
      digits(precision);
    }
    // A directive cut off by the end of the format, with no argument left, or wider than the bound
    // is copied from its '%' alone.
    if (j >= format.size() || next >= list.size() || width > kMaxFormatWidth || precision > kMaxFormatWidth) {
      out += format[i];
      continue;
    }
    const char conv = format[j];
    const FormatArg& arg = list[next];
    // Room for the widest number: 309 digits of a double, the bounded precision, sign and point.
    char buf[kMaxFormatWidth + 320];
    bool done = true;
    if (conv == 'd' && std::holds_alternative<std::int64_t>(arg)) {
      // Without a precision, d uses 1, the printf minimum digit count; with one, "%.2d" of 5 gives
      // "05".
      std::snprintf(buf, sizeof buf, left ? "%-*.*lld" : "%*.*lld", width, precision < 0 ? 1 : precision,
                    static_cast<long long>(std::get<std::int64_t>(arg)));
      out += buf;
    } else if (conv == 'f' && std::holds_alternative<double>(arg)) {
      // Without a precision, f prints six decimals, as printf does.
      std::snprintf(buf, sizeof buf, left ? "%-*.*f" : "%*.*f", width, precision < 0 ? 6 : precision,
                    std::get<double>(arg));
      out += buf;
    } else if (conv == 's' && std::holds_alternative<std::string>(arg)) {
      std::string s = std::get<std::string>(arg);
      // For strings, precision keeps at most that many bytes ("%.2s" of "abc" gives "ab"), and
      // width pads with blanks on the chosen side.
      if (precision >= 0 && s.size() > static_cast<std::size_t>(precision)) s.resize(static_cast<std::size_t>(precision));
      const std::size_t pad = s.size() < static_cast<std::size_t>(width) ? static_cast<std::size_t>(width) - s.size() : 0;
      out += left ? s + std::string(pad, ' ') : std::string(pad, ' ') + s;
    } else {
      done = false;
    }
    // On an unknown letter or an argument of the wrong kind, next is not advanced, so the
    // following directive tries the same argument.
    if (!done) {
      out += format[i];
      continue;
    }
    ++next;
    // Resume at the conversion letter; the loop's ++i then steps past it.
    i = j;
  }
  return out;
}

}  // namespace zr
