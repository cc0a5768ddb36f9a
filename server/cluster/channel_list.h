#pragma once

// The live channels in the served remote configuration: one <ChannelList> element holding a
// <ChannelInfo> per channel with the fields of the client's channel entry (serverName, serverid,
// ip, port, active). Our own extension of the record: a client that does not know the element
// ignores it and keeps using ChannelServer.
//
// A channel keeps the list fresh beside its heartbeat (ChannelLink); a process that serves only
// HTTP keeps it fresh with a ChannelListFeed.

#include <asio.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/channel_directory.h"

namespace server {

class ContentServer;

// The record with its <ChannelList> replaced by the channels (added before the root's end tag when
// absent); texts escaped.
std::string XmlWithChannelList(std::string_view xml, const std::vector<ChannelEntry>& channels);

// A channel counts as live while its last heartbeat is younger than this: three heartbeats of
// heartbeatSeconds, and never less than a second (the database's clock and ours may step).
int64_t ChannelMaxAgeMs(double heartbeatSeconds);

using ServedFiles = std::map<std::string, std::string, std::less<>>;

// Keeps a content server's channel list fresh from the database, on an event loop: every
// heartbeat it reads the live channels (by the channels' heartbeat interval) and, when they
// changed, serves `base` with the new list. A failed read keeps the list served and connects again
// at the next turn. Its connection listens for no notices.
class ChannelListFeed {
 public:
  ChannelListFeed(asio::io_context& io, std::string conninfo, ContentServer& content, ServedFiles base,
                  double heartbeatSeconds);
  ~ChannelListFeed();
  ChannelListFeed(const ChannelListFeed&) = delete;
  ChannelListFeed& operator=(const ChannelListFeed&) = delete;

  // Connects, serves the first list and starts the refresh; false with *error set when the
  // database cannot be reached.
  bool Start(std::string* error);
  void Stop();

 private:
  void Refresh();
  void Schedule();

  std::string m_conninfo;
  ContentServer& m_content;
  ServedFiles m_base;
  double m_heartbeatSeconds;
  asio::steady_timer m_timer;
  std::unique_ptr<ChannelDirectory> m_directory;
  std::vector<ChannelEntry> m_published;
  bool m_listed = false;
  bool m_stopped = false;
};

}  // namespace server
