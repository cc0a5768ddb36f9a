/*
 * Chooses the channel server to connect to. A served channel picked by id takes precedence;
 * otherwise the configured entry named after the selected server type is used, with its host
 * refreshed from the remote source.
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

std::optional<ChannelInfo> ServerInfo::ServedChannel(int32_t serverid) const {
  // Refusing 0 keeps an entry whose serverid was never filled in from matching.
  if (!m_servedSource || serverid <= 0) return std::nullopt;
  for (ChannelInfo& channel : m_servedSource()) {
    if (channel.serverid == serverid) return std::move(channel);
  }
  return std::nullopt;
}

bool ServerInfo::SelectServedChannel(int32_t serverid) {
  std::optional<ChannelInfo> channel = ServedChannel(serverid);
  if (!channel) return false;
  m_selected = std::move(channel);
  return true;
}

ChannelInfo* ServerInfo::Get_ChannelInfo() {
  // A served selection is returned as it is, without the host replacement below.
  if (m_selected) return &*m_selected;
  const std::string_view name = ServerTypeName(m_selectServerType);
  const auto it = std::find_if(list_channelinfo.begin(), list_channelinfo.end(),
                               [name](const ChannelInfo& c) { return !name.empty() && c.serverName == name; });
  if (it == list_channelinfo.end()) {
    DebugUtil::Warning("[ServerInfo] no channel entry named {0}", name);
    return nullptr;
  }
  std::string host = m_hostSource ? m_hostSource() : std::string();
  if (!host.empty()) {
    // Written into the list itself, so a later call with an empty host still uses this one.
    it->ip = std::move(host);
  } else {
    DebugUtil::Warning("[ServerInfo] no channel-server host configured; using {0}", it->ip);
  }
  return &*it;
}
