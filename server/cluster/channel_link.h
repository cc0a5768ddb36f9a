#pragma once

// Joins this server process to the others of its game on one PostgreSQL database, on the event
// loop: registers the channel (with --channel-id) with its address and keeps its heartbeat, refreshes
// the channel list of the served configuration from the live entries, and carries sign-ins across
// processes with LISTEN/NOTIFY: a sign-in here is announced, and an announced sign-in elsewhere closes
// this process's older session of the account, as a second sign-in on one channel does. It also
// carries the friends of the game across channels: each process keeps the presence of its signed-in
// accounts (in a match or not) in the database, refreshed at every heartbeat and at each sign-in, and
// friends-list changes and invitations for an account signed in elsewhere go out as notices that the
// process holding the account delivers to its session.

#include <asio.hpp>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "friends/friends_elsewhere.h"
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

class ChannelLink : public FriendsElsewhere {
 public:
  ChannelLink(asio::io_context& io, std::unique_ptr<ChannelDirectory> directory, ChannelServer& channel,
              ContentServer* content, ChannelLinkSettings settings);
  ~ChannelLink() override;
  ChannelLink(const ChannelLink&) = delete;
  ChannelLink& operator=(const ChannelLink&) = delete;

  // Registers, publishes the list and starts the heartbeat and the wait for notices; false when the
  // registration fails.
  bool Start();
  // Stops the timers and removes the channel's entry (the others drop it from their lists at once).
  void Stop();

  // A channel counts as live while its last heartbeat is younger than this.
  int64_t MaxAgeMs() const;

  // FriendsElsewhere.
  std::unordered_map<int32_t, Presence> PresenceOf(const std::vector<int32_t>& uids) override;
  void PushBuddyList(int32_t uid) override;
  bool Invite(int32_t uid, int32_t inviterUid, const FriendRoomInfo& room) override;
  std::optional<bool> ClaimRoomNumber(int32_t number) override;
  std::optional<int32_t> ChannelOfRoom(int32_t number) override;

 private:
  void WaitForNotices();
  void HandleNotices();
  void ScheduleBeat();
  void Beat();
  void PublishList();
  void Rewatch();
  void SyncPresence();
  void DeliverFriendNotice(const FriendNotice& notice);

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
  // Names this process's presence rows (unique per process start).
  std::string m_owner;
  bool m_listed = false;
  bool m_stopped = false;
};

}  // namespace server
