// TMojiBunkatu: the splitter of version texts and other short delimited lists. SetText cuts a
// text by the rules of the accounting product's string list (quote character '"'); the pieces
// are then read by index. It never fails: an index outside the pieces reads as empty text.
// FDelimiter is public; set it before SetText.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zr {

class TMojiBunkatu final {
 public:
  TMojiBunkatu() = default;

  /// No pieces: Count() is 0.
  void Clear();
  /// Cuts `s` at FDelimiter. The rule (the same for "," and for any other delimiter, because
  /// the string list's comma text is its delimited text with ","):
  /// - blanks and control characters (bytes 1 to 32) before and after a piece are skipped, and
  ///   inside an unquoted piece they end it, so "a b" gives two pieces;
  /// - a piece that starts with '"' runs to the next '"' not doubled ("" stands for one quote);
  ///   an unterminated quote takes the rest of the text except its last character;
  /// - two delimiters in a row give an empty piece, and so does a delimiter at the very end;
  /// - a NUL byte ends the text.
  /// When this gives no piece at all (empty or blank text), the result is one empty piece.
  void SetText(std::string_view s);
  /// The piece at `index`; empty text when index is outside 0 .. Count() - 1.
  std::string GetItem(int index) const;
  int Count() const { return static_cast<int>(m_items.size()); }

  char FDelimiter = ',';

 private:
  std::vector<std::string> m_items;
};

}  // namespace zr
