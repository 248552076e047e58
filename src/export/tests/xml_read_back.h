// Test helper: reads an XML file back with libxml2 (in the encoding its declaration names) into
// a small tree, and prints a tree as one line so that tests compare element order, texts and
// attributes in a single assertion.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zr::testing {

struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;  ///< the element's own text nodes, joined
  std::vector<XmlElement> children;
};

/// The document element of the file, in UTF-8; nullopt when libxml2 cannot read the file.
std::optional<XmlElement> readXmlFile(const std::string& path);

/// "NAME" for an empty element, NAME="text" for text, NAME[a=v]{child child} for children;
/// children separated by one blank.
std::string outline(const XmlElement& element);

/// The child with this name at position `index` among those with that name; nullptr if none.
const XmlElement* child(const XmlElement& parent, const std::string& name, std::size_t index = 0);

}  // namespace zr::testing
