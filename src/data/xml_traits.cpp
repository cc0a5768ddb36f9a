/*
 * Turns element text into values for the XML readers. ElementText gathers the characters, then the
 * integer and boolean readers trim XML white space and require the whole remainder to match. The
 * output value is assigned after those checks, so a failed read leaves it unchanged.
 */
#include "data/xml_traits.h"

#include <charconv>

namespace XmlUtil {

namespace {

std::string_view TrimXmlSpace(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

bool ElementText(const pugi::xml_node& element, std::string& text, std::string& error) {
  std::string out;
  for (const pugi::xml_node& child : element.children()) {
    // Text and CDATA pieces are joined in document order, so "12" followed by a CDATA "3" reads as
    // "123". An element without children gives empty text and succeeds.
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      out += child.value();
    } else if (child.type() == pugi::node_element) {
      error = "element <" + std::string(element.name()) + "> holds the element <" + child.name() + ">, not a text";
      return false;
    }
  }
  text = std::move(out);
  return true;
}

bool ParseInt32(std::string_view text, std::int32_t& value) {
  text = TrimXmlSpace(text);
  // from_chars accepts a leading minus but no plus, so the plus is removed here. The second test
  // rejects "+-5", which would otherwise read as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  if (text.empty()) return false;
  std::int32_t parsed = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // Stopping early means trailing characters, as in "12a"; an error code covers text without
  // digits and values out of range, such as 2147483648.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

bool XmlTraits<bool>::Read(const pugi::xml_node& element, bool& v, std::string& error) {
  std::string text;
  if (!ElementText(element, text, error)) return false;
  const std::string_view t = TrimXmlSpace(text);
  // The comparison is case-sensitive, so "True" is rejected, while " 1 " passes after trimming.
  if (t == "true" || t == "1") {
    v = true;
  } else if (t == "false" || t == "0") {
    v = false;
  } else {
    error = "element <" + std::string(element.name()) + "> holds \"" + text + "\", not true or false";
    return false;
  }
  return true;
}

}  // namespace XmlUtil
