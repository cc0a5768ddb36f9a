// The handlers of the friends list and of invitations. A change reaches both sides at once: the
// session that asked gets its answer, the other account's session (when connected) its fresh list;
// an account that is not connected sees the change in the list of its next sign-in. A friend signed
// in on another channel of the game is reached through that channel (FriendsElsewhere).

#include "friends/buddy_pages.h"
#include "friends/friend_codes.h"
#include "friends/friend_rooms.h"
#include "friends/friends_elsewhere.h"
#include "session/error_codes.h"
#include "log/log.h"
#include "net/wire/messages.h"
#include "session/identity.h"
#include "session/session.h"

namespace server {

int Session::MaxFriends() const { return m_context.tables.MaxBuddiesCount(); }

void Session::SendBuddyList() {
  const std::vector<FriendEntry> entries = m_context.storage.LoadFriends(m_uid);
  // Friends not signed in here may be signed in on another channel: asked in one query.
  std::vector<int32_t> notHere;
  for (const FriendEntry& entry : entries) {
    const Session* online = m_context.onlineSession ? m_context.onlineSession(entry.account.uid) : nullptr;
    if (!online || !online->SignedIn()) notHere.push_back(entry.account.uid);
  }
  const auto elsewhere = m_context.friendsElsewhere && !notHere.empty()
                             ? m_context.friendsElsewhere->PresenceOf(notHere)
                             : std::unordered_map<int32_t, FriendsElsewhere::Presence>{};
  const int32_t thisServer = m_context.options.channelId != 0 ? m_context.options.channelId : kThisServerId;
  std::vector<BUDDY_INFO> records;
  for (const FriendEntry& entry : entries) {
    const int32_t uid = entry.account.uid;
    if (const auto there = elsewhere.find(uid); there != elsewhere.end()) {
      records.push_back(MakeBuddyInfo(entry, true, there->second.playing, there->second.channelId));
      continue;
    }
    const Session* online = m_context.onlineSession ? m_context.onlineSession(uid) : nullptr;
    const bool connected = online && online->SignedIn();
    const bool playing = connected && m_context.rooms && FriendRooms::InMatch(*m_context.rooms, uid);
    records.push_back(MakeBuddyInfo(entry, connected, playing, thisServer));
  }
  int16_t friends = 0;
  for (const BUDDY_INFO& r : records) friends += r.bIsBuddyReq == 0 ? 1 : 0;
  for (const SC_BUDDIES_LIST_INFO& page : PageBuddyList(records)) Send(SC_BUDDIES_LIST_INFO::kPacketId, page);
  SC_BUDDIES_LIST_DONE done;
  done.sBuddiesCount = friends;
  done.sMaxBuddiesCount = static_cast<int16_t>(MaxFriends());
  Send(SC_BUDDIES_LIST_DONE::kPacketId, done);
}

void Session::PushBuddyListTo(int32_t uid) {
  Session* other = m_context.onlineSession ? m_context.onlineSession(uid) : nullptr;
  if (other == this) return;
  if (!other || !other->SignedIn()) {
    // Perhaps signed in on another channel: that channel sends the list.
    if (m_context.friendsElsewhere) m_context.friendsElsewhere->PushBuddyList(uid);
    return;
  }
  // The other session's output hook sends it on the connection's next turn.
  other->SendBuddyList();
}

bool Session::OnBuddiesListReq(const CS_BUDDIES_LIST_REQ&) {
  SendBuddyList();
  return true;
}

bool Session::OnBuddiesRegistReq(const CS_BUDDIES_REGIST_REQ& m) {
  const int32_t target = m.iTargetUid;
  StoreThen<FriendStatus>(
      [uid = m_uid, target, max = MaxFriends()](Storage& s) { return s.AddFriendRequest(uid, target, max); },
      FriendStatus::Failed, [this, target](FriendStatus status) {
        SC_BUDDIES_REGIST_RES res;
        res.iTargetUid = target;
        res.sErrorCode = codes::FriendCode(status);
        Send(SC_BUDDIES_REGIST_RES::kPacketId, res);
        if (status == FriendStatus::Ok) {
          LogDebug("session " + std::to_string(m_id) + ": account " + std::to_string(m_uid) + " asked account " +
                   std::to_string(target) + " for friendship");
          PushBuddyListTo(target);
        }
        return true;
      });
  return Handled();
}

bool Session::OnBuddiesAcceptReq(const CS_BUDDIES_ACCEPT_REQ& m) {
  const bool accept = m.byAccept != 0;
  const int32_t target = m.iTargetUid;
  StoreThen<FriendStatus>(
      [uid = m_uid, target, accept, max = MaxFriends()](Storage& s) {
        return s.AnswerFriendRequest(uid, target, accept, max);
      },
      FriendStatus::Failed, [this, target, accept](FriendStatus status) {
        SC_BUDDIES_ACCEPT_RES res;
        res.iTargetUid = target;
        res.byAccept = accept ? 1 : 0;
        res.sErrorCode = codes::FriendCode(status);
        Send(SC_BUDDIES_ACCEPT_RES::kPacketId, res);
        // A refusal changes nothing the requester sees (requests sent are not listed).
        if (status == FriendStatus::Ok && accept) PushBuddyListTo(target);
        return true;
      });
  return Handled();
}

bool Session::OnBuddiesDeleteReq(const CS_BUDDIES_DELETE_REQ& m) {
  const int32_t target = m.iTargetUid;
  StoreThen<FriendStatus>([uid = m_uid, target](Storage& s) { return s.RemoveFriend(uid, target); },
                          FriendStatus::Failed, [this, target](FriendStatus status) {
                            SC_BUDDIES_DELETE_RES res;
                            res.iTargetUid = target;
                            res.sErrorCode = codes::FriendCode(status);
                            Send(SC_BUDDIES_DELETE_RES::kPacketId, res);
                            if (status == FriendStatus::Ok) PushBuddyListTo(target);
                            return true;
                          });
  return Handled();
}

bool Session::OnBuddyInviteReq(const CS_BUDDY_INVITE_REQ& m) {
  SC_BUDDY_INVITE_RES res;
  auto answer = [&](int16_t code) {
    res.sErrorCode = code;
    Send(SC_BUDDY_INVITE_RES::kPacketId, res);
    return true;
  };
  // A flood is dropped: nothing reaches the friend, and the answer says so (the client keeps every
  // request pending until its answer comes).
  if (!m_inviteFlood.Allow(m_now)) {
    LogDebug("session " + std::to_string(m_id) + ": invitation dropped (too many in a short time)");
    return answer(codes::kFriendInviteFlood);
  }
  // Social-network friends are invited through the social network itself; the server knows no
  // account by a social id.
  if (m.iTargetUid == 0 && m.byPlatformType == static_cast<uint8_t>(LoginType::FACEBOOK)) {
    return answer(codes::kFriendSocialUnknown);
  }
  if (m.iTargetUid == m_uid) return answer(codes::kFriendOneself);
  if (!m_context.storage.AreFriends(m_uid, m.iTargetUid)) return answer(codes::kFriendNotFriend);
  Session* target = m_context.onlineSession ? m_context.onlineSession(m.iTargetUid) : nullptr;
  const bool here = target && target->SignedIn();
  if (!here && !m_context.friendsElsewhere) return answer(codes::kFriendNotConnected);
  const std::optional<FriendRoomInfo> room =
      m_context.rooms ? FriendRooms::WaitingRoomOf(*m_context.rooms, m_uid) : std::nullopt;
  if (!room) return answer(codes::kFriendNotInRoom);
  if (!here) {
    // The channel the friend is signed in on builds and delivers the invitation.
    if (!m_context.friendsElsewhere->Invite(m.iTargetUid, m_uid, *room)) return answer(codes::kFriendNotConnected);
    return answer(codes::kOk);
  }
  const auto invite = MakeInvitation(m_context.storage, m_uid, *room);
  if (!invite) return answer(codes::kFriendStorage);
  target->Send(SC_BUDDY_INVITE_SND::kPacketId, *invite);
  return answer(codes::kOk);
}

std::optional<SC_BUDDY_INVITE_SND> MakeInvitation(Storage& storage, int32_t inviterUid, const FriendRoomInfo& room) {
  const auto me = storage.LoadAccount(inviterUid);
  if (!me) return std::nullopt;
  SC_BUDDY_INVITE_SND invite;
  invite.isIngameBuddy = 1;
  invite.iInviteUid = inviterUid;
  invite.szNickname = me->nickname;
  invite.szNationCode = me->nationCode;
  invite.szPicUrl = me->picUrl;
  invite.byAvatarIcon = me->picUrl.empty() ? me->avatarIcon : 0;
  invite.sLevel = me->level < 0 ? 0 : me->level;
  invite.iRoomNumber = room.roomNumber;
  invite.iBetIndex = room.betIndex;
  invite.byMaxPlayer = room.maxPlayer;
  invite.byGameMode = room.gameMode;
  return invite;
}

}  // namespace server
