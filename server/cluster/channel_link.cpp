/*
 * Ties one channel process to the shared directory database. Start registers the channel, hooks
 * into the channel server's sign-ins and arms two waits on the event loop: a repeating heartbeat
 * timer and a watch on the database socket. Notices are handled on a readable socket, after each
 * sign-in here and at the end of a heartbeat. They close an account's older session or reach a
 * friend's session. A lost connection is taken up by the next sign-in or heartbeat, which then
 * watches the new socket. Stop cancels both waits before it withdraws the channel and its accounts
 * from the directory.
 */
#include "cluster/channel_link.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "channel/channel_server.h"
#include "cluster/channel_list.h"
#include "friends/buddy_pages.h"
#include "friends/friend_rooms.h"
#include "http/content_server.h"
#include "log/log.h"

namespace server {

ChannelLink::ChannelLink(asio::io_context& io, std::unique_ptr<ChannelDirectory> directory, ChannelServer& channel,
                         ContentServer* content, ChannelLinkSettings settings)
    : m_io(io),
      m_directory(std::move(directory)),
      m_channel(channel),
      m_content(content),
      m_settings(std::move(settings)),
      m_beat(io) {
  // A process id can come back after a restart, so 64 random bits are added: a new process doesn't
  // mistake rows left by an earlier one for its own.
  std::random_device random;
  m_owner = std::to_string(m_settings.self.id) + "-" + std::to_string(::getpid()) + "-" +
            std::to_string((static_cast<uint64_t>(random()) << 32) | random());
}

// Stop still needs the directory, so it runs first. The channel server is only referenced here and
// can live longer, so its callbacks into this object are removed. friendsElsewhere is cleared only
// while it still points here.
ChannelLink::~ChannelLink() {
  Stop();
  m_channel.onAccountSignedIn = nullptr;
  if (m_channel.context().friendsElsewhere == this) m_channel.context().friendsElsewhere = nullptr;
}

int64_t ChannelLink::MaxAgeMs() const { return ChannelMaxAgeMs(m_settings.heartbeatSeconds); }

// Registration comes first, so a failure returns before hooks or timers are installed. With id 0
// nothing is registered, yet sign-ins, presence and notices work the same way.
bool ChannelLink::Start() {
  if (m_settings.self.id != 0) {
    if (!m_directory->Register(m_settings.self)) return false;
    LogInfo("channel " + std::to_string(m_settings.self.id) + " \"" + m_settings.self.name + "\" registered at " +
            m_settings.self.host + ":" + std::to_string(m_settings.self.port));
  }
  m_channel.onAccountSignedIn = [this](int32_t uid) {
    // Stored as present here (friends elsewhere see the account connected at once) and told to the
    // channel that had the account signed in.
    auto at = m_directory->NotifySignIn(uid, m_settings.self.id, m_owner);
    // A second try is made only when the connection is gone. A failure on a live connection is
    // just logged.
    if (!at && m_directory->Socket() < 0 && m_directory->Reconnect()) {
      Rewatch();  // the connection was lost: announce on a new one
      at = m_directory->NotifySignIn(uid, m_settings.self.id, m_owner);
    }
    if (at) {
      // Must be stored before HandleNotices below, or an older notice already waiting would close
      // the session that has just signed in.
      m_signedInAt[uid] = *at;
    } else {
      LogWarn("sign-in of account " + std::to_string(uid) + " not announced to the other channels");
    }
    HandleNotices();
  };
  m_channel.context().friendsElsewhere = this;
  PublishList();
  Rewatch();
  ScheduleBeat();
  return true;
}

// Runs once, though the destructor calls it again. The flag is set before the cancels, so a
// handler that still runs neither works nor arms a new wait.
void ChannelLink::Stop() {
  if (m_stopped) return;
  m_stopped = true;
  m_beat.cancel();
  if (m_socket) {
    // Destroying the descriptor without release would close a file descriptor that the database
    // connection still uses.
    m_socket->cancel();
    m_socket->release();  // the socket is libpq's
    m_socket.reset();
  }
  if (m_settings.self.id != 0) m_directory->Unregister(m_settings.self.id);
  m_directory->ClearPresence(m_owner);  // friends elsewhere see these accounts gone at once
}

// Call after each reconnect: the old wrapper refers to the lost connection's socket. Without a
// socket nothing is watched until a later reconnect.
void ChannelLink::Rewatch() {
  if (m_socket) {
    m_socket->cancel();
    m_socket->release();
    m_socket.reset();
  }
  const int fd = m_directory->Socket();
  if (fd < 0) return;
  m_socket = std::make_unique<asio::posix::stream_descriptor>(m_io, fd);
  WaitForNotices();
}

// The wait reports readiness once and reads nothing itself. HandleNotices has the directory take
// the data, and then the wait is armed again.
void ChannelLink::WaitForNotices() {
  if (!m_socket || m_stopped) return;
  m_socket->async_wait(asio::posix::stream_descriptor::wait_read, [this](const asio::error_code& ec) {
    if (ec || m_stopped) return;
    HandleNotices();
    // A lost connection is taken up again by the next heartbeat, which watches the new socket.
    if (m_directory->Socket() >= 0) WaitForNotices();
  });
}

void ChannelLink::HandleNotices() {
  for (const SignInNotice& n : m_directory->TakeNotices()) {
    const auto here = m_signedInAt.find(n.uid);
    if (here != m_signedInAt.end()) {
      // Both times are in microseconds. With 2000 stored here, a notice stamped 1500 is skipped,
      // while one stamped 2500 erases the entry and closes the session. An account without a
      // stored time, such as one whose announcement failed, is closed too.
      if (here->second > n.atUs) continue;  // the session here is the newer one
      m_signedInAt.erase(here);
    }
    m_channel.CloseAccount(n.uid, "account " + std::to_string(n.uid) + " signed in on channel " +
                                      std::to_string(n.channelId));
  }
  for (const FriendNotice& n : m_directory->TakeFriendNotices()) DeliverFriendNotice(n);
}

void ChannelLink::DeliverFriendNotice(const FriendNotice& n) {
  SessionContext& context = m_channel.context();
  Session* session = context.onlineSession ? context.onlineSession(n.uid) : nullptr;
  if (!session || !session->SignedIn()) return;  // signed in on yet another process, or gone
  if (n.kind == FriendNotice::Kind::List) {
    session->SendBuddyList();
    return;
  }
  FriendRoomInfo room;
  room.roomNumber = n.roomNumber;
  room.betIndex = n.betIndex;
  room.maxPlayer = n.maxPlayer;
  room.gameMode = n.gameMode;
  // The invitation is built from this process's storage and the room details in the notice. If
  // none can be made, nothing is sent.
  if (const auto invite = MakeInvitation(context.storage, n.inviterUid, room)) {
    session->Send(SC_BUDDY_INVITE_SND::kPacketId, *invite);
  }
}

std::unordered_map<int32_t, FriendsElsewhere::Presence> ChannelLink::PresenceOf(const std::vector<int32_t>& uids) {
  std::unordered_map<int32_t, Presence> found;
  for (const PresenceEntry& e : m_directory->PresenceOf(uids, m_owner, MaxAgeMs())) {
    // If the directory gives several entries for one account, the last one wins.
    found[e.uid] = Presence{e.channelId, e.inMatch};
  }
  return found;
}

void ChannelLink::PushBuddyList(int32_t uid) {
  FriendNotice notice;
  notice.uid = uid;
  if (!m_directory->NotifyFriend(notice)) {
    LogWarn("friends list of account " + std::to_string(uid) + " not sent to the other channels");
  }
}

// True means that the notice went out, not that the player saw it: DeliverFriendNotice drops it
// when the account has left by then.
bool ChannelLink::Invite(int32_t uid, int32_t inviterUid, const FriendRoomInfo& room) {
  if (PresenceOf({uid}).empty()) return false;
  FriendNotice notice;
  notice.kind = FriendNotice::Kind::Invite;
  notice.uid = uid;
  notice.inviterUid = inviterUid;
  notice.roomNumber = room.roomNumber;
  notice.betIndex = room.betIndex;
  notice.maxPlayer = room.maxPlayer;
  notice.gameMode = room.gameMode;
  return m_directory->NotifyFriend(notice);
}

std::optional<bool> ChannelLink::ClaimRoomNumber(int32_t number) {
  return m_directory->ClaimRoomNumber(m_owner, number, MaxAgeMs(), m_settings.self.id);
}

std::optional<int32_t> ChannelLink::ChannelOfRoom(int32_t number) {
  return m_directory->RoomChannel(number, m_owner, MaxAgeMs());
}

void ChannelLink::SyncPresence() {
  std::vector<PresenceEntry> here;
  // Without a room service, accounts are stored as not in a match and the room numbers are left
  // alone.
  const RoomService* rooms = m_channel.context().rooms;
  for (const int32_t uid : m_channel.SignedInAccounts()) {
    here.push_back({uid, m_settings.self.id, rooms && FriendRooms::InMatch(*rooms, uid)});
  }
  if (!m_directory->SyncPresence(m_owner, m_settings.self.id, here, MaxAgeMs())) {
    LogWarn("presence of the accounts on this channel not stored");
  }
  if (rooms && !m_directory->SyncRoomNumbers(m_owner, FriendRooms::Numbers(*rooms), m_settings.self.id)) {
    LogWarn("room numbers of this channel not refreshed");
  }
}

void ChannelLink::ScheduleBeat() {
  if (m_stopped) return;
  // Goes through a double so that fractions of a second survive: 0.05 gives 50 ms. The next beat
  // is set after Beat returns, so beats don't overlap.
  m_beat.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(m_settings.heartbeatSeconds)));
  m_beat.async_wait([this](const asio::error_code& ec) {
    if (ec || m_stopped) return;
    Beat();
    ScheduleBeat();
  });
}

void ChannelLink::Beat() {
  if (m_directory->Socket() < 0) {
    // The connection was lost: connect and listen again, and watch the new socket.
    if (!m_directory->Reconnect()) {
      LogWarn("channel directory: no connection; trying again at the next heartbeat");
      // Skips this beat's work only; the timer handler still schedules the next one.
      return;
    }
    Rewatch();
  }
  if (m_settings.self.id != 0 && !m_directory->Heartbeat(m_settings.self)) {
    LogWarn("channel " + std::to_string(m_settings.self.id) + ": heartbeat not stored");
  }
  SyncPresence();
  PublishList();
  // libpq also collects notices while it runs the queries above. The socket need not become
  // readable again for those, so they are taken here.
  HandleNotices();
}

void ChannelLink::PublishList() {
  if (!m_content) return;
  std::vector<ChannelEntry> live = m_directory->Live(MaxAgeMs());
  // m_published starts empty, so an empty first list would look unchanged. m_listed makes sure
  // that the files are served once even then.
  if (m_listed && live == m_published) return;
  std::map<std::string, std::string, std::less<>> files;
  for (const auto& [name, text] : m_settings.servedBase) files.emplace(name, XmlWithChannelList(text, live));
  m_content->SetFiles(std::move(files));
  m_published = std::move(live);
  m_listed = true;
}

}  // namespace server
