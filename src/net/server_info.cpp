/*
 * Maps the selected server type to a name and finds the channel entry carrying it, refreshing that
 * entry's host on the way.
 */
#include "net/server_info.h"

#include <algorithm>

#include "util/debug_util.h"

std::string_view ServerTypeName(SERVERTYPE type) {
  switch (type) {
    case SERVERTYPE::Inter_Dev:
      return "Inter_Dev";
    case SERVERTYPE::Dev:
      return "Dev";
    case SERVERTYPE::Live:
      return "Live";
    case SERVERTYPE::__MAX__:
      break;
  }
  return {};
}

ChannelInfo* ServerInfo::Get_ChannelInfo() {
  const std::string_view name = ServerTypeName(m_selectServerType);
  const auto it = std::find_if(list_channelinfo.begin(), list_channelinfo.end(),
                               [name](const ChannelInfo& c) { return !name.empty() && c.serverName == name; });
  if (it == list_channelinfo.end()) {
    DebugUtil::Warning("[ServerInfo] no channel entry named {0}", name);
    return nullptr;
  }
  std::string host = m_hostSource ? m_hostSource() : std::string();
  if (!host.empty()) {
    // Overwrites the stored entry, so this host also serves later calls that get an empty one.
    it->ip = std::move(host);
  } else {
    DebugUtil::Warning("[ServerInfo] no channel-server host configured; using {0}", it->ip);
  }
  return &*it;
}
