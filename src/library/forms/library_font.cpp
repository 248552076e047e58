/*
 * Builds the two fonts of the library's dialogs as IPA font families at one pixel size, which Qt
 * falls back from when neither family is installed.
 */
#include "library/forms/library_font.h"

#include <QStringList>

namespace zr {

namespace {

constexpr int kFontPixels = 13;

}  // namespace

QFont LibraryDialogFont() {
  QFont font;
  // The proportional family is tried first and the fixed-pitch one second, so text still shows in
  // an IPA face when only one is installed.
  font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
  font.setPixelSize(kFontPixels);
  return font;
}

QFont LibraryFixedFont() {
  QFont font;
  // Same families in the opposite order, with fixed pitch also requested, so the monospaced face
  // is preferred.
  font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic")});
  font.setPixelSize(kFontPixels);
  font.setFixedPitch(true);
  return font;
}

}  // namespace zr
