/*
 * Reads and edits flat XML records by plain text search and builds the set of configuration files
 * to serve. FindElement locates an element's content, and both XmlElementText and XmlWithElement
 * work on the span it returns. BuildServedConfigs passes each accepted file through a chain of
 * XmlWithElement calls, each taking the text the one before produced. The edits exist only in the
 * returned map; the files on disk are not written.
 */
#include "config/shipped_config.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

namespace server {

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are, line ends included. An empty file gives an empty
// string, not none.
std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}


// Decodes in one pass, so decoded text is not decoded again: "&amp;lt;" becomes "&lt;" and not
// "<". An ampersand that starts none of the five entities is copied as it stands.
std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      static constexpr std::pair<std::string_view, char> kEntities[] = {
          {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
      bool matched = false;
      for (const auto& [entity, c] : kEntities) {
        if (text.substr(i, entity.size()) == entity) {
          out += c;
          // One less than the entity's length, because the loop's own ++i takes the last step.
          i += entity.size() - 1;
          matched = true;
          break;
        }
      }
      if (matched) continue;
    }
    out += text[i];
  }
  return out;
}

// Offsets between the two tags, end exclusive. They fit only the text that was searched and go
// stale once it is edited.
struct ElementSpan {
  std::size_t contentBegin = 0;
  std::size_t contentEnd = 0;
};

// Matches the exact text "<name>", so a tag with attributes or a self-closing one counts as
// absent. The first match wins.
std::optional<ElementSpan> FindElement(std::string_view xml, std::string_view name) {
  const std::string open = "<" + std::string(name) + ">";
  const std::string close = "</" + std::string(name) + ">";
  const auto begin = xml.find(open);
  if (begin == std::string_view::npos) return std::nullopt;
  const auto contentBegin = begin + open.size();
  const auto end = xml.find(close, contentBegin);
  if (end == std::string_view::npos) return std::nullopt;
  return ElementSpan{contentBegin, end};
}

bool IsServedName(std::string_view name) {
  constexpr std::string_view kPrefix = "Android_";
  constexpr std::string_view kSuffix = ".xml";
  // The length test comes first so that the suffix offset cannot wrap below zero. It also demands
  // at least one character in the middle: "Android_.xml" is 12 long, equal to 8 + 4, and is
  // refused.
  if (name.size() <= kPrefix.size() + kSuffix.size() || name.substr(0, kPrefix.size()) != kPrefix ||
      name.substr(name.size() - kSuffix.size()) != kSuffix) {
    return false;
  }
  for (char c : name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size())) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// Quotes stay as they are, which is enough for element content but not for an attribute value.
std::string XmlEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::optional<std::string> XmlElementText(std::string_view xml, std::string_view name) {
  const auto span = FindElement(xml, name);
  if (!span) return std::nullopt;
  return Unescape(xml.substr(span->contentBegin, span->contentEnd - span->contentBegin));
}

std::string XmlWithElement(std::string_view xml, std::string_view name, std::string_view value) {
  std::string out(xml);
  if (const auto span = FindElement(xml, name)) {
    // The span was measured on xml and still fits out, which is an unchanged copy up to here.
    out.replace(span->contentBegin, span->contentEnd - span->contentBegin, XmlEscape(value));
    return out;
  }
  const std::string element = "  <" + std::string(name) + ">" + XmlEscape(value) + "</" + std::string(name) + ">\n";
  // In a flat record the last "</" opens the root's end tag, so the new element becomes the root's
  // last child. Text without an end tag gets it appended.
  const auto rootEnd = out.rfind("</");
  if (rootEnd == std::string::npos) return out + element;
  out.insert(rootEnd, element);
  return out;
}

std::optional<int32_t> ShippedPacketVersion(const fs::path& resources) {
  const auto xml = ReadFile(resources / "game_status.xml");
  if (!xml) return std::nullopt;
  const auto text = XmlElementText(*xml, "PacketVersion");
  if (!text) return std::nullopt;
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  // The whole text must be the number: "12 " or "12a" gives none, as does a value too large for
  // int32_t.
  if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

std::map<std::string, std::string, std::less<>> BuildServedConfigs(const fs::path& resources,
                                                                   const ServerOptions& options) {
  std::map<std::string, std::string, std::less<>> served;
  std::error_code ec;
  // With the error code form, a missing Status folder gives an empty map instead of an exception.
  for (const auto& entry : fs::directory_iterator(resources / "Status", ec)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file(ec) || !IsServedName(name)) continue;
    auto xml = ReadFile(entry.path());
    if (!xml) continue;
    // Written in both cases, so the shipped status never shows through; the optional settings
    // below leave the shipped text alone when unset.
    std::string text = XmlWithElement(*xml, "ServiceStatus", options.maintenance ? "1" : "0");
    if (options.maintenanceTime) text = XmlWithElement(text, "ServiceCheckTime", *options.maintenanceTime);
    if (options.checkServer) text = XmlWithElement(text, "CheckServer", *options.checkServer);
    if (options.gameVersion) text = XmlWithElement(text, "GameVersion", std::to_string(*options.gameVersion));
    std::string channelHost = options.channelHost.value_or(options.listen.host);
    // The wildcard addresses mean "listen everywhere" and give a client nothing to connect to, so
    // the record keeps its own ChannelServer.
    if (channelHost != "0.0.0.0" && channelHost != "::") text = XmlWithElement(text, "ChannelServer", channelHost);
    served.emplace(name, std::move(text));
  }
  return served;
}

}  // namespace server
