#pragma once

// Where the friends feature meets the rest of the shell: the receiver's friends reactions reach
// FriendManager, the social network's profile is registered with the channel server and its friends
// refresh the social tab, the match's profile card asks for friendship, and the popups are
// registered.

namespace FriendsWiring {

// Idempotent; called once the run-long objects exist.
void Install();
// The popups of the feature (the friends popup, the invite popup, the achievements popup).
void RegisterPopups();

}  // namespace FriendsWiring
