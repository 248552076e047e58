// The program's UTF-8 texts for Qt widgets. Messages of the system join their lines with "\r"
// (or "\r\n"); Qt breaks lines at "\n" only, so texts shown on several lines go through
// toQStringLines. Nothing here fails.
#pragma once

#include <string>

#include <QString>

namespace zr {

QString toQString(const std::string& utf8);

/// As toQString, with every "\r\n" and every lone "\r" turned into "\n".
QString toQStringLines(const std::string& utf8);

}  // namespace zr
