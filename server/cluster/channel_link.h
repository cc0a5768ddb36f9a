#pragma once

// Joins this server process to the others of its game on one PostgreSQL database, on the event
// loop: registers the channel (with --channel-id) with its address and keeps its heartbeat, refreshes
// the channel list of the served configuration from the live entries, and carries sign-ins across
// processes with LISTEN/NOTIFY: a sign-in here is announced, and an announced sign-in elsewhere closes
// this process's older session of the account, as a second sign-in on one channel does.

#include <asio.hpp>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "storage/channel_directory.h"

namespace server {

class ChannelServer;
class ContentServer;

struct ChannelLinkSettings {
  ChannelEntry self;             // id 0: this process serves players but is not listed as a channel
  double heartbeatSeconds = 5.0;
  // The served files before the channel list goes in; refreshed into `content` when it is given.
  std::map<std::string, std::string, std::less<>> servedBase;
};

class ChannelLink {
 public:
  ChannelLink(asio::io_context& io, std::unique_ptr<ChannelDirectory> directory, ChannelServer& channel,
              ContentServer* content, ChannelLinkSettings settings);
  ~ChannelLink();
  ChannelLink(const ChannelLink&) = delete;
  ChannelLink& operator=(const ChannelLink&) = delete;

  // Registers, publishes the list and starts the heartbeat and the wait for notices; false when the
  // registration fails.
  bool Start();
  // Stops the timers and removes the channel's entry (the others drop it from their lists at once).
  void Stop();

  // A channel counts as live while its last heartbeat is younger than this.
  int64_t MaxAgeMs() const;

 private:
  void WaitForNotices();
  void HandleNotices();
  void ScheduleBeat();
  void Beat();
  void PublishList();
  void Rewatch();

  asio::io_context& m_io;
  std::unique_ptr<ChannelDirectory> m_directory;
  ChannelServer& m_channel;
  ContentServer* m_content;
  ChannelLinkSettings m_settings;
  asio::steady_timer m_beat;
  std::unique_ptr<asio::posix::stream_descriptor> m_socket;  // libpq's socket, watched, never closed here
  std::vector<ChannelEntry> m_published;
  // When (the database's clock) each account last signed in here: a notice older than that is about
  // an earlier sign-in elsewhere and leaves the newer session here open.
  std::unordered_map<int32_t, int64_t> m_signedInAt;
  bool m_listed = false;
  bool m_stopped = false;
};

}  // namespace server
