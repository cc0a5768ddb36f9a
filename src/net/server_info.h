#pragma once

// ServerInfo and ChannelInfo: the configured channel servers and the choice of the one to connect to.

#include <cstdint>
#include <functional>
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

  SERVERTYPE m_selectServerType = SERVERTYPE::Dev;
  std::vector<ChannelInfo> list_channelinfo;

 private:
  std::function<std::string()> m_hostSource;
};
