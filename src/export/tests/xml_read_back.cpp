/*
 * Reads an XML file with libxml2 into an XmlElement tree. Each element keeps its name, its
 * attributes in order, its child elements and its text, and the rest is dropped. readXmlFile gives
 * nullopt when the file does not parse or has no root, without network access and without printed
 * errors. outline prints a tree compactly for assertions, and child finds the n-th child with a
 * given name.
 */
#include "xml_read_back.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace zr::testing {

namespace {

// Null libxml strings become empty strings.
std::string str(const xmlChar* s) { return s == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(s)); }

XmlElement convert(xmlNodePtr node) {
  XmlElement element;
  element.name = str(node->name);
  for (xmlAttrPtr attr = node->properties; attr != nullptr; attr = attr->next) {
    // With the in-line flag set to 1, entity references are replaced. The returned copy is freed
    // with xmlFree once it has been copied.
    xmlChar* value = xmlNodeListGetString(node->doc, attr->children, 1);
    element.attributes.emplace_back(str(attr->name), str(value));
    xmlFree(value);
  }
  for (xmlNodePtr c = node->children; c != nullptr; c = c->next) {
    if (c->type == XML_ELEMENT_NODE) {
      element.children.push_back(convert(c));
    } else if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
      element.text += str(c->content);
    }
  }
  return element;
}

}  // namespace

std::optional<XmlElement> readXmlFile(const std::string& path) {
  xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) return std::nullopt;
  std::optional<XmlElement> result;
  if (xmlNodePtr root = xmlDocGetRootElement(doc); root != nullptr) result = convert(root);
  // The libxml document is freed on both paths once the tree has been copied out.
  xmlFreeDoc(doc);
  return result;
}

// Prints the name, then [a=1 b=2] when there are attributes, then {children} or ="text". For
// example, <R x="1"><A>t</A><B/></R> gives R[x=1]{A="t" B}; text is left out when children exist.
std::string outline(const XmlElement& element) {
  std::string out = element.name;
  if (!element.attributes.empty()) {
    out += '[';
    for (std::size_t i = 0; i < element.attributes.size(); ++i) {
      if (i > 0) out += ' ';
      out += element.attributes[i].first + "=" + element.attributes[i].second;
    }
    out += ']';
  }
  if (!element.children.empty()) {
    out += '{';
    for (std::size_t i = 0; i < element.children.size(); ++i) {
      if (i > 0) out += ' ';
      out += outline(element.children[i]);
    }
    out += '}';
  } else if (!element.text.empty()) {
    out += "=\"" + element.text + "\"";
  }
  return out;
}

// index counts only children with the matching name, zero-based. The returned pointer stays valid
// while parent is unchanged.
const XmlElement* child(const XmlElement& parent, const std::string& name, std::size_t index) {
  for (const auto& c : parent.children) {
    if (c.name != name) continue;
    if (index == 0) return &c;
    --index;
  }
  return nullptr;
}

}  // namespace zr::testing
