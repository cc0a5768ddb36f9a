#include "cluster/channel_list.h"

namespace server {

namespace {

std::string Escape(std::string_view text) {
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

}  // namespace

std::string XmlWithChannelList(std::string_view xml, const std::vector<ChannelEntry>& channels) {
  std::string list = "<ChannelList>\n";
  for (const ChannelEntry& c : channels) {
    list += "    <ChannelInfo><serverName>" + Escape(c.name) + "</serverName><serverid>" + std::to_string(c.id) +
            "</serverid><ip>" + Escape(c.host) + "</ip><port>" + std::to_string(c.port) +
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
