#pragma once

// The social network's profile and friends behind ISocialGraph (graph requests by path, answered
// with JSON text). The desktop has no social-network SDK: no graph is installed there, Available()
// is false, and the shell hides the social buttons and the friends popup's social tab. Tests install
// a scripted graph and sign-in backend that stand for the network.

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SocialUser {
  std::string id;
  std::string name;
  std::string email;  // requested, never filled
  std::string photo;  // the picture's address, empty when none
};

struct SocialFriend {
  std::string id;
  std::string name;
  std::string photo;
  std::string ToString() const;
};

struct GraphResult {
  std::string error;  // empty on success
  std::string raw;    // the answer's JSON text
};

class ISocialGraph {
 public:
  virtual ~ISocialGraph() = default;
  // A GET request by path; the callback gets the result (it may run before Get returns).
  virtual void Get(const std::string& path, std::function<void(const GraphResult&)> done) = 0;
};

class SocialNetwork {
 public:
  static SocialUser me;
  static std::vector<SocialFriend> friends;
  // Told when the profile has been fetched after a sign-in (the shell registers the social id with
  // the channel server) and when the friends have arrived (the shell refreshes the social tab).
  static std::function<void(const SocialUser&)> onProfile;
  static std::function<void()> onFriends;

  static void SetGraph(std::unique_ptr<ISocialGraph> graph);
  // Whether this build has a social network at all.
  static bool Available();
  // Whether the user is signed in to it.
  static bool LoggedIn();

  // "me?fields=id,name,email,picture": fills `me` (the photo from picture.data.url); always calls back.
  static void GetProfile(std::function<void()> done);
  // "me/friends?fields=id,name,picture": `friends` is emptied, then filled from "data"; always calls back.
  static void GetFriends(std::function<void()> done);
  // After a successful sign-in: both fetches at once; the profile goes to onProfile, the friends
  // call `done(true)` and then onFriends.
  static void FetchAfterLogin(std::function<void(bool)> done);
  // Forgets the profile and the friends (tests).
  static void Reset();
};
