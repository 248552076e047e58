#include "export/xml_save_doc.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <unistd.h>

#include "platform/cp932.h"
#include "platform/error_text.h"

namespace zr {

namespace {

constexpr std::size_t kFlushSize = 64 * 1024;
// The pieces in which the file is read back.
constexpr std::size_t kReadBackPiece = 1024 * 1024;
// Room for one flush's worth and the element that crosses it; a larger element grows it.
constexpr std::size_t kBufferSize = 2 * kFlushSize;

std::string errnoText(int err) { return JapaneseErrorText(err); }

// The kind of value in a message: "text" -> "値" and so on.
std::string whatText(std::string_view what) {
  if (what == "text") return "値";
  if (what == "attribute value") return "属性値";
  if (what == "element name") return "要素名";
  if (what == "attribute name") return "属性名";
  if (what == "namespace") return "名前空間";
  return std::string(what);
}

std::string fileHead(const std::string& target) { return "中間ファイル「" + target + "」"; }

// The folder of a file path; "." for a bare name.
std::string parentFolder(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? std::string(".") : folder;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool isNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool isNameChar(unsigned char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

bool isXmlName(std::string_view name) {
  if (name.empty() || !isNameStart(static_cast<unsigned char>(name[0]))) return false;
  for (const char c : name) {
    if (!isNameChar(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// What a byte of a value asks for, as bits: the classes of all bytes of a value, or-ed
// together, tell whether it can be written as it stands.
constexpr unsigned char kEscapeAlways = 1;       // & < > " ' and carriage return
constexpr unsigned char kEscapeInAttribute = 2;  // tab and line feed
constexpr unsigned char kControl = 4;            // the other control characters: not writable
constexpr unsigned char kNonAscii = 8;           // converted to CP932

constexpr std::array<unsigned char, 256> kByteClass = [] {
  std::array<unsigned char, 256> classes{};
  for (std::size_t c = 0; c < 0x20; ++c) classes[c] = kControl;
  for (std::size_t c = 0x80; c < 0x100; ++c) classes[c] = kNonAscii;
  for (const char c : {'&', '<', '>', '"', '\'', '\r'}) classes[static_cast<unsigned char>(c)] = kEscapeAlways;
  classes['\t'] = kEscapeInAttribute;
  classes['\n'] = kEscapeInAttribute;
  return classes;
}();

// The classes of all bytes of `s` or-ed together. A control character ends the look: such a
// value takes the exact path anyway (and the early exit keeps the loop scalar, which is
// faster for values this short).
unsigned byteClasses(std::string_view s) {
  unsigned classes = 0;
  for (const char c : s) {
    classes |= kByteClass[static_cast<unsigned char>(c)];
    if ((classes & kControl) != 0) break;
  }
  return classes;
}

std::uint64_t load8(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// memcpy and memcmp for the short names and values that make up most of the file.
char* put(char* out, std::string_view bytes) {
  const char* in = bytes.data();
  const std::size_t n = bytes.size();
  if (n >= 16 && n <= 32) {
    char head[16];
    char tail[16];
    std::memcpy(head, in, 16);
    std::memcpy(tail, in + n - 16, 16);
    std::memcpy(out, head, 16);
    std::memcpy(out + n - 16, tail, 16);
  } else if (n >= 8 && n < 16) {
    const std::uint64_t head = load8(in);
    const std::uint64_t tail = load8(in + n - 8);
    std::memcpy(out, &head, 8);
    std::memcpy(out + n - 8, &tail, 8);
  } else if (n < 8) {
    for (std::size_t i = 0; i < n; ++i) out[i] = in[i];
  } else {
    std::memcpy(out, in, n);
  }
  return out + n;
}

bool sameBytes(const char* a, const char* b, std::size_t n) {
  if (n >= 16 && n <= 32) return std::memcmp(a, b, 16) == 0 && std::memcmp(a + n - 16, b + n - 16, 16) == 0;
  if (n >= 8 && n < 16) return load8(a) == load8(b) && load8(a + n - 8) == load8(b + n - 8);
  return std::memcmp(a, b, n) == 0;
}

// Appends `s` to `out` replaced by EscapeText and escaped once more for the file; plain runs
// are copied whole. A character XML cannot carry (a control character other than tab, line
// feed and carriage return) is written as "?" and counted in `replaced`; without a counter it
// ends the work with false. Sets `nonAscii` when a byte above 0x7F was seen.
bool appendDoublyEscaped(std::string& out, std::string_view s, bool attribute, bool& nonAscii,
                         std::size_t* replaced) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char* replacement = nullptr;
    switch (s[i]) {
      case '&': replacement = "&amp;amp;"; break;
      case '<': replacement = "&amp;lt;"; break;
      case '>': replacement = "&amp;gt;"; break;
      case '"': replacement = "&amp;quot;"; break;
      case '\'': replacement = "&amp;apos;"; break;
      case '\r': replacement = "&#13;"; break;
      case '\n':
        if (attribute) replacement = "&#10;";
        break;
      case '\t':
        if (attribute) replacement = "&#9;";
        break;
      default: {
        const auto u = static_cast<unsigned char>(s[i]);
        if (u < 0x20) {
          if (replaced == nullptr) return false;
          replacement = "?";
          ++*replaced;
        }
        if (u >= 0x80) nonAscii = true;
      }
    }
    if (replacement == nullptr) continue;
    out.append(s.data() + run, i - run);
    out.append(replacement);
    run = i + 1;
  }
  out.append(s.data() + run, s.size() - run);
  return true;
}

}  // namespace

std::string TXmlSaveDoc::EscapeText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (const char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

TXmlSaveDoc::TXmlSaveDoc(std::string targetFile, std::string_view version, std::string_view encoding,
                         std::string_view standalone)
    : m_target(std::move(targetFile)) {
  if (!equalsIgnoreCase(encoding, "Shift_JIS")) {
    throw std::invalid_argument("XML writer: only the Shift_JIS encoding is written, not \"" + std::string(encoding) +
                                "\"");
  }
  if (version.empty() || version.find_first_not_of("0123456789.") != std::string_view::npos) {
    throw std::invalid_argument("XML writer: invalid version \"" + std::string(version) + "\"");
  }
  if (!standalone.empty() && standalone != "yes" && standalone != "no") {
    throw std::invalid_argument("XML writer: invalid standalone value \"" + std::string(standalone) + "\"");
  }
  const std::filesystem::path target(m_target);
  const std::string name = target.filename().string();
  if (name.empty() || name == "." || name == "..") {
    throw std::runtime_error(fileHead(m_target) + "にファイル名がありません。");
  }
  const std::string folder = parentFolder(m_target);

  m_file = std::make_unique<FileReplacement>(m_target);
  if (!m_file->good()) {
    const int err = m_file->error();
    const bool refused = m_file->outcome() == ReplaceOutcome::Refused;
    discardTemp();
    if (refused && err == ELOOP) throw std::runtime_error(fileHead(m_target) + "はシンボリックリンクのため、書き込めません。");
    if (refused) throw std::runtime_error(fileHead(m_target) + "は通常のファイルではないため、書き込めません。");
    throw std::runtime_error(fileHead(m_target) + "を作成できません。フォルダ「" + folder + "」: " + errnoText(err) + "。");
  }

  m_buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  m_capacity = kBufferSize;
  append("<?xml version=\"");
  append(version);
  append("\" encoding=\"");
  append(encoding);
  if (!standalone.empty()) {
    append("\" standalone=\"");
    append(standalone);
  }
  append("\"?>\n");
}

// The thread that reads the file back behind the writing: it reads what was written so far
// with pread, hands it to the read-back and waits for more, until the writing ended.
struct TXmlSaveDoc::Follower {
  Follower(std::unique_ptr<ReadBack> r, int fileDescriptor) : readBack(std::move(r)), fd(fileDescriptor) {
    thread = std::thread([this] { run(); });
  }
  ~Follower() { stop(true); }

  /// The file holds `bytes` bytes now.
  void wrote(std::uint64_t bytes) {
    {
      const std::lock_guard lock(mutex);
      written = bytes;
      // Woken for a good piece at a time; it reads all there is when it wakes.
      if (written - woken < kReadBackPiece) return;
      woken = written;
    }
    changed.notify_one();
  }

  /// The last byte was written: waits until everything was read; raises the reading's error.
  void end() {
    stop(false);
    if (failure) std::rethrow_exception(failure);
  }

  void stop(bool abandon) noexcept {
    if (!thread.joinable()) return;
    {
      const std::lock_guard lock(mutex);
      ended = true;
      abandoned = abandon;
    }
    changed.notify_one();
    thread.join();
  }

  void run() {
    try {
      const auto buffer = std::make_unique_for_overwrite<char[]>(kReadBackPiece);
      std::uint64_t offset = 0;
      while (true) {
        std::uint64_t available = 0;
        {
          std::unique_lock lock(mutex);
          changed.wait(lock, [&] { return ended || written - offset >= kReadBackPiece; });
          if (abandoned) return;
          available = written;
          if (available == offset && ended) return;
        }
        while (offset < available) {
          const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kReadBackPiece, available - offset));
          const ssize_t n = ::pread(fd, buffer.get(), want, static_cast<off_t>(offset));
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) {
            throw std::runtime_error("cannot read the XML file back: " +
                                     (n < 0 ? errnoText(errno) : std::string("it is shorter than written")));
          }
          readBack->bytes(std::string_view(buffer.get(), static_cast<std::size_t>(n)));
          offset += static_cast<std::uint64_t>(n);
        }
      }
    } catch (...) {
      failure = std::current_exception();
    }
  }

  std::unique_ptr<ReadBack> readBack;
  int fd;
  std::mutex mutex;
  std::condition_variable changed;
  std::uint64_t written = 0;
  std::uint64_t woken = 0;
  bool ended = false;
  bool abandoned = false;
  std::exception_ptr failure;  // read after the join
  std::thread thread;
};

TXmlSaveDoc::~TXmlSaveDoc() { discardTemp(); }

void TXmlSaveDoc::stopReadBack() noexcept {
  if (m_follower) m_follower->stop(true);
}

void TXmlSaveDoc::discardTemp() noexcept {
  // The reading thread reads the file's descriptor: it stops before the file is closed.
  stopReadBack();
  m_file.reset();
  m_finished = true;
}

void TXmlSaveDoc::ReadBackWhileWriting(std::unique_ptr<ReadBack> readBack) {
  requireWritable();
  if (m_follower) throw std::logic_error("XML writer for \"" + m_target + "\": the file is already read back");
  m_follower = std::make_unique<Follower>(std::move(readBack), m_file->descriptor());
  m_follower->wrote(m_bytesWritten);
}

void TXmlSaveDoc::requireWritable() const {
  if (m_finished) throw std::logic_error("XML writer for \"" + m_target + "\": the document is already closed");
}

char* TXmlSaveDoc::reserveOut(std::size_t n) {
  if (m_capacity - m_used < n) {
    flushBuffer();
    if (m_capacity < n) {
      m_buffer = std::make_unique_for_overwrite<char[]>(n);
      m_capacity = n;
    }
  }
  return m_buffer.get() + m_used;
}

void TXmlSaveDoc::append(std::string_view bytes) {
  put(reserveOut(bytes.size()), bytes);
  m_used += bytes.size();
  if (m_used >= kFlushSize) flushBuffer();
}

void TXmlSaveDoc::flushBuffer() {
  if (!m_file->write(std::string_view(m_buffer.get(), m_used))) {
    const int err = m_file->error();
    discardTemp();
    throw std::runtime_error(fileHead(m_target) + "に書き込めません: " + errnoText(err) + "。");
  }
  m_bytesWritten += m_used;
  m_used = 0;
  if (m_follower) m_follower->wrote(m_bytesWritten);
}

void TXmlSaveDoc::closeTop() {
  if (m_startTagPending) {
    char* out = reserveOut(2);
    out[0] = '/';
    out[1] = '>';
    m_used += 2;
    m_startTagPending = false;
  } else {
    const std::string& name = *m_open.back().name;
    char* out = reserveOut(name.size() + 3);
    *out++ = '<';
    *out++ = '/';
    out = put(out, name);
    *out = '>';
    m_used += name.size() + 3;
  }
  m_open.pop_back();
}

void TXmlSaveDoc::closeAbove(std::size_t depth) {
  while (m_open.size() > depth + 1) closeTop();
}

namespace {

[[noreturn]] void throwNotShiftJis(std::string_view what, std::string_view element) {
  throw std::runtime_error("中間ファイルの要素<" + std::string(element) + ">の" + whatText(what) +
                           "に、Shift_JISで書けない文字があります。");
}

}  // namespace

void TXmlSaveDoc::encodeInto(std::string& out, std::string_view value, ValueKind kind, std::string_view element,
                             std::string_view what) {
  m_scratch.clear();
  bool nonAscii = false;
  // A value from the data keeps its place with "?" for what XML cannot carry; a name is the
  // program's own and must be right.
  if (!appendDoublyEscaped(m_scratch, value, kind == ValueKind::Attribute, nonAscii,
                           kind == ValueKind::Name ? nullptr : &m_replaced)) {
    throw std::runtime_error("中間ファイルの要素<" + std::string(element) + ">の" + whatText(what) +
                             "に、XMLで書けない制御文字があります。");
  }
  if (kind == ValueKind::Name && !isXmlName(m_scratch)) {
    throw std::runtime_error("「" + std::string(value) + "」は中間ファイルの" + whatText(what) + "に使えません（要素<" +
                             std::string(element) + ">）。");
  }
  if (!nonAscii) {
    out.append(m_scratch);
    return;
  }
  if (!appendCp932(out, m_scratch)) throwNotShiftJis(what, element);
}

std::string_view TXmlSaveDoc::encodedValue(std::string& storage, std::string_view value, ValueKind kind,
                                           std::string_view element, std::string_view what) {
  // Most values are digits and plain ASCII names, written as they stand.
  const unsigned classes = byteClasses(value);
  const unsigned escaped = kEscapeAlways | (kind == ValueKind::Attribute ? kEscapeInAttribute : 0u);
  if ((classes & (escaped | kControl | kNonAscii)) == 0) return value;
  storage.clear();
  if ((classes & (escaped | kControl)) == 0) {
    if (!appendCp932(storage, value)) throwNotShiftJis(what, element);
  } else {
    encodeInto(storage, value, kind, element, what);
  }
  return storage;
}

const std::string& TXmlSaveDoc::encodedName(std::string_view name, std::string_view element, std::string_view what) {
  // A file repeats a few hundred names millions of times; each is checked and converted once.
  NameEntry* const guess = m_lastName != nullptr ? m_lastName->next : nullptr;
  if (guess != nullptr && guess->key->size() == name.size() && sameBytes(guess->key->data(), name.data(), name.size())) {
    m_lastName = guess;
    return guess->bytes;
  }
  return lookUpName(name, element, what);
}

const std::string& TXmlSaveDoc::lookUpName(std::string_view name, std::string_view element, std::string_view what) {
  auto it = m_names.find(name);
  if (it == m_names.end()) {
    NameEntry added;
    encodeInto(added.bytes, name, ValueKind::Name, element, what);
    it = m_names.emplace(std::string(name), std::move(added)).first;
    it->second.key = &it->first;
  }
  NameEntry* const entry = &it->second;
  if (m_lastName != nullptr) m_lastName->next = entry;
  m_lastName = entry;
  return entry->bytes;
}

XmlNode TXmlSaveDoc::CreateRootNode(std::string_view name, std::string_view namespaceUri) {
  requireWritable();
  if (m_rootCreated) throw std::logic_error("XML writer: the document element is already written");
  const std::string& nameBytes = encodedName(name, name, "element name");
  m_value.clear();
  if (!namespaceUri.empty()) encodeInto(m_value, namespaceUri, ValueKind::Attribute, name, "namespace");
  append("<");
  append(nameBytes);
  if (!namespaceUri.empty()) {
    // The namespace is the document element's default namespace.
    append(" xmlns=\"");
    append(m_value);
    append("\"");
  }
  const std::uint64_t id = m_nextId++;
  m_open.push_back(OpenElement{id, &nameBytes});
  m_startTagPending = true;
  m_rootCreated = true;
  return XmlNode(id);
}

XmlNode TXmlSaveDoc::openElement(XmlNode parent, std::string_view name, std::string_view attrName,
                                 std::string_view attrValue, const std::string_view* text) {
  requireWritable();
  std::size_t depth = 0;
  if (parent.isNull()) {
    if (!m_rootCreated) {
      throw std::logic_error("XML writer: element <" + std::string(name) + "> added before the document element");
    }
  } else {
    bool found = false;
    for (std::size_t i = m_open.size(); i-- > 0;) {
      if (m_open[i].id == parent.m_id) {
        depth = i;
        found = true;
        break;
      }
    }
    if (!found) {
      throw std::logic_error("XML writer: element <" + std::string(name) +
                             "> added to an element that is already closed");
    }
  }

  // Everything is converted before anything is written, so a value that cannot be written
  // leaves the stream as it was.
  const std::string& elementName = encodedName(name, name, "element name");
  const std::string* attrNameBytes = nullptr;
  std::string_view attrBytes;
  if (!attrName.empty()) {
    attrNameBytes = &encodedName(attrName, name, "attribute name");
    attrBytes = encodedValue(m_value, attrValue, ValueKind::Attribute, name, "attribute value");
  }
  std::string_view textBytes;
  if (text != nullptr) textBytes = encodedValue(m_text, *text, ValueKind::Text, name, "text");

  closeAbove(depth);
  // '>' of the parent, "<name", ' attr="value"', then "/>", ">", or ">text</name>".
  std::size_t size = 2 + elementName.size() + 2;
  if (attrNameBytes != nullptr) size += attrNameBytes->size() + attrBytes.size() + 4;
  if (!textBytes.empty()) size += textBytes.size() + elementName.size() + 3;
  char* const start = reserveOut(size);
  char* out = start;
  if (m_startTagPending) {
    *out++ = '>';
    m_startTagPending = false;
  }
  *out++ = '<';
  out = put(out, elementName);
  if (attrNameBytes != nullptr) {
    *out++ = ' ';
    out = put(out, *attrNameBytes);
    *out++ = '=';
    *out++ = '"';
    out = put(out, attrBytes);
    *out++ = '"';
  }
  XmlNode node;
  if (text == nullptr) {
    node = XmlNode(m_nextId++);
    m_open.push_back(OpenElement{node.m_id, &elementName});
    m_startTagPending = true;
  } else if (textBytes.empty()) {
    *out++ = '/';
    *out++ = '>';
  } else {
    *out++ = '>';
    out = put(out, textBytes);
    *out++ = '<';
    *out++ = '/';
    out = put(out, elementName);
    *out++ = '>';
  }
  m_used += static_cast<std::size_t>(out - start);
  if (m_used >= kFlushSize) flushBuffer();
  return node;
}

XmlNode TXmlSaveDoc::AddNode(XmlNode parent, std::string_view name, std::string_view attrName,
                             std::string_view attrValue) {
  return openElement(parent, name, attrName, attrValue, nullptr);
}

void TXmlSaveDoc::AddTextNode(XmlNode parent, std::string_view name, std::string_view text,
                              std::string_view attrName, std::string_view attrValue) {
  if (parent.isNull()) {
    throw std::logic_error("XML writer: text element <" + std::string(name) + "> added without a parent");
  }
  openElement(parent, name, attrName, attrValue, &text);
}

void TXmlSaveDoc::SaveToFile() {
  requireWritable();
  if (!m_rootCreated) throw std::logic_error("XML writer for \"" + m_target + "\": no document element");
  closeAbove(0);
  closeTop();
  append("\n");
  flushBuffer();
  if (m_follower) {
    try {
      m_follower->end();
      m_follower->readBack->finish();
    } catch (...) {
      discardTemp();
      throw;
    }
    m_follower.reset();
  }
  // Synced, named and renamed onto the target, the folder synced after it.
  if (!m_file->commit()) {
    const int err = m_file->error();
    discardTemp();
    throw std::runtime_error(fileHead(m_target) + "を保存できません: " + errnoText(err) + "。");
  }
  m_file.reset();
  m_finished = true;
}

void TXmlSaveDoc::SaveToFile(const std::string& fileName) {
  std::error_code ec1;
  std::error_code ec2;
  const auto given = std::filesystem::weakly_canonical(fileName, ec1);
  const auto target = std::filesystem::weakly_canonical(m_target, ec2);
  const bool same = (ec1 || ec2) ? fileName == m_target : given == target;
  if (!same) {
    throw std::invalid_argument("XML writer for \"" + m_target + "\" cannot save to \"" + fileName + "\"");
  }
  SaveToFile();
}

}  // namespace zr
