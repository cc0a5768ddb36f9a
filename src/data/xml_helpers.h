#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "data/file_replace.h"
#include "data/xml_traits.h"

// Reads and writes a value as an XML document whose root element is the value's element
// (XmlUtil::XmlTraits<T>). Never throws: malformed XML, another root element or a bad value gives
// false with a message.
class XmlHelpers {
 public:
  // Parses the text as UTF-8 XML and reads a T from its root element. obj receives the value only when
  // everything parsed.
  template <class T>
  static bool DeserializeObject(std::string_view xml, T& obj, std::string* error = nullptr) {
    pugi::xml_document doc;
    // A text of white space only is kept when it is all an element holds (a field " " reads as " ").
    const pugi::xml_parse_result parsed = doc.load_buffer(
        xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
    if (!parsed) return Fail(error, std::string("XML does not parse: ") + parsed.description() + " at offset " +
                                        std::to_string(parsed.offset));
    const pugi::xml_node root = doc.document_element();
    const std::string_view expected = XmlUtil::XmlTraits<T>::ElementName;
    if (!root || std::string_view(root.name()) != expected) {
      return Fail(error, "XML root element is <" + std::string(root ? root.name() : "") + ">, expected <" +
                             std::string(expected) + ">");
    }
    T value{};
    std::string message;
    if (!XmlUtil::XmlTraits<T>::Read(root, value, message)) return Fail(error, message);
    obj = std::move(value);
    return true;
  }

  // The value as an XML document in UTF-8, with an XML declaration; every text reads back as written.
  template <class T>
  static std::string SerializeToString(const T& o) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = doc.append_child(std::string(XmlUtil::XmlTraits<T>::ElementName).c_str());
    XmlUtil::XmlTraits<T>::Write(root, o);
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return EscapeCarriageReturns(out.str());
  }

  // Writes the value as an XML document in UTF-8 to a file (replacing it atomically).
  template <class T>
  static bool SerializeObject(const std::filesystem::path& filename, const T& o, std::string* error = nullptr) {
    return data::ReplaceFile(filename, SerializeToString(o), /*isOverwrite=*/true, error);
  }

 private:
  // A reader turns a raw carriage return into a line feed (XML line-end handling); as a character
  // reference it survives. The writer puts raw carriage returns only in texts and attribute values,
  // where the reference means the same character.
  static std::string EscapeCarriageReturns(std::string text) {
    if (text.find('\r') == std::string::npos) return text;
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
      if (c == '\r') {
        out += "&#13;";
      } else {
        out.push_back(c);
      }
    }
    return out;
  }

  static bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
  }
};
