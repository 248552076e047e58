// TXmlSaveDoc: the writer of the intermediate file. It streams elements in call order, in
// Shift-JIS (CP932), into its own temporary file beside the target; SaveToFile renames that into
// place, and a writer freed unsaved removes it, so an existing target is only replaced whole.
// A control character of a value that XML 1.0 cannot carry is written as "?" and counted.
// Errors: std::runtime_error in Japanese for file errors and unwritable values (naming the path
// or element), std::logic_error for calls out of order. Node handles are plain values.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/file_bytes.h"

namespace zr {

/// Handle of an element of a TXmlSaveDoc. A null handle (nullptr) as a parent means the
/// document element.
class XmlNode final {
 public:
  constexpr XmlNode() = default;
  constexpr XmlNode(std::nullptr_t) {}  // NOLINT: nullptr is the "no parent" handle
  constexpr bool isNull() const { return m_id == 0; }
  friend constexpr bool operator==(XmlNode, XmlNode) = default;

 private:
  friend class TXmlSaveDoc;
  constexpr explicit XmlNode(std::uint64_t id) : m_id(id) {}
  std::uint64_t m_id = 0;
};

class TXmlSaveDoc final {
 public:
  /// Starts the document for `targetFile`: creates the temporary file in the target's folder
  /// and writes the declaration (standalone only when not empty). `encoding` must name
  /// Shift-JIS ("Shift_JIS", any letter case). Throws std::runtime_error naming the folder when
  /// it does not exist or is not writable.
  explicit TXmlSaveDoc(std::string targetFile, std::string_view version = "1.0",
                       std::string_view encoding = "Shift_JIS", std::string_view standalone = "");
  /// Removes the temporary file unless the document was saved; never throws.
  ~TXmlSaveDoc();
  TXmlSaveDoc(const TXmlSaveDoc&) = delete;
  TXmlSaveDoc& operator=(const TXmlSaveDoc&) = delete;

  /// Entity replacement, in this order: "&" "&amp;", "<" "&lt;", ">" "&gt;", '"' "&quot;",
  /// "'" "&apos;". Every name and value passes through it before it is written, and is then
  /// escaped once more as XML text, so a parser reads back the replaced form ("A&B" reads
  /// back as "A&amp;B").
  static std::string EscapeText(std::string_view s);

  /// Writes the document element; once, before any other element. A non-empty namespace is
  /// written as its default namespace declaration.
  XmlNode CreateRootNode(std::string_view name, std::string_view namespaceUri);
  /// Appends an element as the last child of `parent` (the document element when null), with
  /// one attribute when attrName is not empty. Adding to a parent closes every element opened
  /// below it; adding to an element already closed is a std::logic_error.
  XmlNode AddNode(XmlNode parent, std::string_view name, std::string_view attrName = {},
                  std::string_view attrValue = {});
  /// Appends an element holding `text` (none when empty: written as an empty element) to
  /// `parent`, which must not be null.
  void AddTextNode(XmlNode parent, std::string_view name, std::string_view text,
                   std::string_view attrName = {}, std::string_view attrValue = {});

  /// A reader of the file as it is written. Its bytes(), on a thread of its own, is given the
  /// file's bytes in order as they reach the file, from the first byte to the last; finish() is
  /// called by SaveToFile after the last byte, before the file is named. An exception of either
  /// stops the save (SaveToFile raises it; the file is discarded).
  class ReadBack {
   public:
    virtual ~ReadBack() = default;
    virtual void bytes(std::string_view bytes) = 0;
    virtual void finish() = 0;
  };
  /// Starts reading the file back while it is written; once per writer.
  void ReadBackWhileWriting(std::unique_ptr<ReadBack> readBack);

  /// Closes every open element, flushes the temporary file, waits for the read-back (if any),
  /// syncs the file and renames it onto the target. On failure (the read-back's exception
  /// passes on unchanged) the target is untouched and the temporary file is removed.
  void SaveToFile();
  /// As SaveToFile(), for the file named at construction only (std::invalid_argument else).
  void SaveToFile(const std::string& fileName);

  const std::string& targetFile() const { return m_target; }
  /// How many control characters of values were written as "?" (XML 1.0 cannot carry them).
  std::size_t ReplacedControlCharacters() const { return m_replaced; }

 private:
  // How a value is escaped the second time, as a serializer does: text keeps tabs and line
  // feeds, attribute values turn them into references so that attribute normalisation of a
  // parser keeps them. A carriage return is a reference in both.
  enum class ValueKind {
    Name,
    Text,
    Attribute,
  };

  struct OpenElement {
    std::uint64_t id;
    const std::string* name;  // CP932, as written in the start tag (owned by m_names)
  };

  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  // A checked name. Documents repeat the same names in the same order row after row, so each
  // name remembers the one that followed it last time; the next call compares that one first
  // and only hashes when the guess is wrong.
  struct NameEntry {
    std::string bytes;                 // CP932
    const std::string* key = nullptr;  // UTF-8 (the map's key)
    NameEntry* next = nullptr;
  };

  void requireWritable() const;
  /// Appends `value` replaced by EscapeText, escaped for the file and converted to CP932;
  /// `element` and `what` name it in the error.
  void encodeInto(std::string& out, std::string_view value, ValueKind kind, std::string_view element,
                  std::string_view what);
  /// The bytes of a text or attribute value as encodeInto writes them: `value` itself when it
  /// needs neither escaping nor conversion, else `storage` holding them.
  std::string_view encodedValue(std::string& storage, std::string_view value, ValueKind kind,
                                std::string_view element, std::string_view what);
  /// The checked CP932 form of a name; the reference stays valid for the writer's life.
  const std::string& encodedName(std::string_view name, std::string_view element, std::string_view what);
  /// encodedName when the name is not the one that followed the last name before.
  const std::string& lookUpName(std::string_view name, std::string_view element, std::string_view what);
  XmlNode openElement(XmlNode parent, std::string_view name, std::string_view attrName,
                      std::string_view attrValue, const std::string_view* text);
  void closeAbove(std::size_t depth);
  void closeTop();
  /// Room for `n` more bytes in the buffer, flushing it first when they do not fit.
  char* reserveOut(std::size_t n);
  void append(std::string_view bytes);
  void flushBuffer();
  void discardTemp() noexcept;

  std::string m_target;
  // The new file, unnamed until the save (a killed export leaves nothing in the folder).
  std::unique_ptr<FileReplacement> m_file;
  std::unique_ptr<char[]> m_buffer;
  std::size_t m_used = 0;
  std::size_t m_capacity = 0;
  std::vector<OpenElement> m_open;
  std::uint64_t m_nextId = 1;
  bool m_rootCreated = false;
  bool m_startTagPending = false;  // the top element's start tag still lacks its ">"
  bool m_finished = false;         // saved, or abandoned after a write error
  std::string m_scratch;           // escaped UTF-8 of the value being converted
  std::string m_value;             // the attribute value being written, in CP932
  std::string m_text;              // the text being written, in CP932
  std::unordered_map<std::string, NameEntry, NameHash, std::equal_to<>> m_names;  // by UTF-8 name
  NameEntry* m_lastName = nullptr;  // the name asked for last
  std::size_t m_replaced = 0;       // control characters written as "?"
  struct Follower;
  void stopReadBack() noexcept;
  std::uint64_t m_bytesWritten = 0;  // bytes in the file so far
  std::unique_ptr<Follower> m_follower;
};

}  // namespace zr
