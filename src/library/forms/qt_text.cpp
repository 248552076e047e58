/*
 * Converts the program's UTF-8 strings to QString, with a variant that normalises line breaks to
 * Qt's "\n".
 */
#include "library/forms/qt_text.h"

namespace zr {

QString toQString(const std::string& utf8) { return QString::fromStdString(utf8); }

QString toQStringLines(const std::string& utf8) {
  QString text = toQString(utf8);
  // "\r\n" must be replaced before lone "\r", or "a\r\nb" would become "a\n\nb" with an extra
  // blank line.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

}  // namespace zr
