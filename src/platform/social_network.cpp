/*
 * Fetches the signed-in user's profile and friends through an installed graph and keeps them in
 * static members shared by all callers. Each request hands the graph a callback that parses the
 * JSON answer, stores what it finds and then runs the caller's `done`, after a failed answer too.
 * Until SetGraph installs a graph, nothing is requested and `done` runs at once.
 */
#include "platform/social_network.h"

#include <nlohmann/json.hpp>

#include "platform/sign_in_services.h"
#include "util/debug_util.h"
#include "util/string_util.h"

SocialUser SocialNetwork::me;
std::vector<SocialFriend> SocialNetwork::friends;
std::function<void(const SocialUser&)> SocialNetwork::onProfile;
std::function<void()> SocialNetwork::onFriends;

namespace {

// A function-local static is built on first use, so SetGraph works even when called while other
// statics are still being initialised.
std::unique_ptr<ISocialGraph>& Graph() {
  static std::unique_ptr<ISocialGraph> graph;
  return graph;
}

// A missing key and a value of another type both give an empty string: {"id": 42} yields "", since
// numbers are not converted.
std::string Text(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// picture.data.url, or empty when absent.
std::string PictureUrl(const nlohmann::json& object) {
  const auto picture = object.find("picture");
  if (picture == object.end() || !picture->is_object()) return {};
  const auto data = picture->find("data");
  if (data == picture->end() || !data->is_object()) return {};
  return Text(*data, "url");
}

}  // namespace

std::string SocialFriend::ToString() const {
  return StringUtil::Format("id : {0}, name : {1}, photo : {2}", id, name, photo);
}

void SocialNetwork::SetGraph(std::unique_ptr<ISocialGraph> graph) { Graph() = std::move(graph); }
bool SocialNetwork::Available() { return Graph() != nullptr; }
bool SocialNetwork::LoggedIn() { return Available() && FacebookManager::Get().Authenticated(); }

void SocialNetwork::GetProfile(std::function<void()> done) {
  if (!Graph()) {
    if (done) done();
    return;
  }
  Graph()->Get("me?fields=id,name,email,picture", [done](const GraphResult& result) {
    if (result.error.empty() && !result.raw.empty()) {
      // The last argument turns exceptions off: malformed text gives a discarded value, which
      // fails the is_object() test below.
      const nlohmann::json json = nlohmann::json::parse(result.raw, nullptr, false);
      if (json.is_object()) {
        me.name = Text(json, "name");
        me.id = Text(json, "id");
        me.photo = PictureUrl(json);
      } else {
        DebugUtil::Warning("[Social] the profile is not JSON");
      }
    }
    if (done) done();
  });
}

void SocialNetwork::GetFriends(std::function<void()> done) {
  if (!LoggedIn()) {
    if (done) done();
    return;
  }
  Graph()->Get("me/friends?fields=id,name,picture", [done](const GraphResult& result) {
    // Emptied before the error check, so a failed request leaves no friends, whereas GetProfile
    // keeps the old profile on failure.
    friends.clear();
    if (result.error.empty() && !result.raw.empty()) {
      const nlohmann::json json = nlohmann::json::parse(result.raw, nullptr, false);
      const auto data = json.is_object() ? json.find("data") : json.end();
      if (json.is_object() && data != json.end() && data->is_array()) {
        for (const nlohmann::json& entry : *data) {
          if (!entry.is_object()) continue;
          friends.push_back({Text(entry, "id"), Text(entry, "name"), PictureUrl(entry)});
        }
      }
    }
    if (done) done();
  });
}

void SocialNetwork::FetchAfterLogin(std::function<void(bool)> done) {
  // GetProfile calls back after a failure as well, so onProfile can receive an empty or earlier
  // `me`.
  GetProfile([] {
    if (onProfile) onProfile(me);
  });
  GetFriends([done] {
    if (done) done(true);
    if (onFriends) onFriends();
  });
}

void SocialNetwork::Reset() {
  me = {};
  friends.clear();
}
