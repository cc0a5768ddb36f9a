#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <pugixml.hpp>

// The XML form of a value type, used by XmlHelpers and the XmlUtil containers. A specialisation gives
//   static constexpr std::string_view ElementName;          // the element a value is written as
//   static void Write(pugi::xml_node element, const T& v);  // fills an element named ElementName
//   static bool Read(const pugi::xml_node& element, T& v, std::string& error);
// Read gets an element already checked to carry ElementName (or a field's name) and reports a value
// that does not parse with false and a message.
namespace XmlUtil {

template <class T>
struct XmlTraits;

// The text of an element: its character data children joined. An element holding other elements is
// no text (false).
bool ElementText(const pugi::xml_node& element, std::string& text, std::string& error);
// A decimal 32-bit integer, optionally signed and surrounded by white space.
bool ParseInt32(std::string_view text, std::int32_t& value);

template <>
struct XmlTraits<std::string> {
  static constexpr std::string_view ElementName = "string";
  static void Write(pugi::xml_node element, const std::string& v) { element.text().set(v.c_str()); }
  static bool Read(const pugi::xml_node& element, std::string& v, std::string& error) {
    return ElementText(element, v, error);
  }
};

template <>
struct XmlTraits<std::int32_t> {
  static constexpr std::string_view ElementName = "int";
  static void Write(pugi::xml_node element, std::int32_t v) { element.text().set(std::to_string(v).c_str()); }
  static bool Read(const pugi::xml_node& element, std::int32_t& v, std::string& error) {
    std::string text;
    if (!ElementText(element, text, error)) return false;
    if (!ParseInt32(text, v)) {
      error = "element <" + std::string(element.name()) + "> holds \"" + text + "\", not a 32-bit integer";
      return false;
    }
    return true;
  }
};

template <>
struct XmlTraits<bool> {
  static constexpr std::string_view ElementName = "boolean";
  static void Write(pugi::xml_node element, bool v) { element.text().set(v ? "true" : "false"); }
  static bool Read(const pugi::xml_node& element, bool& v, std::string& error);
};

}  // namespace XmlUtil
