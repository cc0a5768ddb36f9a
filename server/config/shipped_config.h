#pragma once

// The configuration records the game ships (resources/game_status.xml for the client's local copy,
// resources/Status/Android_*.xml for the remote copies the content server serves). The records are
// flat: a root element with one child element per field, so the few fields the server reads or
// overrides are found and replaced as elements, without a full XML parser.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "config/server_options.h"

namespace server {

// The text of <name>...</name> in a flat record, entities decoded; none when the element is absent.
// Text as XML element content: &, < and > escaped.
std::string XmlEscape(std::string_view text);

std::optional<std::string> XmlElementText(std::string_view xml, std::string_view name);
// The record with the element's text replaced (escaped); the element is added before the root's end
// tag when absent.
std::string XmlWithElement(std::string_view xml, std::string_view name, std::string_view value);

// PacketVersion of the shipped local configuration; none when the file or element is missing.
std::optional<int32_t> ShippedPacketVersion(const std::filesystem::path& resources);

// The remote configuration files to serve, by file name ("Android_game_status.xml"), read from
// resources/Status with the flags applied: --maintenance sets ServiceStatus 1 (else 0),
// --maintenance-time, --check-server, --game-version and the channel host replace their elements.
std::map<std::string, std::string, std::less<>> BuildServedConfigs(const std::filesystem::path& resources,
                                                                   const ServerOptions& options);

}  // namespace server
