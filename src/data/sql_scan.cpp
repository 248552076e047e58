/*
 * Scans SQL text one piece at a time: quotedLength measures an opaque literal, identifier or
 * comment, so splitSqlScript can copy it whole and look for the current terminator only in plain
 * text. The terminator is state inside one split; finish turns each collected piece into a
 * statement, a new terminator, or nothing.
 */
#include "data/sql_scan.h"

#include <array>
#include <cctype>

#include "platform/ascii_text.h"

namespace zr::fb {

namespace {

bool isIdentChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$';
}

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Length of a piece that ends with `close`, where a doubled `close` stands for itself.
std::size_t doubledQuoteLength(std::string_view sql, std::size_t pos, char close) {
  // Example: for 'it''s' at position 0 the doubled quote at 3 is skipped and the closing quote at
  // 6 gives length 7.
  std::size_t i = pos + 1;
  while (i < sql.size()) {
    if (sql[i] == close) {
      if (i + 1 < sql.size() && sql[i + 1] == close) {
        i += 2;
        continue;
      }
      return i + 1 - pos;
    }
    ++i;
  }
  return sql.size() - pos;
}

// Bracket openers pair with their closers; any other character closes itself, as in q'!text!'.
char closingDelimiter(char open) {
  switch (open) {
    case '(':
      return ')';
    case '[':
      return ']';
    case '{':
      return '}';
    case '<':
      return '>';
    default:
      return open;
  }
}

// The words of a statement up to `count`, upper-case; stops at anything that is not a word.
std::vector<std::string> leadingWords(std::string_view stmt, std::size_t count, std::size_t* end = nullptr) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (words.size() < count) {
    while (i < stmt.size() && isSpace(stmt[i])) ++i;
    const std::size_t start = i;
    while (i < stmt.size() && isIdentChar(stmt[i])) ++i;
    // A character that is neither a word character nor a space ends the scan, e.g. "SET TERM ^"
    // yields SET and TERM with end just after TERM.
    if (i == start) break;
    words.push_back(AsciiUpper(stmt.substr(start, i - start)));
  }
  if (end != nullptr) *end = i;
  return words;
}

// isql commands that only change how isql itself works.
bool isIsqlSetting(const std::string& word) {
  // These words follow SET in isql commands such as SET AUTODDL or SET SQL DIALECT.
  static constexpr std::array<std::string_view, 20> kWords = {
      "AUTODDL", "AUTO",  "NAMES",   "SQL",      "ECHO", "BAIL",        "LIST",     "COUNT",   "HEADING", "WARNINGS",
      "WNG",     "STATS", "STAT",    "PLAN",     "TIME", "BLOBDISPLAY", "ROWCOUNT", "EXPLAIN", "PLANONLY", "BLOB"};
  for (std::string_view w : kWords)
    if (word == w) return true;
  return false;
}

}  // namespace

std::size_t quotedLength(std::string_view sql, std::size_t pos) {
  if (pos >= sql.size()) return 0;
  const char c = sql[pos];
  const char next = pos + 1 < sql.size() ? sql[pos + 1] : '\0';
  if (c == '\'') return doubledQuoteLength(sql, pos, '\'');
  if (c == '"') return doubledQuoteLength(sql, pos, '"');
  if (c == '-' && next == '-') {
    // A line comment includes its newline; without one it runs to the end.
    const std::size_t eol = sql.find('\n', pos);
    return (eol == std::string_view::npos ? sql.size() : eol + 1) - pos;
  }
  if (c == '/' && next == '*') {
    const std::size_t close = sql.find("*/", pos + 2);
    return (close == std::string_view::npos ? sql.size() : close + 2) - pos;
  }
  // q'<delimiter>...<closing delimiter>' (alternative string literal); the q must start a word.
  if ((c == 'q' || c == 'Q') && next == '\'' && pos + 2 < sql.size() && (pos == 0 || !isIdentChar(sql[pos - 1]))) {
    // Example: q'{a}b}' ends at the first "}'", so the piece is the whole text.
    const char close = closingDelimiter(sql[pos + 2]);
    for (std::size_t i = pos + 3; i + 1 < sql.size(); ++i)
      if (sql[i] == close && sql[i + 1] == '\'') return i + 2 - pos;
    return sql.size() - pos;
  }
  return 0;
}

bool isCommentAt(std::string_view sql, std::size_t pos) {
  return pos + 1 < sql.size() && ((sql[pos] == '-' && sql[pos + 1] == '-') || (sql[pos] == '/' && sql[pos + 1] == '*'));
}

std::vector<std::string> splitSqlScript(std::string_view script) {
  std::vector<std::string> statements;
  // Starts as ";" for each call; a SET TERM statement replaces it.
  std::string terminator = ";";
  std::string current;

  const auto finish = [&] {
    while (!current.empty() && isSpace(current.back())) current.pop_back();
    if (current.empty()) return;
    std::size_t end = 0;
    const std::vector<std::string> words = leadingWords(current, 2, &end);
    // Example: "SET TERM ^ ;" ends at ";" and leaves "SET TERM ^", so "^" becomes the terminator;
    // "SET TERM ; ^" then restores ";".
    if (words.size() == 2 && words[0] == "SET" && words[1] == "TERM") {
      std::string_view rest = std::string_view(current).substr(end);
      while (!rest.empty() && isSpace(rest.front())) rest.remove_prefix(1);
      if (!rest.empty()) {
        terminator = std::string(rest);
        current.clear();
        return;
      }
    }
    // COMMIT alone or with one more word such as WORK is dropped; a third word keeps the
    // statement.
    const bool isqlOnly = (words.size() == 2 && words[0] == "SET" && isIsqlSetting(words[1])) ||
                          (!words.empty() && words[0] == "COMMIT" && leadingWords(current, 3).size() <= 2);
    if (!isqlOnly) statements.push_back(current);
    current.clear();
  };

  std::size_t i = 0;
  while (i < script.size()) {
    // Copying a quoted piece whole keeps a terminator inside a literal or comment from ending the
    // statement.
    if (const std::size_t q = quotedLength(script, i); q > 0) {
      // Comments before a statement are dropped; inside one they stay (procedure sources keep them).
      if (!(current.empty() && isCommentAt(script, i))) current.append(script.substr(i, q));
      i += q;
      continue;
    }
    if (script.compare(i, terminator.size(), terminator) == 0) {
      i += terminator.size();  // before finish(), which may set a new terminator
      finish();
      continue;
    }
    // Leading whitespace is skipped, so each statement starts at its first word.
    if (!(current.empty() && isSpace(script[i]))) current += script[i];
    ++i;
  }
  // A final statement without a terminator is still returned.
  finish();
  return statements;
}

}  // namespace zr::fb
