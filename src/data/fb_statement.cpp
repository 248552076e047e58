/*
 * Runs one prepared Firebird statement whose SQL names its parameters as :NAME, turning each name
 * into a `?` position at prepare time and encoding the values given by name into an input message
 * at each run. encode picks, per position, the field type to send: the declared one when the value
 * fits, otherwise a type the engine converts or refuses. buildInput rebuilds the input metadata
 * only when those chosen types differ from the last run's. execute runs a statement once and keeps
 * at most one row; open and next walk a cursor row by row. Each getter reads the current row from
 * one output buffer and converts the column's wire type to the asked-for C++ type.
 */
#include "data/fb_statement.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "data/fb_api.h"
#include "data/fb_attachment.h"
#include "data/fb_error.h"
#include "data/fb_transaction.h"
#include "data/sql_scan.h"
#include "platform/ascii_text.h"
#include "platform/cp932.h"

namespace zr::fb {

using detail::kCharsetNone;
using detail::kCharsetOctets;
using detail::Status;

namespace {

// 128-bit so that rescale can multiply a 64-bit value by up to 10^20 without overflow;
// __extension__ keeps a pedantic build quiet about the non-standard type.
__extension__ using Int128 = __int128;

constexpr std::int64_t kConvertError = 335544334;      // conversion error from string "@1"
constexpr std::int64_t kArithmeticError = 335544321;   // arithmetic exception, numeric overflow, ...
constexpr std::int64_t kNumericOutOfRange = 335544779;  // numeric value is out of range
constexpr int kCurrencyScale = -4;
constexpr unsigned kBlobChunk = 32 * 1024;
constexpr std::int64_t kFbTimeUnitsPerMs = 10;  // ISC_TIME counts 1/10000 s

bool isNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

struct NoCaseHash {
  using is_transparent = void;
  // Hashes the ASCII upper-cased bytes, so names that differ only in case land on the same hash,
  // as NoCaseEqual needs; is_transparent allows lookups with a string_view.
  std::size_t operator()(std::string_view s) const {
    std::size_t h = 14695981039346656037ull;
    for (char c : s) h = (h ^ static_cast<unsigned char>(AsciiUpper(c))) * 1099511628211ull;
    return h;
  }
};

struct NoCaseEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return EqualsIgnoringAsciiCase(a, b); }
};

// 10^exponent by repeated multiplication; rescale only calls it with exponents up to 20, and 10^20
// still fits in Int128.
Int128 pow10(int exponent) {
  Int128 p = 1;
  for (int i = 0; i < exponent; ++i) p *= 10;
  return p;
}

/// `value` at `fromScale` brought to `toScale` (Firebird scales: -4 means four decimals), exact
/// when decimals are added, rounded half away from zero when they are dropped. False when the
/// result does not fit `limit`.
bool rescale(std::int64_t value, int fromScale, int toScale, Int128 limit, std::int64_t& out) {
  Int128 v = value;
  // Adding decimals multiplies, e.g. 125 at scale 0 to scale -2 gives 12500. Dropping decimals
  // divides with rounding, e.g. 12345 at -4 to -2: (12345 + 50) / 100 = 123; -12355 gives (-12355
  // - 50) / 100 = -124.
  if (toScale < fromScale) {
    const int exponent = fromScale - toScale;
    // A shift of more than 20 digits overflows anything but zero, so only zero is accepted.
    if (exponent > 20) {
      if (value != 0) return false;
    } else {
      v *= pow10(exponent);
    }
  } else if (toScale > fromScale) {
    const int exponent = toScale - fromScale;
    // Dropping more than 20 digits leaves nothing of any 64-bit value, so the result is 0.
    if (exponent > 20) {
      v = 0;
    } else {
      const Int128 divisor = pow10(exponent);
      const Int128 half = divisor / 2;
      v = v >= 0 ? (v + half) / divisor : (v - half) / divisor;
    }
  }
  // The range is the two's-complement one: a SMALLINT limit of 32767 admits -32768 to 32767.
  if (v > limit || v < -limit - 1) return false;
  out = static_cast<std::int64_t>(v);
  return true;
}

// The largest value of an exact field type; any type other than SHORT and LONG gets the 64-bit
// limit.
Int128 integerLimit(unsigned type) {
  switch (type) {
    case SQL_SHORT:
      return std::numeric_limits<std::int16_t>::max();
    case SQL_LONG:
      return std::numeric_limits<std::int32_t>::max();
    default:
      return std::numeric_limits<std::int64_t>::max();
  }
}

bool isExactNumeric(unsigned type) { return type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64; }
bool isText(unsigned type) { return type == SQL_TEXT || type == SQL_VARYING; }

// Drops leading blanks and tabs and trailing blanks, tabs and NULs, so the padding of CHAR text
// (spaces) and of OCTETS text (NULs) does not stop a number parse.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

/// An exact number with `scale` as Firebird writes it: "-12.5000", "100".
std::string decimalText(std::int64_t value, int scale) {
  const bool negative = value < 0;
  // Negating value + 1 and then adding 1 keeps INT64_MIN from overflowing on negation.
  std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  const auto places = static_cast<std::size_t>(-std::min(scale, 0));
  if (places > 0) {
    // Pads with zeros so at least one digit stays before the point: 125 at scale -4 becomes
    // "00125", then "0.0125".
    if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
    digits.insert(digits.size() - places, 1, '.');
  } else if (scale > 0) {
    digits.append(static_cast<std::size_t>(scale), '0');
  }
  return negative ? "-" + digits : digits;
}

// Shortest text that reads back as the same double; 64 chars hold any double.
std::string doubleText(double value) {
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

// memcpy reads fields at any alignment within the message buffers, without breaking aliasing
// rules.
template <typename T>
T load(const unsigned char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename T>
void store(unsigned char* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

/// The unscaled integer of a SMALLINT, INTEGER or BIGINT field (and NUMERIC/DECIMAL on them).
std::int64_t exactValue(unsigned type, const unsigned char* p) {
  // NUMERIC and DECIMAL come back unscaled here; callers apply the slot's scale.
  return type == SQL_SHORT ? load<std::int16_t>(p) : type == SQL_LONG ? load<std::int32_t>(p) : load<std::int64_t>(p);
}

/// The type of one field of a message, as the statement describes it or as the wrapper sends it.
struct Slot {
  unsigned type = SQL_NULL;
  unsigned length = 0;
  int scale = 0;
  int subType = 0;
  unsigned charset = 0;
  // buildInput compares these to tell whether the input message must be rebuilt.
  bool operator==(const Slot&) const = default;
};

// Any engine failure throws through status, so the caller's catch turns it into DbError.
Slot slotOf(Status& status, Firebird::IMessageMetadata* meta, unsigned i) {
  Slot s;
  s.type = meta->getType(status.get(), i);
  s.length = meta->getLength(status.get(), i);
  s.scale = meta->getScale(status.get(), i);
  s.subType = meta->getSubType(status.get(), i);
  s.charset = meta->getCharSet(status.get(), i);
  return s;
}

enum class ValueKind {
  Null,
  Int,
  Double,
  Text,
  Currency,
  DateTime,
};

// One value per distinct parameter name, kept from one run to the next until set again; kind says
// which member holds it.
struct ParamValue {
  ValueKind kind = ValueKind::Null;
  std::int64_t integer = 0;  ///< Int; Currency raw; DateTime milliseconds
  double real = 0;
  std::string text;  ///< UTF-8 text or raw bytes
};

/// One parameter position ready for the message: its field type and the value in that type.
struct Encoded {
  // Starts as the declared slot and is replaced by encode when the value goes over in another
  // type.
  Slot slot;
  bool isNull = false;
  std::int64_t integer = 0;  ///< exact numbers at slot.scale, dates, booleans
  // Both date and time are filled for every DateTime value; buildInput writes the part the slot
  // type uses.
  std::int64_t time = 0;     ///< ISC_TIME of TIME and TIMESTAMP
  double real = 0;
  std::string bytes;  ///< text and blob contents on the wire
};

// A VARCHAR field for e.bytes. Text longer than any VARCHAR (32765 bytes) is cut to 32767 bytes:
// still too long for the engine's check, and clear of the 16-bit length of a message field, which
// would otherwise wrap round and let a cut value through.
void sendAsVarying(Encoded& e, unsigned charset) {
  constexpr std::size_t kMaxVarying = 0x7FFF;
  if (e.bytes.size() > kMaxVarying) e.bytes.resize(kMaxVarying);
  e.slot = Slot{SQL_VARYING, static_cast<unsigned>(e.bytes.size()), 0, 0, charset};
}

// offset and nullOffset are positions in outBuf as the output metadata reports them.
struct Column {
  std::string name;
  Slot slot;
  unsigned offset = 0;
  unsigned nullOffset = 0;
};

}  // namespace

// Each :NAME becomes `?` and adds its upper-cased name to names, one entry per occurrence in
// order. For "x = :id or y = :Id" the result is "x = ? or y = ?" with names ID, ID. A colon not
// followed by a letter or underscore is copied as it stands.
NamedSql convertNamedParams(std::string_view sql) {
  NamedSql out;
  out.sql.reserve(sql.size());
  std::size_t i = 0;
  while (i < sql.size()) {
    // A span that quotedLength measures from i is copied unchanged, so a colon inside it is never
    // taken as a parameter.
    if (const std::size_t q = quotedLength(sql, i); q > 0) {
      out.sql.append(sql.substr(i, q));
      i += q;
      continue;
    }
    if (sql[i] == ':' && i + 1 < sql.size() && isNameStart(sql[i + 1])) {
      std::size_t end = i + 1;
      while (end < sql.size() && isNameChar(sql[end])) ++end;
      out.names.push_back(AsciiUpper(sql.substr(i + 1, end - i - 1)));
      out.sql += '?';
      i = end;
      continue;
    }
    out.sql += sql[i];
    ++i;
  }
  return out;
}

// Holds the prepared statement, its input state per name and per position, and one output buffer
// that every fetched row overwrites.
struct Statement::Impl {
  // Not owned; the transaction must outlive the statement.
  Transaction* tra = nullptr;
  Firebird::IStatement* stmt = nullptr;
  unsigned statementType = 0;

  // Input: each position takes the value of its name.
  std::vector<std::string> names;           // distinct upper-case names
  std::vector<ParamValue> values;           // per name
  // Maps each `?` to a name, so a name used twice fills two positions.
  std::vector<std::size_t> positionName;    // position -> index into names
  std::vector<Slot> declared;               // per position, as the statement describes it
  Firebird::IMessageMetadata* declaredMeta = nullptr;
  // Built from declaredMeta with the chosen slot types; released and replaced when they change.
  Firebird::IMessageMetadata* inMeta = nullptr;  // the message as last sent
  std::vector<Slot> sent;                        // its field types
  std::vector<unsigned> inOffsets, inNullOffsets;
  std::vector<unsigned char> inBuf;
  std::vector<Encoded> encoded;

  // Output.
  Firebird::IMessageMetadata* outMeta = nullptr;
  std::vector<Column> columns;
  // Case-insensitive alias lookup; with duplicate aliases the first column wins.
  std::unordered_map<std::string, int, NoCaseHash, NoCaseEqual> columnIndex;
  std::vector<unsigned char> outBuf;
  Firebird::IResultSet* cursor = nullptr;
  // Reused by next so that a fetch loop does not build a status per row.
  Status fetchStatus;  // one for all rows: a large export fetches many
  bool hasRow = false;
  // mutable because readBlob is const; reused as the segment buffer of every blob read.
  mutable std::vector<char> blobChunk;

  ~Impl();

  // Throws a bad-transaction DbError when the transaction holds no handle, before any call uses
  // it.
  Firebird::ITransaction* liveTransaction() const {
    if (tra->raw() == nullptr) throw dbErrorFromCode(isc_bad_trans_handle);
    return tra->raw();
  }

  // Linear search, case-insensitive; an unknown name throws invalid_argument, so every setter
  // rejects names the SQL does not use.
  std::size_t nameIndex(std::string_view name) const {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (EqualsIgnoringAsciiCase(names[i], name)) return i;
    throw std::invalid_argument("unknown SQL parameter: " + std::string(name));
  }

  ParamValue& value(std::string_view name) { return values[nameIndex(name)]; }

  void encode(std::size_t position);
  void encodeText(const Slot& declaredSlot, std::string_view utf8, Encoded& e);
  void buildInput(Status& status);
  ISC_QUAD createBlob(Status& status, const std::string& bytes);
  void closeCursor(Status& status);

  const Column& column(std::string_view name) const;
  const unsigned char* data(const Column& c) const { return outBuf.data() + c.offset; }
  bool columnIsNull(const Column& c) const { return load<std::int16_t>(outBuf.data() + c.nullOffset) != 0; }
  std::string rawText(const Column& c) const;
  std::string readBlob(const Column& c) const;
  std::string textOf(const Column& c) const;
  DateTime dateTimeOf(const Column& c) const;
};

// Closing or freeing may throw from the engine; the catch then only releases the interface, so the
// destructor itself never throws and nothing leaks.
Statement::Impl::~Impl() {
  if (cursor != nullptr) {
    try {
      Status status;
      cursor->close(status.get());
    } catch (...) {
      cursor->release();
    }
  }
  if (stmt != nullptr) {
    try {
      Status status;
      stmt->free(status.get());
    } catch (...) {
      stmt->release();
    }
  }
  if (inMeta != nullptr) inMeta->release();
  if (declaredMeta != nullptr) declaredMeta->release();
  if (outMeta != nullptr) outMeta->release();
}

// Text goes to CHAR/VARCHAR in the wire character set, CP932, unless the field holds raw
// bytes (OCTETS); to a blob as its contents; to any other field as text the engine converts.
void Statement::Impl::encodeText(const Slot& d, std::string_view utf8, Encoded& e) {
  if (isText(d.type)) {
    e.bytes = d.charset == kCharsetOctets ? std::string(utf8) : utf8ToCp932Lossy(utf8);
    e.slot = d;
    if (e.bytes.size() > d.length) {
      // Too long for the field: sent as it is, so that the engine reports the truncation (or
      // drops trailing blanks) exactly as for any other statement.
      sendAsVarying(e, d.charset);
    }
    return;
  }
  if (d.type == SQL_BLOB) {
    const bool textBlob = d.subType == isc_blob_text && d.charset != kCharsetOctets;
    e.bytes = textBlob ? utf8ToCp932Lossy(utf8) : std::string(utf8);
    e.slot = d;
    return;
  }
  // Any other field (a number, date or boolean) gets the text as a VARCHAR of charset NONE,
  // leaving the conversion, or its error, to the engine.
  e.bytes = utf8ToCp932Lossy(utf8);
  sendAsVarying(e, kCharsetNone);
}

void Statement::Impl::encode(std::size_t position) {
  const Slot& d = declared[position];
  const ParamValue& v = values[positionName[position]];
  Encoded& e = encoded[position];
  // Resets the reused entry, since encode runs again on every execute and open.
  e.isNull = false;
  e.slot = d;
  e.bytes.clear();

  switch (v.kind) {
    case ValueKind::Null:
      e.isNull = true;
      return;

    case ValueKind::Text:
      encodeText(d, v.text, e);
      return;

    case ValueKind::Int:
    case ValueKind::Currency: {
      // An Int is at scale 0 and a Currency at scale -4, so Currency raw 12345 (1.2345) into a
      // NUMERIC of scale -2 becomes 123, and Int 5 into it becomes 500.
      const int fromScale = v.kind == ValueKind::Int ? 0 : kCurrencyScale;
      if (isExactNumeric(d.type) && rescale(v.integer, fromScale, d.scale, integerLimit(d.type), e.integer)) return;
      if (d.type == SQL_FLOAT || d.type == SQL_DOUBLE) {
        // Removes the scale: Currency raw 12345 becomes 1.2345 as a double.
        e.real = static_cast<double>(v.integer) / static_cast<double>(pow10(-fromScale));
        return;
      }
      // A Currency is never sent to a BOOLEAN here; it falls through to the INT64 case below.
      if (d.type == SQL_BOOLEAN && v.kind == ValueKind::Int) {
        e.integer = v.integer != 0 ? 1 : 0;
        return;
      }
      if (isText(d.type) || d.type == SQL_BLOB) {
        // Into a text or blob field the number goes as its decimal text, converted like any other
        // text.
        encodeText(d, v.kind == ValueKind::Int ? std::to_string(v.integer) : Currency::fromRaw(v.integer).toText(), e);
        return;
      }
      // Out of the field's range, or a field of another kind: sent as it is for the engine to
      // convert or refuse.
      e.slot = Slot{SQL_INT64, sizeof(std::int64_t), fromScale, 0, 0};
      e.integer = v.integer;
      return;
    }

    case ValueKind::Double:
      if (d.type == SQL_FLOAT || d.type == SQL_DOUBLE) {
        e.real = v.real;
        return;
      }
      // Any other field gets a DOUBLE for the engine to convert.
      e.slot = Slot{SQL_DOUBLE, sizeof(double), 0, 0, 0};
      e.real = v.real;
      return;

    case ValueKind::DateTime: {
      const DateTime dt = DateTime::fromMilliseconds(v.integer);
      const Ymd ymd = dt.ymd();
      // DATE, TIME and TIMESTAMP fields keep their type; any other field is sent a TIMESTAMP.
      if (d.type != SQL_TYPE_DATE && d.type != SQL_TYPE_TIME && d.type != SQL_TIMESTAMP)
        e.slot = Slot{SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP), 0, 0, 0};
      e.integer = detail::util()->encodeDate(static_cast<unsigned>(ymd.year), static_cast<unsigned>(ymd.month),
                                             static_cast<unsigned>(ymd.day));
      // Milliseconds times 10 give the 1/10000 s units of ISC_TIME: 250 ms becomes 2500.
      e.time = detail::util()->encodeTime(static_cast<unsigned>(dt.hour()), static_cast<unsigned>(dt.minute()),
                                          static_cast<unsigned>(dt.second()),
                                          static_cast<unsigned>(dt.millisecond() * kFbTimeUnitsPerMs));
      return;
    }
  }
}

// Writes bytes into a new blob in segments of at most 32 KiB and returns its id for the input
// message; empty bytes make an empty blob. On failure the interface is released before the error
// goes on.
ISC_QUAD Statement::Impl::createBlob(Status& status, const std::string& bytes) {
  ISC_QUAD id{};
  Firebird::IBlob* blob = tra->attachment().raw()->createBlob(status.get(), liveTransaction(), &id, 0, nullptr);
  try {
    for (std::size_t done = 0; done < bytes.size();) {
      const auto n = static_cast<unsigned>(std::min<std::size_t>(kBlobChunk, bytes.size() - done));
      blob->putSegment(status.get(), n, bytes.data() + done);
      done += n;
    }
    blob->close(status.get());  // releases the interface
  } catch (...) {
    blob->release();
    throw;
  }
  return id;
}

void Statement::Impl::buildInput(Status& status) {
  // A statement with no parameters sends no message at all.
  const std::size_t count = declared.size();
  if (count == 0) return;
  for (std::size_t i = 0; i < count; ++i) encode(i);

  // When every chosen slot equals the one last sent, the metadata, offsets and buffer are reused
  // and only the values are rewritten.
  bool same = inMeta != nullptr;
  for (std::size_t i = 0; same && i < count; ++i) same = encoded[i].slot == sent[i];
  if (!same) {
    // Starting from the declared metadata keeps the field count; each field then gets the chosen
    // type.
    Firebird::IMetadataBuilder* builder = declaredMeta->getBuilder(status.get());
    try {
      for (unsigned i = 0; i < count; ++i) {
        const Slot& s = encoded[i].slot;
        builder->setType(status.get(), i, s.type);
        builder->setSubType(status.get(), i, s.subType);
        builder->setLength(status.get(), i, s.length);
        builder->setCharSet(status.get(), i, s.charset);
        builder->setScale(status.get(), i, s.scale);
      }
      Firebird::IMessageMetadata* meta = builder->getMetadata(status.get());
      builder->release();
      builder = nullptr;
      if (inMeta != nullptr) inMeta->release();
      inMeta = meta;
    } catch (...) {
      if (builder != nullptr) builder->release();
      throw;
    }
    sent.resize(count);
    inOffsets.resize(count);
    inNullOffsets.resize(count);
    for (unsigned i = 0; i < count; ++i) {
      sent[i] = encoded[i].slot;
      inOffsets[i] = inMeta->getOffset(status.get(), i);
      inNullOffsets[i] = inMeta->getNullOffset(status.get(), i);
    }
    // The buffer is zeroed to the new message length, so a rebuild leaves no bytes of an older
    // layout.
    inBuf.assign(inMeta->getMessageLength(status.get()), 0);
  }

  for (std::size_t i = 0; i < count; ++i) {
    const Encoded& e = encoded[i];
    unsigned char* at = inBuf.data() + inOffsets[i];
    // The indicator is -1 for NULL and 0 otherwise; a NULL field's data bytes are left as they
    // were.
    store<std::int16_t>(inBuf.data() + inNullOffsets[i], e.isNull ? -1 : 0);
    if (e.isNull) continue;
    switch (e.slot.type) {
      case SQL_TEXT: {
        // encodeText only keeps SQL_TEXT for values no longer than the field, so the padding
        // length is never negative. OCTETS pad with NUL, other charsets with blanks.
        const char pad = e.slot.charset == kCharsetOctets ? '\0' : ' ';
        std::memcpy(at, e.bytes.data(), e.bytes.size());
        std::memset(at + e.bytes.size(), pad, e.slot.length - e.bytes.size());
        break;
      }
      case SQL_VARYING:
        // The 16-bit length prefix of a VARYING field, then its bytes; sendAsVarying keeps the
        // size within it.
        store<std::uint16_t>(at, static_cast<std::uint16_t>(e.bytes.size()));
        std::memcpy(at + sizeof(std::uint16_t), e.bytes.data(), e.bytes.size());
        break;
      case SQL_SHORT:
        store<std::int16_t>(at, static_cast<std::int16_t>(e.integer));
        break;
      case SQL_LONG:
        store<std::int32_t>(at, static_cast<std::int32_t>(e.integer));
        break;
      case SQL_INT64:
        store<std::int64_t>(at, e.integer);
        break;
      case SQL_FLOAT:
        store<float>(at, static_cast<float>(e.real));
        break;
      case SQL_DOUBLE:
        store<double>(at, e.real);
        break;
      case SQL_TYPE_DATE:
        store<ISC_DATE>(at, static_cast<ISC_DATE>(e.integer));
        break;
      case SQL_TYPE_TIME:
        store<ISC_TIME>(at, static_cast<ISC_TIME>(e.time));
        break;
      case SQL_TIMESTAMP:
        store<ISC_TIMESTAMP>(at, ISC_TIMESTAMP{static_cast<ISC_DATE>(e.integer), static_cast<ISC_TIME>(e.time)});
        break;
      case SQL_BOOLEAN:
        store<FB_BOOLEAN>(at, e.integer != 0 ? FB_TRUE : FB_FALSE);
        break;
      case SQL_BLOB:
        // A new blob is created in the transaction on every build, even when the value has not
        // changed.
        store<ISC_QUAD>(at, createBlob(status, e.bytes));
        break;
      default:
        // A slot type with no writer here is refused as a conversion error.
        throw dbErrorFromCode(kConvertError, "?");
    }
  }
}

// hasRow is cleared first, so the old row is never read again, even when close throws.
void Statement::Impl::closeCursor(Status& status) {
  hasRow = false;
  if (cursor == nullptr) return;
  // The member is cleared before close, so a failed close is never retried on the same interface.
  Firebird::IResultSet* rs = std::exchange(cursor, nullptr);
  try {
    rs->close(status.get());  // releases the interface
  } catch (...) {
    rs->release();
    throw;
  }
}

// An unknown name is checked before the row, so a misspelled column throws invalid_argument even
// when there is no row.
const Column& Statement::Impl::column(std::string_view name) const {
  const auto it = columnIndex.find(name);
  if (it == columnIndex.end()) throw std::invalid_argument("unknown column: " + std::string(name));
  if (!hasRow) throw std::logic_error("no current row");
  return columns[static_cast<std::size_t>(it->second)];
}

std::string Statement::Impl::rawText(const Column& c) const {
  const unsigned char* p = data(c);
  if (c.slot.type == SQL_VARYING) {
    const auto length = load<std::uint16_t>(p);
    return std::string(reinterpret_cast<const char*>(p + sizeof(std::uint16_t)), length);
  }
  // CHAR text comes back with all its padding, the full declared length.
  return std::string(reinterpret_cast<const char*>(p), c.slot.length);
}

std::string Statement::Impl::readBlob(const Column& c) const {
  ISC_QUAD id = load<ISC_QUAD>(data(c));
  std::string bytes;
  try {
    Status status;
    Firebird::IBlob* blob = tra->attachment().raw()->openBlob(status.get(), liveTransaction(), &id, 0, nullptr);
    try {
      blobChunk.resize(kBlobChunk);
      unsigned got = 0;
      // Reads until getSegment reports neither a whole nor a partial segment, appending each
      // piece; a partial segment still has data.
      while (true) {
        const int rc = blob->getSegment(status.get(), kBlobChunk, blobChunk.data(), &got);
        if (rc != Firebird::IStatus::RESULT_OK && rc != Firebird::IStatus::RESULT_SEGMENT) break;
        bytes.append(blobChunk.data(), got);
      }
      blob->close(status.get());  // releases the interface
    } catch (...) {
      blob->release();
      throw;
    }
  } catch (const Firebird::FbException& e) {
    throwDbError(e);
  }
  // A text blob that is not OCTETS is decoded from CP932; any other blob returns its bytes
  // unchanged.
  const bool textBlob = c.slot.subType == isc_blob_text && c.slot.charset != kCharsetOctets;
  return textBlob ? cp932ToUtf8Lossy(bytes) : bytes;
}

std::string Statement::Impl::textOf(const Column& c) const {
  // NULL reads as empty text; only isNull tells it from an empty string.
  if (columnIsNull(c)) return {};
  const unsigned char* p = data(c);
  switch (c.slot.type) {
    case SQL_TEXT:
    case SQL_VARYING: {
      std::string raw = rawText(c);
      return c.slot.charset == kCharsetOctets ? raw : cp932ToUtf8Lossy(raw);
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
      return decimalText(exactValue(c.slot.type, p), c.slot.scale);
    case SQL_FLOAT:
      return doubleText(load<float>(p));
    case SQL_DOUBLE:
      return doubleText(load<double>(p));
    case SQL_BOOLEAN:
      return load<FB_BOOLEAN>(p) != FB_FALSE ? "TRUE" : "FALSE";
    case SQL_BLOB:
      return readBlob(c);
    case SQL_TYPE_DATE:
      return formatDateTime("yyyy/mm/dd", dateTimeOf(c));
    case SQL_TYPE_TIME:
      return formatDateTime("hh:nn:ss", dateTimeOf(c));
    case SQL_TIMESTAMP: {
      // As the date-time text of the system's own tools: the time only when there is one.
      const DateTime dt = dateTimeOf(c);
      // A TIMESTAMP at exactly midnight prints as a date only.
      return formatDateTime(dt == dt.datePart() ? "yyyy/mm/dd" : "yyyy/mm/dd hh:nn:ss", dt);
    }
    default:
      throw dbErrorFromCode(kConvertError, c.name);
  }
}

DateTime Statement::Impl::dateTimeOf(const Column& c) const {
  const unsigned char* p = data(c);
  std::int64_t day = 0;
  ISC_TIME time = 0;
  // An invalid decoded date leaves day 0; a TIME column has no date, so it counts from day 0.
  if (c.slot.type == SQL_TYPE_DATE || c.slot.type == SQL_TIMESTAMP) {
    unsigned y = 0, m = 0, d = 0;
    detail::util()->decodeDate(load<ISC_DATE>(p), &y, &m, &d);
    const auto date = DateTime::fromYmd(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
    if (date) day = date->dayNumber();
    if (c.slot.type == SQL_TIMESTAMP) time = load<ISC_TIMESTAMP>(p).timestamp_time;
  } else {
    time = load<ISC_TIME>(p);
  }
  // Time units are divided by 10 into milliseconds: 10:00:00 is 360000000 units, which gives
  // 36000000 ms.
  return DateTime::fromMilliseconds(day * DateTime::kMsPerDay + static_cast<std::int64_t>(time) / kFbTimeUnitsPerMs);
}

Statement::Statement(Transaction& transaction, std::string_view sql) : m_impl(std::make_unique<Impl>()) {
  Impl& d = *m_impl;
  d.tra = &transaction;
  const NamedSql named = convertNamedParams(sql);
  // Names are kept once each in order of first use: ":A, :B, :A" gives names A, B and positions 0,
  // 1, 0.
  for (const std::string& name : named.names) {
    std::size_t index = 0;
    while (index < d.names.size() && d.names[index] != name) ++index;
    if (index == d.names.size()) d.names.push_back(name);
    d.positionName.push_back(index);
  }
  d.values.resize(d.names.size());

  // The SQL travels as CP932; text with characters CP932 cannot hold is refused before any engine
  // call.
  const std::optional<std::string> wire = utf8ToCp932(named.sql);
  if (!wire) throw std::invalid_argument("SQL text with characters outside CP932");
  Firebird::IAttachment* att = transaction.attachment().raw();
  if (att == nullptr) throw dbErrorFromCode(isc_bad_db_handle);
  try {
    Status status;
    d.stmt = att->prepare(status.get(), d.liveTransaction(), static_cast<unsigned>(wire->size()), wire->c_str(),
                          detail::kDialect, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    d.statementType = d.stmt->getType(status.get());

    d.declaredMeta = d.stmt->getInputMetadata(status.get());
    const unsigned inCount = d.declaredMeta->getCount(status.get());
    // A count other than the number of :NAME markers means the SQL has other parameter markers,
    // such as a bare `?`, which no name could fill.
    if (inCount != d.positionName.size())
      throw std::invalid_argument("SQL text with parameters that are not :NAME: " + std::string(sql));
    for (unsigned i = 0; i < inCount; ++i) d.declared.push_back(slotOf(status, d.declaredMeta, i));
    d.encoded.resize(inCount);

    d.outMeta = d.stmt->getOutputMetadata(status.get());
    const unsigned outCount = d.outMeta->getCount(status.get());
    d.columns.reserve(outCount);
    for (unsigned i = 0; i < outCount; ++i) {
      Column c;
      c.name = cp932ToUtf8Lossy(d.outMeta->getAlias(status.get(), i));
      c.slot = slotOf(status, d.outMeta, i);
      c.offset = d.outMeta->getOffset(status.get(), i);
      c.nullOffset = d.outMeta->getNullOffset(status.get(), i);
      // try_emplace keeps the first index when two columns share an alias.
      d.columnIndex.try_emplace(c.name, static_cast<int>(i));
      d.columns.push_back(std::move(c));
    }
    // Sized once; every execute and fetch overwrites this buffer with the current row.
    d.outBuf.assign(d.outMeta->getMessageLength(status.get()), 0);
  } catch (const Firebird::FbException& e) {
    throwDbError(e);
  }
}

Statement::~Statement() = default;

// Case-insensitive, matching the setters' lookup.
bool Statement::hasParam(std::string_view name) const {
  for (const std::string& n : m_impl->names)
    if (EqualsIgnoringAsciiCase(n, name)) return true;
  return false;
}

// Values stay set across runs until set again; an unknown name throws invalid_argument.
void Statement::setNull(std::string_view name) { m_impl->value(name).kind = ValueKind::Null; }

void Statement::setInt(std::string_view name, std::int64_t value) {
  ParamValue& v = m_impl->value(name);
  v.kind = ValueKind::Int;
  v.integer = value;
}

void Statement::setDouble(std::string_view name, double value) {
  ParamValue& v = m_impl->value(name);
  v.kind = ValueKind::Double;
  v.real = value;
}

void Statement::setString(std::string_view name, std::string_view utf8) {
  ParamValue& v = m_impl->value(name);
  v.kind = ValueKind::Text;
  v.text.assign(utf8);
}

void Statement::setCurrency(std::string_view name, Currency value) {
  ParamValue& v = m_impl->value(name);
  v.kind = ValueKind::Currency;
  v.integer = value.raw();
}

void Statement::setDateTime(std::string_view name, DateTime value) {
  ParamValue& v = m_impl->value(name);
  v.kind = ValueKind::DateTime;
  v.integer = value.milliseconds();
}

// Stored as Text; encodeText sends the bytes to a blob unchanged unless the blob is a non-OCTETS
// text blob, which gets CP932.
void Statement::setBlob(std::string_view name, std::string_view bytes) { setString(name, bytes); }

std::uint64_t Statement::execute() {
  Impl& d = *m_impl;
  try {
    Status status;
    // Any cursor left open by open is closed first, and the parameter values are encoded anew for
    // each run.
    d.closeCursor(status);
    d.buildInput(status);
    Firebird::IMessageMetadata* in = d.declared.empty() ? nullptr : d.inMeta;
    void* inBuf = d.declared.empty() ? nullptr : d.inBuf.data();
    if (d.statementType == isc_info_sql_stmt_select || d.statementType == isc_info_sql_stmt_select_for_upd) {
      // A query run for its first row only.
      d.cursor = d.stmt->openCursor(status.get(), d.liveTransaction(), in, inBuf, d.outMeta, 0);
      const bool found = d.cursor->fetchNext(status.get(), d.outBuf.data()) == Firebird::IStatus::RESULT_OK;
      // The cursor is closed at once, so isOpen is false afterwards and next cannot continue from
      // this row.
      d.closeCursor(status);
      d.hasRow = found;
      return 0;
    }
    // A non-select statement with output columns fills outBuf in the same call and counts as
    // having a row.
    const bool output = !d.columns.empty();
    d.stmt->execute(status.get(), d.liveTransaction(), in, inBuf, output ? d.outMeta : nullptr,
                    output ? d.outBuf.data() : nullptr);
    d.hasRow = output;
    return d.stmt->getAffectedRecords(status.get());
  } catch (const Firebird::FbException& e) {
    throwDbError(e);
  }
}

// Opens a cursor without fetching; hasRow stays false until next succeeds.
void Statement::open() {
  Impl& d = *m_impl;
  try {
    Status status;
    d.closeCursor(status);
    d.buildInput(status);
    Firebird::IMessageMetadata* in = d.declared.empty() ? nullptr : d.inMeta;
    void* inBuf = d.declared.empty() ? nullptr : d.inBuf.data();
    d.cursor = d.stmt->openCursor(status.get(), d.liveTransaction(), in, inBuf, d.outMeta, 0);
  } catch (const Firebird::FbException& e) {
    throwDbError(e);
  }
}

bool Statement::next() {
  Impl& d = *m_impl;
  if (d.cursor == nullptr) throw std::logic_error("the statement is not open");
  try {
    // A failed fetch clears hasRow below, so no getter reads a half-written row.
    d.hasRow = d.cursor->fetchNext(d.fetchStatus.get(), d.outBuf.data()) == Firebird::IStatus::RESULT_OK;
    return d.hasRow;
  } catch (const Firebird::FbException& e) {
    d.hasRow = false;
    throwDbError(e);
  }
}

void Statement::close() {
  try {
    Status status;
    m_impl->closeCursor(status);
  } catch (const Firebird::FbException& e) {
    throwDbError(e);
  }
}

// After execute this is false even for a query, since execute closes its cursor.
bool Statement::isOpen() const { return m_impl->cursor != nullptr; }

int Statement::columnCount() const { return static_cast<int>(m_impl->columns.size()); }

std::string Statement::columnName(int index) const { return m_impl->columns.at(static_cast<std::size_t>(index)).name; }

bool Statement::hasColumn(std::string_view name) const { return m_impl->columnIndex.contains(name); }

bool Statement::isNull(std::string_view name) const { return m_impl->columnIsNull(m_impl->column(name)); }

std::int64_t Statement::getInt(std::string_view name) const {
  const Impl& d = *m_impl;
  const Column& c = d.column(name);
  // NULL reads as 0, like the other numeric getters.
  if (d.columnIsNull(c)) return 0;
  const unsigned char* p = d.data(c);
  switch (c.slot.type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
      const std::int64_t v = exactValue(c.slot.type, p);
      // Scaled values truncate toward zero: 12.75 at scale -2 is raw 1275, and 1275 / 100 gives
      // 12.
      return c.slot.scale < 0 ? static_cast<std::int64_t>(v / pow10(-c.slot.scale)) : v;
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
      // FLOAT and DOUBLE are truncated toward zero by the cast.
      return static_cast<std::int64_t>(getDouble(name));
    case SQL_BOOLEAN:
      return load<FB_BOOLEAN>(p) != FB_FALSE ? 1 : 0;
    case SQL_TYPE_DATE:
    case SQL_TIMESTAMP:
      // DATE and TIMESTAMP give the day number, dropping any time of day.
      return d.dateTimeOf(c).dayNumber();
    default: {
      const std::string text = d.textOf(c);
      const std::string_view t = trimmed(text);
      std::int64_t v = 0;
      const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
      // Text must hold the whole integer once blanks and NULs are trimmed; "12x" or an empty
      // string throws a conversion error that carries the text.
      if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) throw dbErrorFromCode(kConvertError, text);
      return v;
    }
  }
}

double Statement::getDouble(std::string_view name) const {
  const Impl& d = *m_impl;
  const Column& c = d.column(name);
  if (d.columnIsNull(c)) return 0;
  const unsigned char* p = d.data(c);
  switch (c.slot.type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
      const std::int64_t v = exactValue(c.slot.type, p);
      return c.slot.scale < 0 ? static_cast<double>(v) / static_cast<double>(pow10(-c.slot.scale))
                              : static_cast<double>(v);
    }
    case SQL_FLOAT:
      return load<float>(p);
    case SQL_DOUBLE:
      return load<double>(p);
    case SQL_BOOLEAN:
      return load<FB_BOOLEAN>(p) != FB_FALSE ? 1 : 0;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TIMESTAMP:
      // Dates and times give fractional days: a time of noon adds 0.5.
      return static_cast<double>(d.dateTimeOf(c).milliseconds()) / static_cast<double>(DateTime::kMsPerDay);
    default: {
      const std::string text = d.textOf(c);
      const std::string_view t = trimmed(text);
      double v = 0;
      const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
      if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) throw dbErrorFromCode(kConvertError, text);
      return v;
    }
  }
}

std::string Statement::getString(std::string_view name) const { return m_impl->textOf(m_impl->column(name)); }

Currency Statement::getCurrency(std::string_view name) const {
  const Impl& d = *m_impl;
  const Column& c = d.column(name);
  if (d.columnIsNull(c)) return Currency();
  const unsigned char* p = d.data(c);
  switch (c.slot.type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
      const std::int64_t v = exactValue(c.slot.type, p);
      std::int64_t raw = 0;
      // Rounds half away from zero to four decimals: 1.234567 at scale -6 is raw 1234567, and
      // (1234567 + 50) / 100 gives 12346.
      if (!rescale(v, c.slot.scale, kCurrencyScale, integerLimit(SQL_INT64), raw))
        throw dbErrorFromCode(kArithmeticError, {}, kNumericOutOfRange);
      return Currency::fromRaw(raw);
    }
    case SQL_FLOAT:
    case SQL_DOUBLE: {
      const double scaled = std::round(getDouble(name) * static_cast<double>(Currency::kScale));
      // Keeps the result inside the 64-bit range; NaN fails this test too and throws.
      if (!(std::fabs(scaled) < 9.2e18)) throw dbErrorFromCode(kArithmeticError, {}, kNumericOutOfRange);
      return Currency::fromRaw(static_cast<std::int64_t>(scaled));
    }
    case SQL_TEXT:
    case SQL_VARYING:
    case SQL_BLOB: {
      const std::string text = d.textOf(c);
      Currency value;
      // Text is trimmed and read with Currency::parse; text it cannot read throws a conversion
      // error.
      if (!Currency::parse(std::string(trimmed(text)), value)) throw dbErrorFromCode(kConvertError, text);
      return value;
    }
    default:
      throw dbErrorFromCode(kConvertError, d.textOf(c));
  }
}

DateTime Statement::getDateTime(std::string_view name) const {
  const Impl& d = *m_impl;
  const Column& c = d.column(name);
  // NULL reads as the default DateTime.
  if (d.columnIsNull(c)) return DateTime();
  switch (c.slot.type) {
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TIMESTAMP:
      return d.dateTimeOf(c);
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      // A number of days, as the accounting data counts them.
      return DateTime::fromMilliseconds(
          static_cast<std::int64_t>(std::llround(getDouble(name) * static_cast<double>(DateTime::kMsPerDay))));
    default:
      throw dbErrorFromCode(kConvertError, d.textOf(c));
  }
}

// Goes through textOf, so a text blob comes back decoded and any other column as its text form.
std::string Statement::getBlob(std::string_view name) const { return m_impl->textOf(m_impl->column(name)); }

}  // namespace zr::fb
