/*
 * Tests the writer that turns calls to CreateRootNode, AddNode and AddTextNode into a Shift_JIS
 * XML file, checking either its exact bytes or what the libxml2 helper reads back. Elements are
 * streamed in call order: a nullptr parent in AddNode means the root, and adding under a node
 * closes every element still open below it, so a closed node takes no more children. Nothing
 * carries the target's name until SaveToFile, which runs once. Failures of data or files throw
 * std::runtime_error with Japanese text, and calls made out of order throw std::logic_error. A
 * ReadBack set through ReadBackWhileWriting receives every written byte and finishes before the
 * file is named.
 */
#include "export/xml_save_doc.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/fault_run.h"
#include "testsupport/test_files.h"
#include "testsupport/temp_dir.h"
#include "xml_read_back.h"

namespace zr {
namespace {

using testing::TempDir;
using testing::readXmlFile;
using testing::outline;

// Names of the entries directly in the folder, in the iterator's unspecified order; callers only
// compare against zero or one entry, so order never matters, and a temporary file left beside the
// target would show up here.
std::vector<std::string> folderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

TEST(XmlSaveDocTest, WritesDeclarationElementsAndShiftJisBytesInCallOrder) {
  TempDir dir;
  const std::string path = dir.file("out.xml");
  {
    TXmlSaveDoc doc(path, "1.0", "Shift_JIS", "");
    doc.CreateRootNode("REPORT", "");
    // A nullptr parent places SYSTEM under the root; the later nullptr for DATA closes SYSTEM
    // first, so DATA becomes its sibling.
    const XmlNode system = doc.AddNode(nullptr, "SYSTEM");
    doc.AddTextNode(system, "A", "x");
    // An empty text gives a self-closed element, <B/>, not <B></B>.
    doc.AddTextNode(system, "B", "");
    const XmlNode data = doc.AddNode(nullptr, "DATA");
    const XmlNode row = doc.AddNode(data, "ROW", "line", "1");
    // The UTF-8 kanji are converted to the Shift_JIS bytes that the expected string spells out.
    doc.AddTextNode(row, "C", "株式会社");
    doc.AddNode(data, "EMPTY");
    doc.SaveToFile();
  }
  // A newline follows the declaration and another follows the root's end tag; with an empty
  // standalone the declaration carries no standalone attribute.
  EXPECT_EQ(dir.read("out.xml"),
            "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
            "<REPORT><SYSTEM><A>x</A><B/></SYSTEM><DATA><ROW line=\"1\"><C>\x8a\x94\x8e\xae\x89\xef\x8e\xd0</C></ROW>"
            "<EMPTY/></DATA></REPORT>\n");
  // Once the writer is gone only the target remains, with no temporary file beside it.
  EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"out.xml"});
}

TEST(XmlSaveDocTest, DeclarationCarriesStandaloneAndRootNamespaceOnlyWhenGiven) {
  TempDir dir;
  const std::string path = dir.file("s.xml");
  TXmlSaveDoc doc(path, "1.0", "Shift_JIS", "yes");
  // A non-empty namespace becomes an xmlns attribute of the root, and a root with no children is
  // written self-closed.
  doc.CreateRootNode("REPORT", "urn:zeimon");
  doc.SaveToFile();
  EXPECT_EQ(dir.read("s.xml"),
            "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\"?>\n<REPORT xmlns=\"urn:zeimon\"/>\n");
}

TEST(XmlSaveDocTest, EscapeTextReplacesTheFiveCharactersAmpersandFirst) {
  struct Row {
    const char* name;
    std::string input;
    std::string expected;
  };
  const Row rows[] = {
      {"all five", "&<>\"'", "&amp;&lt;&gt;&quot;&apos;"},
      {"an entity is replaced again", "&amp;", "&amp;amp;"},
      {"plain text unchanged", "ｶﾌﾞｼｷｶﾞｲｼｬ 財務", "ｶﾌﾞｼｷｶﾞｲｼｬ 財務"},
      {"empty", "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // EscapeText is static; replacing the ampersand first keeps the entities it adds from being
    // replaced again in the same pass, yet an ampersand already in the input is replaced, so
    // "&amp;" becomes "&amp;amp;".
    EXPECT_EQ(TXmlSaveDoc::EscapeText(row.input), row.expected);
  }
}

// A parser reads every value back in its replaced form, texts and attribute values alike.
TEST(XmlSaveDocTest, ValuesReadBackInTheirReplacedForm) {
  struct Row {
    const char* name;
    std::string value;
    std::string readBack;
  };
  const Row rows[] = {
      {"ampersand", "A&B", "A&amp;B"},
      {"less-than and greater-than", "<tag>", "&lt;tag&gt;"},
      {"an entity text gets its ampersand replaced once more", "&amp;", "&amp;amp;"},
      {"quotes", "say \"hi\" it's", "say &quot;hi&quot; it&apos;s"},
      {"blanks are kept", "   ", "   "},
      {"half-width kana and kanji", "ﾃﾞｰﾀ（株）財務", "ﾃﾞｰﾀ（株）財務"},
      {"line breaks and tabs are kept", "1行目\r\n2行目\t終", "1行目\r\n2行目\t終"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const std::string path = dir.file("v.xml");
    // The one-argument constructor writes version 1.0 in Shift_JIS, as the byte comparisons
    // further down show.
    TXmlSaveDoc doc(path);
    doc.CreateRootNode("REPORT", "");
    const XmlNode data = doc.AddNode(nullptr, "DATA");
    // The same value goes into the text and into the attribute "line", so both escaping paths are
    // checked against one expectation.
    doc.AddTextNode(data, "T", row.value, "line", row.value);
    doc.SaveToFile();

    // The writer applies EscapeText and the serializer escapes again, so the parser undoes only
    // the second step: "A&B" reads back as "A&amp;B", not "A&B".
    const auto root = readXmlFile(path);
    ASSERT_TRUE(root.has_value());
    // The root's first child is DATA; T is looked up inside it.
    const auto* t = testing::child(root->children.at(0), "T");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, row.readBack);
    ASSERT_EQ(t->attributes.size(), 1u);
    EXPECT_EQ(t->attributes[0].first, "line");
    EXPECT_EQ(t->attributes[0].second, row.readBack);
  }
}

// The bytes of a value in a text and in an attribute: replaced, escaped once more as the
// serializer escapes each, and converted to CP932.
TEST(XmlSaveDocTest, ValuesAreWrittenInTheirExactBytes) {
  struct Row {
    const char* name;
    std::string value;
    std::string text;
    std::string attribute;
  };
  const Row rows[] = {
      {"digits as they stand", "1234567", "1234567", "1234567"},
      {"long plain text as it stands", "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 abcdefghij",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 abcdefghij", "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 abcdefghij"},
      {"replaced characters escaped twice", "A&B<'\">", "A&amp;amp;B&amp;lt;&amp;apos;&amp;quot;&amp;gt;",
       "A&amp;amp;B&amp;lt;&amp;apos;&amp;quot;&amp;gt;"},
      {"tab and line feed kept in a text only", "a\tb\nc", "a\tb\nc", "a&#9;b&#10;c"},
      {"carriage return a reference in both", "a\rb", "a&#13;b", "a&#13;b"},
      {"kanji and half-width kana", "株ｶ", "\x8a\x94\xb6", "\x8a\x94\xb6"},
      {"kanji with a replaced character", "株&A", "\x8a\x94&amp;amp;A", "\x8a\x94&amp;amp;A"},
      {"yen sign written as the backslash byte", "\u00A5100", "\x5c" "100", "\x5c" "100"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const std::string path = dir.file("b.xml");
    TXmlSaveDoc doc(path);
    doc.CreateRootNode("R", "");
    doc.AddTextNode(doc.AddNode(nullptr, "D"), "T", row.value, "a", row.value);
    doc.SaveToFile();
    // Trace for "A&B": EscapeText gives "A&amp;B", the serializer escapes that ampersand, and the
    // file holds "A&amp;amp;B" in text and attribute alike. Tab and line feed stay raw in a text
    // but become character references in an attribute, while a carriage return is a reference in
    // both.
    EXPECT_EQ(dir.read("b.xml"), "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<R><D><T a=\"" + row.attribute +
                                     "\">" + row.text + "</T></D></R>\n");
  }
}

// Rows repeat their names in the same order; a row that breaks the order, or a name buffer
// that holds another name at the same address, still gets its own names.
TEST(XmlSaveDocTest, RepeatedNamesInAnyOrderAreWrittenAsGiven) {
  TempDir dir;
  const std::string path = dir.file("n.xml");
  std::string changing = "YYYY";
  {
    TXmlSaveDoc doc(path);
    doc.CreateRootNode("R", "");
    for (int r = 0; r < 3; ++r) {
      const XmlNode row = doc.AddNode(nullptr, "ROW");
      doc.AddTextNode(row, "X", "1");
      // The name comes from a std::string whose contents change later, so the expected output only
      // holds if the writer takes the name's characters at each call.
      doc.AddTextNode(row, changing, "2");
      doc.AddTextNode(row, "Z", "3");
    }
    changing = "WWWW";  // same length, same buffer
    const XmlNode row = doc.AddNode(nullptr, "ROW");
    doc.AddTextNode(row, "X", "1");
    doc.AddTextNode(row, changing, "2");
    // X appears twice in this row, which breaks the X, name, Z order of the three rows before it.
    doc.AddTextNode(row, "X", "3");
    doc.AddTextNode(row, "Z", "4");
    doc.SaveToFile();
  }
  // The first three rows are identical and each holds YYYY, because the name changed only after
  // them.
  const std::string row = "<ROW><X>1</X><YYYY>2</YYYY><Z>3</Z></ROW>";
  EXPECT_EQ(dir.read("n.xml"), "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<R>" + row + row + row +
                                   "<ROW><X>1</X><WWWW>2</WWWW><X>3</X><Z>4</Z></ROW></R>\n");
}

// An element larger than the write buffer is written whole, in place.
TEST(XmlSaveDocTest, ElementLargerThanTheBufferIsWrittenWhole) {
  TempDir dir;
  const std::string path = dir.file("h.xml");
  // The attribute and the text are far longer than the other rows. The text ends in a kanji after
  // 300000 ASCII bytes, so that character is converted last.
  const std::string attribute(200000, 'a');
  const std::string text = std::string(300000, 'x') + "株";
  {
    TXmlSaveDoc doc(path);
    doc.CreateRootNode("R", "");
    const XmlNode data = doc.AddNode(nullptr, "D");
    doc.AddTextNode(data, "S", "before");
    doc.AddTextNode(data, "T", text, "a", attribute);
    doc.AddTextNode(data, "S", "after");
    doc.SaveToFile();
  }
  // The elements before and after T stay in order around it, and the kanji becomes the same two
  // bytes the first test expects for its first character.
  EXPECT_EQ(dir.read("h.xml"), "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<R><D><S>before</S><T a=\"" +
                                   attribute + "\">" + std::string(300000, 'x') + "\x8a\x94</T><S>after</S></D></R>\n");
}

TEST(XmlSaveDocTest, ElementOrderFollowsTheCalls) {
  TempDir dir;
  const std::string path = dir.file("o.xml");
  TXmlSaveDoc doc(path);
  const XmlNode root = doc.CreateRootNode("REPORT", "");
  const XmlNode first = doc.AddNode(root, "SEC", "line", "1");
  doc.AddTextNode(first, "V", "a");
  // Adding the second SEC under root closes the first SEC along with its V.
  const XmlNode second = doc.AddNode(root, "SEC", "line", "2");
  const XmlNode inner = doc.AddNode(second, "IN");
  doc.AddTextNode(inner, "V", "b");
  doc.AddTextNode(second, "V", "c");  // closes IN first
  doc.AddTextNode(root, "END", "");   // closes the second SEC
  doc.SaveToFile();

  const auto read = readXmlFile(path);
  ASSERT_TRUE(read.has_value());
  // END has an empty text, so it is written self-closed and the outline shows only its name.
  EXPECT_EQ(outline(*read), "REPORT{SEC[line=1]{V=\"a\"} SEC[line=2]{IN{V=\"b\"} V=\"c\"} END}");
}

TEST(XmlSaveDocTest, CallsOutOfOrderAreProgrammingErrors) {
  TempDir dir;
  const std::string path = dir.file("e.xml");
  {
    TXmlSaveDoc doc(path);
    // AddNode before CreateRootNode has no root to place SYSTEM under.
    EXPECT_THROW(doc.AddNode(nullptr, "SYSTEM"), std::logic_error);
    const XmlNode root = doc.CreateRootNode("REPORT", "");
    // A document takes exactly one root.
    EXPECT_THROW(doc.CreateRootNode("REPORT", ""), std::logic_error);
    const XmlNode a = doc.AddNode(root, "A");
    doc.AddNode(root, "B");  // closes A
    // A was closed when B was added under root, so it takes no more children.
    EXPECT_THROW(doc.AddNode(a, "LATE"), std::logic_error);
    // AddTextNode, unlike AddNode, does not read nullptr as the root.
    EXPECT_THROW(doc.AddTextNode(nullptr, "T", "x"), std::logic_error);
    // Every rejected call left the document unchanged, so this save still succeeds and writes only
    // A and B.
    doc.SaveToFile();
    EXPECT_THROW(doc.AddNode(nullptr, "AFTER"), std::logic_error);
    // SaveToFile runs at most once; later calls of any kind are order errors.
    EXPECT_THROW(doc.SaveToFile(), std::logic_error);
  }
  EXPECT_EQ(dir.read("e.xml"), "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<REPORT><A/><B/></REPORT>\n");
}

TEST(XmlSaveDocTest, ValuesThatCannotBeWrittenFailNamingTheElementAndLeaveTheStreamIntact) {
  struct Row {
    const char* name;
    std::string elementName;
    std::string value;
    std::string messagePart;
  };
  const Row rows[] = {
      {"character outside Shift-JIS", "KOMONSAKINAME", "株式会社\xF0\x9F\x98\x80", "<KOMONSAKINAME>"},
      {"invalid UTF-8", "KNAME", "\xff", "<KNAME>"},
      {"name with a blank", "BAD NAME", "x", "BAD NAME"},
      {"name with an ampersand", "A&B", "x", "A&B"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const std::string path = dir.file("c.xml");
    TXmlSaveDoc doc(path);
    const XmlNode root = doc.CreateRootNode("REPORT", "");
    const XmlNode basic = doc.AddNode(root, "BASIC");
    try {
      // The failing call throws std::runtime_error. Its message names the element in angle
      // brackets for a bad value, and names it as given for a bad name.
      doc.AddTextNode(basic, row.elementName, row.value);
      FAIL() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(row.messagePart), std::string::npos) << e.what();
    }
    // The writer still accepts elements after the failure, and the read-back shows no trace of the
    // failed element, only NEXT inside BASIC.
    doc.AddTextNode(basic, "NEXT", "ok");
    doc.SaveToFile();
    const auto read = readXmlFile(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(outline(*read), "REPORT{BASIC{NEXT=\"ok\"}}");
  }
}

// A name from the data may hold a control character that XML 1.0 cannot carry (all below 0x20
// but tab, line feed and carriage return): it is written as "?", and the writer counts it.
TEST(XmlSaveDocTest, ControlCharactersOfAValueAreWrittenAsQuestionMarks) {
  TempDir dir;
  const std::string path = dir.file("c.xml");
  TXmlSaveDoc doc(path);
  const XmlNode root = doc.CreateRootNode("REPORT", "");
  const XmlNode basic = doc.AddNode(root, "BASIC");
  // Three control characters are replaced: the escape and 0x01 in the text, and 0x1f in the
  // attribute. So "\x1b[31m" reads back as "?[31m".
  doc.AddTextNode(basic, "KOMONSAKINAME", "株式会社\x1b[31m赤\x01", "KANA", "ｶ\x1fﾌﾞ");
  // Carriage return, line feed and tab are allowed in XML 1.0, so they are neither replaced nor
  // counted.
  doc.AddTextNode(basic, "BIKOU", "改行\r\nと\tタブはそのまま");
  doc.SaveToFile();
  // The count covers texts and attributes together and is read after saving.
  EXPECT_EQ(doc.ReplacedControlCharacters(), 3u);
  const auto read = readXmlFile(path);
  ASSERT_TRUE(read.has_value());
  const auto* name = testing::child(read->children.at(0), "KOMONSAKINAME");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text, "株式会社?[31m赤?");
  ASSERT_EQ(name->attributes.size(), 1u);
  EXPECT_EQ(name->attributes[0].second, "ｶ?ﾌﾞ");
  EXPECT_EQ(testing::child(read->children.at(0), "BIKOU")->text, "改行\r\nと\tタブはそのまま");
}

// Every failure of the writer that reaches a user is told in Japanese.
TEST(XmlSaveDocTest, TheWritersFailuresAreToldInJapanese) {
  TempDir dir;
  const std::string link = dir.file("link.xml");
  // The link points at a file that does not exist, so only the link itself is in the folder.
  std::filesystem::create_symlink(dir.file("elsewhere.xml"), link);
  const std::string missing = dir.file("missing");
  // Writing keep.txt creates folder.xml as a folder, so that name cannot become a file.
  dir.write("folder.xml/keep.txt", "keep");
  struct Row {
    const char* name;
    std::string target;
    std::function<void(TXmlSaveDoc&)> write;
    std::string message;
  };
  // The first three rows fail on the target alone. The last three fail inside AddTextNode or
  // AddNode, and the message tells an element value from an attribute value and from a name.
  const Row rows[] = {
      {"a target that is a symbolic link", link, {},
       "中間ファイル「" + link + "」はシンボリックリンクのため、書き込めません。"},
      {"a folder that does not exist", missing + "/x.xml", {},
       "中間ファイル「" + missing + "/x.xml」を作成できません。フォルダ「" + missing +
           "」: ファイルまたはフォルダがありません。"},
      {"a target that is a folder", dir.file("folder.xml"), {},
       "中間ファイル「" + dir.file("folder.xml") + "」は通常のファイルではないため、書き込めません。"},
      {"a value outside Shift-JIS", dir.file("v.xml"),
       [](TXmlSaveDoc& doc) { doc.AddTextNode(doc.AddNode(nullptr, "BASIC"), "KOMONSAKINAME", "株式会社\xF0\x9F\x98\x80"); },
       "中間ファイルの要素<KOMONSAKINAME>の値に、Shift_JISで書けない文字があります。"},
      {"an attribute value outside Shift-JIS", dir.file("a.xml"),
       [](TXmlSaveDoc& doc) { doc.AddNode(nullptr, "ROW", "NAME", "\xF0\x9F\x98\x80"); },
       "中間ファイルの要素<ROW>の属性値に、Shift_JISで書けない文字があります。"},
      {"an element name that is no XML name", dir.file("n.xml"), [](TXmlSaveDoc& doc) { doc.AddNode(nullptr, "BAD NAME"); },
       "「BAD NAME」は中間ファイルの要素名に使えません（要素<BAD NAME>）。"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      // The constructor sits inside the try because a missing folder already fails there. Rows
      // without write go straight to saving, so a target fault may surface either at construction
      // or at saving.
      TXmlSaveDoc doc(row.target);
      doc.CreateRootNode("REPORT", "");
      if (row.write) row.write(doc);
      doc.SaveToFile();
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      // The whole message is compared, with the path quoted as it was given.
      EXPECT_EQ(std::string(e.what()), row.message);
    }
  }
}

TEST(XmlSaveDocTest, WriterFreedWithoutSaveLeavesNoFileAndKeepsAnExistingOne) {
  TempDir dir;
  {
    TXmlSaveDoc doc(dir.file("new.xml"));
    doc.CreateRootNode("REPORT", "");
    doc.AddNode(nullptr, "SYSTEM");
  }
  // Destroying the writer without SaveToFile leaves the folder empty, so nothing ever appeared
  // under the target name.
  EXPECT_TRUE(folderEntries(dir.path()).empty());

  const std::string old = "<?xml version=\"1.0\"?><OLD/>";
  dir.write("old.xml", old);
  {
    TXmlSaveDoc doc(dir.file("old.xml"));
    doc.CreateRootNode("REPORT", "");
    EXPECT_THROW(doc.AddTextNode(doc.AddNode(nullptr, "BASIC"), "X", "\xF0\x9F\x98\x80"), std::runtime_error);
  }
  // A failed element on a writer for an existing file leaves that file byte for byte as it was,
  // and no second entry appears.
  EXPECT_EQ(dir.read("old.xml"), old);
  EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"old.xml"});
}

TEST(XmlSaveDocTest, FailedSaveLeavesTheTargetUntouchedAndNoTemporaryFile) {
  TempDir dir;
  dir.write("target.xml/keep.txt", "keep");
  // The target is a folder holding keep.txt, so the save fails. Both the folder's file and the
  // folder listing are unchanged afterwards, with no temporary beside them.
  EXPECT_THROW(
      {
        TXmlSaveDoc doc(dir.file("target.xml"));
        doc.CreateRootNode("REPORT", "");
        doc.SaveToFile();
      },
      std::runtime_error);
  EXPECT_EQ(dir.read("target.xml/keep.txt"), "keep");
  EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"target.xml"});
}

// A full disk, a failing sync or a kill at the rename: the old file stays whole and no copy of
// the new one is left in the output folder, not even by a killed program.
TEST(XmlSaveDocTest, SaveUnderEveryFaultKeepsTheOldFileAndLeavesNoCopy) {
  for (const auto& fault : testing::FaultTable()) {
    SCOPED_TRACE(fault.name);
    TempDir dir;
    const std::string old = "<?xml version=\"1.0\"?><OLD/>";
    dir.write("out.xml", old);
    (void)testing::SaveUnderFault(fault, [&] {
      try {
        TXmlSaveDoc doc(dir.file("out.xml"));
        const XmlNode root = doc.CreateRootNode("REPORT", "");
        // 5000 rows make the new document many times longer than the old file it would replace.
        for (int i = 0; i < 5000; ++i) doc.AddTextNode(root, "ROW", std::to_string(i));
        doc.SaveToFile();
        return true;
      } catch (const std::runtime_error&) {
        return false;
      }
    });
    EXPECT_EQ(dir.read("out.xml"), old);
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"out.xml"});
  }
}

TEST(XmlSaveDocTest, SaveReplacesAnExistingFileWhole) {
  TempDir dir;
  // The old file is far longer than the new document, so any leftover tail of it would show in the
  // comparison.
  dir.write("r.xml", std::string(200000, 'x'));
  TXmlSaveDoc doc(dir.file("r.xml"));
  doc.CreateRootNode("REPORT", "");
  // A path that names the target through "/./" is accepted as the same file.
  doc.SaveToFile(dir.path() + "/./r.xml");
  EXPECT_EQ(dir.read("r.xml"), "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<REPORT/>\n");
}

TEST(XmlSaveDocTest, SaveToAnotherFileThanTheTargetIsRefused) {
  TempDir dir;
  TXmlSaveDoc doc(dir.file("a.xml"));
  doc.CreateRootNode("REPORT", "");
  // Saving anywhere but the file the writer was made for is an argument error, not a runtime
  // failure.
  EXPECT_THROW(doc.SaveToFile(dir.file("b.xml")), std::invalid_argument);
}

TEST(XmlSaveDocTest, FolderThatDoesNotExistFailsNamingIt) {
  TempDir dir;
  const std::string folder = dir.file("missing");
  try {
    TXmlSaveDoc doc(folder + "/x.xml");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    // The constructor itself throws, and its message contains the missing folder's path.
    EXPECT_NE(std::string(e.what()).find(folder), std::string::npos) << e.what();
  }
}

TEST(XmlSaveDocTest, OnlyShiftJisIsWritten) {
  TempDir dir;
  // The encoding is checked in the constructor: UTF-8 is refused, while "shift_jis" in lower case
  // is accepted.
  EXPECT_THROW(TXmlSaveDoc(dir.file("u.xml"), "1.0", "UTF-8", ""), std::invalid_argument);
  EXPECT_NO_THROW(TXmlSaveDoc(dir.file("u.xml"), "1.0", "shift_jis", ""));
}

TEST(XmlSaveDocTest, SavedFileHasTheModeOfAnOrdinaryFile) {
  TempDir dir;
  // With umask 027, a file created with mode 0666 gets 0666 & ~027 = 0640, which is the mode the
  // saved file must show.
  const mode_t old = umask(027);
  {
    TXmlSaveDoc doc(dir.file("m.xml"));
    doc.CreateRootNode("REPORT", "");
    doc.SaveToFile();
  }
  // The umask is restored before any assertion can end the test early.
  umask(old);
  struct stat st {};
  ASSERT_EQ(stat(dir.file("m.xml").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Many rows run through the write buffer several times over; the file stays whole and ordered.
TEST(XmlSaveDocTest, LargeDocumentIsWrittenWholeInOrder) {
  TempDir dir;
  const std::string path = dir.file("big.xml");
  constexpr int kRows = 3000;
  {
    TXmlSaveDoc doc(path);
    doc.CreateRootNode("REPORT", "");
    const XmlNode data = doc.AddNode(nullptr, "DATA");
    const XmlNode section = doc.AddNode(data, "HJK160119");
    for (int i = 1; i <= kRows; ++i) {
      const XmlNode row = doc.AddNode(section, "TEIGAKU_MEISAI_19", "line", std::to_string(i));
      doc.AddTextNode(row, "TEIGAKU_MEISAI_19_0100", "建物附属設備 " + std::to_string(i));
      doc.AddTextNode(row, "TEIGAKU_MEISAI_19_0700", "1,234,567");
    }
    doc.SaveToFile();
  }
  const auto read = readXmlFile(path);
  ASSERT_TRUE(read.has_value());
  // The path runs from the root to DATA, then to the section HJK160119, then to its rows.
  const auto& rows = read->children.at(0).children.at(0).children;
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRows));
  EXPECT_EQ(outline(rows.front()),
            "TEIGAKU_MEISAI_19[line=1]{TEIGAKU_MEISAI_19_0100=\"建物附属設備 1\" TEIGAKU_MEISAI_19_0700=\"1,234,567\"}");
  EXPECT_EQ(outline(rows.back()), "TEIGAKU_MEISAI_19[line=3000]{TEIGAKU_MEISAI_19_0100=\"建物附属設備 3000\" "
                                  "TEIGAKU_MEISAI_19_0700=\"1,234,567\"}");
}

// A read-back that keeps every byte it is given and notes whether the file had its name when
// it was finished.
class KeepingReadBack final : public TXmlSaveDoc::ReadBack {
 public:
  // The byte string and the flag are references to the test's locals, which outlive the writer
  // that takes ownership of this object.
  KeepingReadBack(std::string target, std::string& bytes, bool& finishedUnnamed, bool refuse)
      : m_target(std::move(target)), m_bytes(bytes), m_finishedUnnamed(finishedUnnamed), m_refuse(refuse) {}
  void bytes(std::string_view bytes) override { m_bytes.append(bytes); }
  void finish() override {
    // The flag is true when the target is absent or holds bytes other than those received, meaning
    // the new content is not yet under its name. An old file at the target counts as other bytes.
    m_finishedUnnamed = !std::filesystem::exists(m_target) || m_bytes != testing::fileBytes(m_target);
    // Throwing from finish is how a read-back refuses the save.
    if (m_refuse) throw std::runtime_error("refused by the read-back");
  }

 private:
  std::string m_target;
  std::string& m_bytes;
  bool& m_finishedUnnamed;
  bool m_refuse;
};

// A document of several pieces of the read-back (a megabyte each) and a tail.
void writeRows(TXmlSaveDoc& doc, int rows) {
  // With zero rows the document is a root holding an empty DATA. Otherwise each row carries its
  // line number and two texts.
  const XmlNode root = doc.CreateRootNode("REPORT", "");
  const XmlNode data = doc.AddNode(root, "DATA");
  for (int i = 1; i <= rows; ++i) {
    const XmlNode row = doc.AddNode(data, "ROW", "line", std::to_string(i));
    doc.AddTextNode(row, "NAME", "建物附属設備 " + std::to_string(i));
    doc.AddTextNode(row, "AMOUNT", std::to_string(i * 1000));
  }
}

TEST(XmlSaveDocTest, TheReadBackIsGivenEveryByteBeforeTheFileIsNamed) {
  // Zero rows check a document smaller than one piece, and 40000 rows exceed three mebibytes, as
  // checked below.
  for (const int rows : {0, 40000}) {
    SCOPED_TRACE(rows);
    TempDir dir;
    std::string bytes;
    bool finishedUnnamed = false;
    {
      TXmlSaveDoc doc(dir.file("out.xml"));
      doc.ReadBackWhileWriting(std::make_unique<KeepingReadBack>(dir.file("out.xml"), bytes, finishedUnnamed, false));
      writeRows(doc, rows);
      doc.SaveToFile();
    }
    // finish ran while the target did not yet hold the new bytes.
    EXPECT_TRUE(finishedUnnamed);
    const std::string file = dir.read("out.xml");
    EXPECT_GT(file.size(), rows == 0 ? 0u : 3u * 1024 * 1024);
    // The comparison uses == so that a failure prints only the two sizes, not megabytes of text.
    EXPECT_TRUE(bytes == file) << bytes.size() << " bytes read back of " << file.size();
  }
}

TEST(XmlSaveDocTest, AReadBackThatRefusesStopsTheSaveAndKeepsTheOldFile) {
  TempDir dir;
  const std::string old = "<?xml version=\"1.0\"?><OLD/>";
  dir.write("out.xml", old);
  std::string bytes;
  bool finishedUnnamed = false;
  try {
    TXmlSaveDoc doc(dir.file("out.xml"));
    doc.ReadBackWhileWriting(std::make_unique<KeepingReadBack>(dir.file("out.xml"), bytes, finishedUnnamed, true));
    writeRows(doc, 20000);
    doc.SaveToFile();
    ADD_FAILURE() << "saved";
  } catch (const std::runtime_error& e) {
    // The read-back's own exception reaches the caller unchanged, and the old file and the single
    // listing entry remain.
    EXPECT_STREQ(e.what(), "refused by the read-back");
  }
  EXPECT_EQ(dir.read("out.xml"), old);
  EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"out.xml"});
}

// A writer that fails or is freed unsaved stops its read-back (a failing sync comes after the
// read-back finished); no file is left.
TEST(XmlSaveDocTest, AReadBackEndsWithAWriterThatFailsOrIsFreedUnsaved) {
  for (const auto& fault : testing::FaultTable()) {
    SCOPED_TRACE(fault.name);
    TempDir dir;
    std::string bytes;
    bool finished = false;
    (void)testing::SaveUnderFault(fault, [&] {
      try {
        TXmlSaveDoc doc(dir.file("out.xml"));
        doc.ReadBackWhileWriting(std::make_unique<KeepingReadBack>(dir.file("out.xml"), bytes, finished, false));
        writeRows(doc, 20000);
        doc.SaveToFile();
        return true;
      } catch (const std::runtime_error&) {
        return false;
      }
    });
    // Under every fault the folder ends empty, so the failed writer leaves neither a target nor a
    // temporary file.
    EXPECT_TRUE(folderEntries(dir.path()).empty());
  }
  TempDir dir;
  std::string bytes;
  bool finished = false;
  {
    TXmlSaveDoc doc(dir.file("out.xml"));
    doc.ReadBackWhileWriting(std::make_unique<KeepingReadBack>(dir.file("out.xml"), bytes, finished, false));
    writeRows(doc, 20000);
  }
  // A writer freed without saving never calls finish.
  EXPECT_FALSE(finished);
  EXPECT_TRUE(folderEntries(dir.path()).empty());
}

}  // namespace
}  // namespace zr
