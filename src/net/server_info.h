#pragma once

// ServerInfo and ChannelInfo: the configured channel servers and the choice of the one to connect to.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/services.h"

enum class SERVERTYPE : int {
  Inter_Dev = 0,
  Dev = 1,
  Live = 2,
  __MAX__ = 3,
};
std::string_view ServerTypeName(SERVERTYPE type);

struct ChannelInfo {
  std::string serverName;
  int32_t serverid = 0;
  std::string ip;  // a host name or an address
  int32_t port = 0;
  bool active = false;  // not consulted
};

class ServerInfo : public eng::Component, public eng::Service<ServerInfo, "manager_network"> {
 public:
  // The entry named after the selected server type, its ip replaced by the channel-server host of
  // the remote configuration on every call; null when there is no such entry.
  ChannelInfo* Get_ChannelInfo();

  // The remote configuration's channel-server host (set by the configuration layer). Without a
  // source, or when it yields an empty host, the entry keeps its own ip.
  void SetChannelServerHostSource(std::function<std::string()> source) { m_hostSource = std::move(source); }

  // The game's live channels as the served configuration lists them (set by the configuration
  // layer; none without a source).
  void SetServedChannelsSource(std::function<std::vector<ChannelInfo>()> source) {
    m_servedSource = std::move(source);
  }
  // The served entry of that channel id; none when the list does not hold it.
  std::optional<ChannelInfo> ServedChannel(int32_t serverid) const;
  // From now on Get_ChannelInfo answers the served entry of that channel (a friend room's channel),
  // so connections and reconnections of this run go there; false (nothing changes) when the list
  // does not hold it.
  bool SelectServedChannel(int32_t serverid);
  // Back to the configured entry, or to an earlier served one (`previous` as SelectedChannel gave it).
  void RestoreSelection(std::optional<ChannelInfo> previous) { m_selected = std::move(previous); }
  const std::optional<ChannelInfo>& SelectedChannel() const { return m_selected; }

  SERVERTYPE m_selectServerType = SERVERTYPE::Dev;
  std::vector<ChannelInfo> list_channelinfo;

 private:
  std::function<std::string()> m_hostSource;
  std::function<std::vector<ChannelInfo>()> m_servedSource;
  std::optional<ChannelInfo> m_selected;
};
