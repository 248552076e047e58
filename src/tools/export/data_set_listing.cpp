/*
 * Lists the data sets for the export tools and formats the list. ListDataSets runs
 * TDataSentakuListCtl on the session in slot order, skips blank rows, and turns each row into a
 * DataSetEntry through entryOf, which reads the state through TDataInfomation. A row whose Gassan
 * marks consolidation is followed by its member rows, sorted by RowNo. FormatDataSets writes TSV,
 * JSON or an aligned table from the single kFields table, so the three formats share column order
 * and names. AlignedTable, also used for the batch summary, pads columns by TerminalWidth.
 */
#include "tools/export/data_set_listing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "app/export_session.h"
#include "data/acc_info.h"
#include "data/data_infomation.h"
#include "data/data_module.h"
#include "data/system_def.h"
#include "platform/control_characters.h"
#include "selection/data_sentaku_list_ctl.h"

namespace zr {

namespace {

constexpr std::uint8_t kGassanConsolidated = 1;
constexpr std::uint8_t kGassanConsolidatedBranches = 2;
constexpr std::uint8_t kDataStatusFlagDamaged = 1;

struct StateText {
  int code;
  const char* text;
};
// Codes 0 and 1 share one text. A code missing here gives kStateUnknown.
constexpr StateText kStateTexts[] = {
    {0, "－"},          {1, "－"},        {2, "使用中"},     {3, "データロック中"}, {4, "保存中"},  {5, "復元中"},
    {6, "コピー中"},    {7, "貼り付け中"}, {8, "削除中"},     {9, "新規作成中"},     {10, "破損"},
};
constexpr const char* kStateUnknown = "状態不明";

// Picks the kind from DataTypeOfRow and appends a code-type suffix and a Gassan suffix; for
// example, type 2, CodeTypeOfRow 3 and Gassan 1 give "個人（医療）（合算）". An unlisted type gives an empty
// kind.
std::string dataKindText(const TDataListRec& row) {
  std::string kind;
  switch (row.DataTypeOfRow) {
    case 1: kind = "法人"; break;
    case 2: {
      static constexpr std::array<const char*, 5> kCodeTypes = {"", "（一般）", "（不動産）", "（医療）", "（農業）"};
      kind = "個人";
      // The range check keeps the index inside kCodeTypes; index 0 is never used.
      if (row.CodeTypeOfRow >= 1 && row.CodeTypeOfRow <= 4) kind += kCodeTypes[static_cast<std::size_t>(row.CodeTypeOfRow)];
      break;
    }
    case 3: kind = "医療法人"; break;
    default: break;
  }
  if (row.Gassan == kGassanConsolidated) kind += "（合算）";
  if (row.Gassan == kGassanConsolidatedBranches) kind += "（本支店合算）";
  return kind;
}

// A shared data area that is empty or was just created in the shared server list holds no
// data set, like a blank slot.
bool isBlankRow(const TDataListRec& row) {
  return row.EntText.empty() || row.EntText == kBlankAreaName || row.EntText == kNewAreaName;
}

DataSetEntry entryOf(const TDataListRec& row, TDataInfomation& info) {
  DataSetEntry e;
  e.slot = row.Rec;
  e.member = row.RowNo;
  e.name = row.EntText;
  e.company = row.Shougou;
  e.period = row.KikanText;
  e.kind = dataKindText(row);
  // Joins the three numbers with dots, so 3, 1 and 0 give "3.1.0".
  e.version = std::to_string(row.VerMajor) + "." + std::to_string(row.VerMinor1) + "." + std::to_string(row.VerMinor2);
  e.folder = row.LocalPath;
  TDataInfomationRec rec;
  info.ReadIniFile(row.LocalPath, "", rec);
  e.stateCode = rec.STATUS;
  e.state = DataSetStateText(rec.STATUS);
  // The damaged flag of the list row wins over whatever STATUS the information file held.
  if (row.DataStatus == kDataStatusFlagDamaged) {
    e.stateCode = kDataStatusDamaged;
    e.state = DataSetStateText(kDataStatusDamaged);
  }
  return e;
}


std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  // JSON lets the C1 controls stand as they are; a terminal would act on them.
  return EscapeControlCharacters(out) + "\"";
}

// The fields in column order: JSON and TSV name, table heading, value.
struct Field {
  const char* key;
  const char* heading;
  std::string (*value)(const DataSetEntry&);
};
// Order here is column order in every format. JSON writes slot and member as numbers, matched by
// key in FormatDataSets.
const Field kFields[] = {
    {"slot", "スロット", [](const DataSetEntry& e) { return std::to_string(e.slot); }},
    {"member", "部門", [](const DataSetEntry& e) { return e.member > 0 ? std::to_string(e.member) : std::string(); }},
    {"name", "名称", [](const DataSetEntry& e) { return e.name; }},
    {"company", "会社名", [](const DataSetEntry& e) { return e.company; }},
    {"period", "期間", [](const DataSetEntry& e) { return e.period; }},
    {"kind", "種類", [](const DataSetEntry& e) { return e.kind; }},
    {"version", "バージョン", [](const DataSetEntry& e) { return e.version; }},
    {"state", "状態", [](const DataSetEntry& e) { return e.state; }},
    {"folder", "フォルダ", [](const DataSetEntry& e) { return e.folder; }},
};

// One Unicode code point of UTF-8 text; advances `i`.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i++]);
  // The lead byte gives the count of continuation bytes, and 0x3F >> extra keeps its payload bits.
  // E3 81 82 gives 0x3 << 12 | 0x01 << 6 | 0x02 = 0x3042. A stray continuation byte counts as one
  // code point, and a cut sequence stops at the end.
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t cp = extra == 0 ? lead : (lead & (0x3Fu >> extra));
  for (int k = 0; k < extra && i < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
  return cp;
}

bool isWide(char32_t c) {
  // Code points in these ranges take two terminal columns; every other code point counts as one.
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

std::string DataSetEntry::slotText() const {
  // Gives "12" or "12/3", the same form that ParseSlot reads, so password file keys match entries.
  return member > 0 ? std::to_string(slot) + "/" + std::to_string(member) : std::to_string(slot);
}

// Only states at or below kDataStatusFree are opened; the batch reports the others by their state
// text.
bool DataSetEntry::usable() const { return stateCode <= kDataStatusFree; }

std::string DataSetStateText(int stateCode) {
  for (const StateText& s : kStateTexts) {
    if (s.code == stateCode) return s.text;
  }
  return kStateUnknown;
}

std::optional<std::vector<DataSetEntry>> ListDataSets(ExportSession& session) {
  TDM& dm = session.dm();
  const LibraryState& state = dm.state();
  TDataSentakuListCtl list(dm, session.environment());
  list.setConnectMode(state.connectMode);
  list.setEraTable(session.startUp().Operator.Eras);
  list.SetDataPlace(0);
  list.setListMode(DataListMode::Named);
  // Rows fetched from a shared data area to this computer are data sets of their own here.
  if (!list.Execute(false, DataListOrder::Rec, "", false)) return std::nullopt;
  TACCINF unused;
  TDataInfomation info(dm, unused, session.environment());
  info.setConnectMode(state.connectMode);

  std::vector<DataSetEntry> entries;
  for (const TDataSentakuRec& row : list.rows()) {
    if (isBlankRow(row)) continue;
    entries.push_back(entryOf(row, info));
    if (row.Gassan != kGassanConsolidated && row.Gassan != kGassanConsolidatedBranches) continue;
    // The list reads the members in folder order; they are shown by number.
    std::vector<const TDataListRec*> members;
    for (const TDataListRec& member : row.Children)
      if (!isBlankRow(member)) members.push_back(&member);
    // Stable, so members with equal RowNo keep their folder order. Members follow their
    // consolidated row.
    std::stable_sort(members.begin(), members.end(),
                     [](const TDataListRec* a, const TDataListRec* b) { return a->RowNo < b->RowNo; });
    for (const TDataListRec* member : members) entries.push_back(entryOf(*member, info));
  }
  return entries;
}

std::optional<SlotRef> ParseSlot(std::string_view text) {
  auto number = [](std::string_view s, std::int32_t& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be digits of a positive number: "0", "+1", " 1", "1/" and an overflowing
    // value all fail.
    return ec == std::errc() && end == s.data() + s.size() && out > 0;
  };
  SlotRef ref;
  const std::size_t slash = text.find('/');
  if (!number(text.substr(0, slash), ref.slot)) return std::nullopt;
  // A second slash fails: for "1/2/3", the number parse stops at "/3".
  if (slash != std::string_view::npos && !number(text.substr(slash + 1), ref.member)) return std::nullopt;
  return ref;
}

std::size_t TerminalWidth(std::string_view utf8) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < utf8.size();) width += isWide(nextCodePoint(utf8, i)) ? 2 : 1;
  return width;
}

std::string FormatDataSets(const std::vector<DataSetEntry>& entries, ListFormat format) {
  std::string out;
  switch (format) {
    case ListFormat::Tsv: {
      auto line = [&out](auto text) {
        // The callable gives each column's text, so one loop writes both the header and the rows.
        // Control characters in values are escaped, so a tab or newline in the data cannot break
        // the columns.
        for (std::size_t c = 0; c < std::size(kFields); ++c) out += (c == 0 ? "" : "\t") + text(kFields[c]);
        out += "\n";
      };
      line([](const Field& f) { return std::string(f.key); });
      for (const DataSetEntry& e : entries) line([&e](const Field& f) { return EscapeControlCharacters(f.value(e)); });
      return out;
    }
    case ListFormat::Json:
      out = "[";
      for (std::size_t i = 0; i < entries.size(); ++i) {
        const DataSetEntry& e = entries[i];
        out += i == 0 ? "\n  {" : ",\n  {";
        for (std::size_t c = 0; c < std::size(kFields); ++c) {
          const std::string_view key = kFields[c].key;
          out += (c == 0 ? "" : ", ") + jsonString(kFields[c].key) + ": ";
          if (key == "slot") {
            out += std::to_string(e.slot);
          } else if (key == "member") {
            out += e.member > 0 ? std::to_string(e.member) : "null";
          } else {
            out += jsonString(kFields[c].value(e));
          }
        }
        out += "}";
      }
      // An empty list gives "[]\n".
      return out + (entries.empty() ? "]\n" : "\n]\n");
    case ListFormat::Table: {
      std::vector<std::vector<std::string>> cells;
      cells.emplace_back();
      for (const Field& f : kFields) cells.back().emplace_back(f.heading);
      for (const DataSetEntry& e : entries) {
        cells.emplace_back();
        for (const Field& f : kFields) cells.back().push_back(f.value(e));
      }
      return AlignedTable(cells);
    }
  }
  return out;
}

std::string AlignedTable(const std::vector<std::vector<std::string>>& raw) {
  // Values from the data are shown with their control characters escaped: one row a line.
  std::vector<std::vector<std::string>> rows;
  for (const auto& cells : raw) {
    rows.emplace_back();
    // Cells are escaped before they are measured, so the widths match the text that is shown.
    for (const std::string& cell : cells) rows.back().push_back(EscapeControlCharacters(cell));
  }
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], TerminalWidth(row[c]));
  }
  std::string out;
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      out += row[c];
      // Columns are separated by two spaces, and the last column is not padded. For a heading of
      // width 8 above "12", the value gets 8 - 2 + 2 = 8 spaces.
      if (c + 1 < row.size()) out += std::string(widths[c] - TerminalWidth(row[c]) + 2, ' ');
    }
    out += "\n";
  }
  return out;
}

}  // namespace zr
