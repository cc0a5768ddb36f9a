#include "cluster/channel_list.h"

#include "config/shipped_config.h"

namespace server {


std::string XmlWithChannelList(std::string_view xml, const std::vector<ChannelEntry>& channels) {
  std::string list = "<ChannelList>\n";
  for (const ChannelEntry& c : channels) {
    list += "    <ChannelInfo><serverName>" + XmlEscape(c.name) + "</serverName><serverid>" + std::to_string(c.id) +
            "</serverid><ip>" + XmlEscape(c.host) + "</ip><port>" + std::to_string(c.port) +
            "</port><active>true</active></ChannelInfo>\n";
  }
  list += "  </ChannelList>";
  std::string out(xml);
  constexpr std::string_view kOpen = "<ChannelList>", kClose = "</ChannelList>";
  const auto begin = out.find(kOpen);
  const auto end = begin == std::string::npos ? std::string::npos : out.find(kClose, begin);
  if (end != std::string::npos) {
    out.replace(begin, end + kClose.size() - begin, list);
    return out;
  }
  const auto rootEnd = out.rfind("</");
  if (rootEnd == std::string::npos) return out + "  " + list + "\n";
  out.insert(rootEnd, "  " + list + "\n");
  return out;
}

}  // namespace server
