/*
 * Converts the configuration record to and from XML. One field list per struct pairs element names
 * with members, and both reading and writing walk that list, so the two directions stay in step.
 * The record is strict, as one unreadable field rejects it whole, while the channel list is
 * lenient and drops only the bad entries.
 */
#include "data/config_xml_data.h"

namespace {

// A new plain field has to be added here to be read or written, and the order here is the order of
// the written elements. ChannelList is handled separately because it is nested.
template <class Visitor>
void VisitFields(ConfigXmlData& d, Visitor&& visit) {
  visit("CdnUrl", d.CdnUrl);
  visit("ChannelServer", d.ChannelServer);
  visit("CheckServer", d.CheckServer);
  visit("PacketVersion", d.PacketVersion);
  visit("GameVersion", d.GameVersion);
  visit("ServiceStatus", d.ServiceStatus);
  visit("ServiceCheckTime", d.ServiceCheckTime);
}

template <class Visitor>
void VisitChannelFields(ConfigChannel& c, Visitor&& visit) {
  visit("serverName", c.serverName);
  visit("serverid", c.serverid);
  visit("ip", c.ip);
  visit("port", c.port);
  visit("active", c.active);
}

// The <ChannelInfo> entries of a <ChannelList>; an entry with a field that does not read is skipped.
std::vector<ConfigChannel> ReadChannelList(const pugi::xml_node& list) {
  std::vector<ConfigChannel> channels;
  for (const pugi::xml_node& entry : list.children("ChannelInfo")) {
    ConfigChannel channel;
    bool ok = true;
    std::string error;
    for (const pugi::xml_node& child : entry.children()) {
      if (child.type() != pugi::node_element) continue;
      const std::string_view name = child.name();
      // Once a field fails, ok stays false and the entry's remaining fields are no longer read.
      // The field's own type picks the reader.
      VisitChannelFields(channel, [&](const char* fieldName, auto& field) {
        if (ok && name == fieldName) ok = XmlUtil::XmlTraits<std::decay_t<decltype(field)>>::Read(child, field, error);
      });
    }
    // A missing id or port stays 0 and so drops the entry. Port 65535 passes and 65536 does not.
    // Inactive channels are kept, with their flag.
    if (ok && channel.serverid > 0 && !channel.ip.empty() && channel.port > 0 && channel.port <= 65535) {
      channels.push_back(std::move(channel));
    }
  }
  return channels;
}

}  // namespace

void XmlUtil::XmlTraits<ConfigXmlData>::Write(pugi::xml_node element, const ConfigXmlData& v) {
  // The visitors take fields by mutable reference because reading shares them, so writing works on
  // a copy of the const record.
  ConfigXmlData copy = v;
  VisitFields(copy, [&](const char* name, auto& field) {
    XmlTraits<std::decay_t<decltype(field)>>::Write(element.append_child(name), field);
  });
  // An empty list writes no element, which reads back as an empty list.
  if (copy.ChannelList.empty()) return;
  pugi::xml_node list = element.append_child("ChannelList");
  for (ConfigChannel& channel : copy.ChannelList) {
    pugi::xml_node entry = list.append_child("ChannelInfo");
    VisitChannelFields(channel, [&](const char* name, auto& field) {
      XmlTraits<std::decay_t<decltype(field)>>::Write(entry.append_child(name), field);
    });
  }
}

// Fields are collected in a local record and moved to v only at the end, so a failed read leaves v
// as it was.
bool XmlUtil::XmlTraits<ConfigXmlData>::Read(const pugi::xml_node& element, ConfigXmlData& v, std::string& error) {
  ConfigXmlData out;
  bool ok = true;
  for (const pugi::xml_node& child : element.children()) {
    if (!ok) break;
    if (child.type() != pugi::node_element) continue;
    const std::string_view name = child.name();
    // Entries dropped inside the list never fail the record. A second ChannelList element would
    // replace the first, not add to it.
    if (name == "ChannelList") {
      out.ChannelList = ReadChannelList(child);
      continue;
    }
    VisitFields(out, [&](const char* fieldName, auto& field) {
      if (ok && name == fieldName) ok = XmlTraits<std::decay_t<decltype(field)>>::Read(child, field, error);
    });
  }
  if (!ok) return false;
  v = std::move(out);
  return true;
}
