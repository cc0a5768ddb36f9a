// The reactions to the friends list and the invitations: each closes the small loading overlay its
// request showed and hands the data to the friends store of the shell.

#include <string>

#include "net/channel_receiver.h"
#include "net/network_handler.h"
#include "net/request_refusals.h"
#include "util/debug_util.h"

namespace {

// Accepts null, so reactions can pass Handler() straight in.
void CloseSmall(NetworkHandler* handler) {
  if (handler) handler->ui().CloseSmall();
}

// A refused friends request: the shared confirm box with the refusal in a plain sentence.
void ShowFriendRefusal(NetworkHandler* handler, const char* messageName, int16_t code) {
  // The code is written to the log because the box shows only the sentence that FriendKey selects
  // for it.
  DebugUtil::Log(std::string("[Channel_Receiver] ") + messageName + " refused: " + std::to_string(code));
  if (!handler) return;
  handler->ui().ConfirmBox(handler->ui().Text("Error"), handler->ui().Text(RequestRefusals::FriendKey(code)));
}

}  // namespace

// Same contract as AccountShell: the source is asked on each call, and null comes back with a
// warning naming the reaction.
ISocialShell* Channel_Receiver::SocialShell(const char* reaction) const {
  ISocialShell* shell = m_socialShell ? m_socialShell() : nullptr;
  if (!shell) DebugUtil::Warning("[Channel_Receiver] {0}: no friends store is set", reaction);
  return shell;
}

HandleStatus Channel_Receiver::React(const SC_BUDDIES_LIST_INFO& message) {
  if (ISocialShell* shell = SocialShell("SC_BUDDIES_LIST_INFO")) {
    // The list may arrive in several messages, and only the one marked 1 empties the store. With
    // marks 1, 0, 0 the store is cleared once and receives all three parts; clearing on each part
    // would leave just the last.
    if (message.isPagingStart == 1) shell->ClearAll();
    shell->AddBuddyList(message.buddyInfoList);
  }
  return HandleStatus::Handled;
}

// Ends the list. The overlay closes here and not in SC_BUDDIES_LIST_INFO, so it stays up until the
// last part has been stored.
HandleStatus Channel_Receiver::React(const SC_BUDDIES_LIST_DONE& /*message*/) {
  CloseSmall(Handler());
  if (ISocialShell* shell = SocialShell("SC_BUDDIES_LIST_DONE")) shell->BuddyInfoListDone();
  return HandleStatus::Handled;
}

// Success changes nothing in the store: the request has only been sent, and the user is told so.
HandleStatus Channel_Receiver::React(const SC_BUDDIES_REGIST_RES& message) {
  CloseSmall(Handler());
  if (message.sErrorCode != 0) {
    ShowFriendRefusal(Handler(), "SC_BUDDIES_REGIST_RES", message.sErrorCode);
  } else if (NetworkHandler* handler = Handler()) {
    handler->ui().ConfirmBox(handler->ui().Text("Notice"), handler->ui().Text("Friends_RequestSent"));
  }
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::React(const SC_BUDDIES_ACCEPT_RES& message) {
  CloseSmall(Handler());
  if (message.sErrorCode != 0) {
    ShowFriendRefusal(Handler(), "SC_BUDDIES_ACCEPT_RES", message.sErrorCode);
    return HandleStatus::Handled;
  }
  if (ISocialShell* shell = SocialShell("SC_BUDDIES_ACCEPT_RES")) {
    // The answer repeats the user's choice, so no memory of the request is needed: nonzero accepts
    // the request of iTargetUid, 0 removes it.
    if (message.byAccept != 0) {
      shell->AcceptRequestBuddy(message.iTargetUid);
    } else {
      shell->RemoveRequestBuddy(message.iTargetUid);
    }
  }
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::React(const SC_BUDDIES_DELETE_RES& message) {
  if (message.sErrorCode == 0) {
    // The friend leaves the store only once the server confirms, so after a refusal the list still
    // matches the server's.
    if (ISocialShell* shell = SocialShell("SC_BUDDIES_DELETE_RES")) shell->RemoveBuddy(message.iTargetUid);
  }
  CloseSmall(Handler());
  if (message.sErrorCode != 0) ShowFriendRefusal(Handler(), "SC_BUDDIES_DELETE_RES", message.sErrorCode);
  return HandleStatus::Handled;
}

HandleStatus Channel_Receiver::React(const SC_BUDDY_INVITE_RES& message) {
  // A sent invitation needs no answer on screen; a refused one says why.
  if (message.sErrorCode != 0) ShowFriendRefusal(Handler(), "SC_BUDDY_INVITE_RES", message.sErrorCode);
  return HandleStatus::Handled;
}

// An invitation from another user, not an answer to a request, so there is no overlay to close and
// no code to test.
HandleStatus Channel_Receiver::React(const SC_BUDDY_INVITE_SND& message) {
  if (ISocialShell* shell = SocialShell("SC_BUDDY_INVITE_SND")) shell->AddInviteGameInfo(message);
  return HandleStatus::Handled;
}
