#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/xml_traits.h"

// One channel server of the game as the content server lists it (<ChannelInfo> in <ChannelList>).
struct ConfigChannel {
  std::string serverName;
  std::int32_t serverid = 0;
  std::string ip;
  std::int32_t port = 0;
  bool active = false;
  bool operator==(const ConfigChannel&) const = default;
};

// The configuration record, read from the local resource "game_status" and from the content server.
// XML form: root <ConfigXmlData>, one child element per field named like the field, in field order;
// every element optional (a missing one leaves empty text or 0), unknown elements ignored.
struct ConfigXmlData {
  std::string CdnUrl;            // local: base address of the remote copy
  std::string ChannelServer;     // remote: host of the channel server
  std::string CheckServer;       // remote: channel-server host used instead when this client is newer
  std::int32_t PacketVersion = 0;  // local: protocol version of this client
  std::int32_t GameVersion = 0;    // local: this client's version; remote: the current version
  std::int32_t ServiceStatus = 0;  // remote, then decided by ConfigManager (0 open ... 4 failed)
  std::string ServiceCheckTime;  // remote: shown in the maintenance message
  // remote, our own extension: the live channels of the game (<ChannelList>); an entry that does
  // not read is left out, the rest of the record stands.
  std::vector<ConfigChannel> ChannelList;

  bool operator==(const ConfigXmlData&) const = default;
};

template <>
struct XmlUtil::XmlTraits<ConfigXmlData> {
  static constexpr std::string_view ElementName = "ConfigXmlData";
  static void Write(pugi::xml_node element, const ConfigXmlData& v);
  static bool Read(const pugi::xml_node& element, ConfigXmlData& v, std::string& error);
};
