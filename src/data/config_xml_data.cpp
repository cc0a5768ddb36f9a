/*
 * Converts the configuration record to and from XML. Writing and reading both walk one shared
 * field list, so element names and order are defined in a single place.
 */
#include "data/config_xml_data.h"

namespace {

// A new field must be added here, or it is neither written nor read.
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

}  // namespace

void XmlUtil::XmlTraits<ConfigXmlData>::Write(pugi::xml_node element, const ConfigXmlData& v) {
  // VisitFields needs a mutable record, hence the copy of the const argument.
  ConfigXmlData copy = v;
  VisitFields(copy, [&](const char* name, auto& field) {
    XmlTraits<std::decay_t<decltype(field)>>::Write(element.append_child(name), field);
  });
}

bool XmlUtil::XmlTraits<ConfigXmlData>::Read(const pugi::xml_node& element, ConfigXmlData& v, std::string& error) {
  // Filled separately and moved into v only on success, so a bad element leaves the caller's
  // record unchanged.
  ConfigXmlData out;
  bool ok = true;
  for (const pugi::xml_node& child : element.children()) {
    if (!ok) break;
    if (child.type() != pugi::node_element) continue;
    const std::string_view name = child.name();
    VisitFields(out, [&](const char* fieldName, auto& field) {
      if (ok && name == fieldName) ok = XmlTraits<std::decay_t<decltype(field)>>::Read(child, field, error);
    });
  }
  if (!ok) return false;
  v = std::move(out);
  return true;
}
