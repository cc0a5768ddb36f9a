#pragma once

// Test doubles of the outside services: a scripted social network (its sign-in answers as told and
// its graph answers each path with the text it was given) and a game service that records what was
// reported to it.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/game_service.h"
#include "platform/sign_in_services.h"
#include "platform/social_network.h"

namespace socialtest {

struct SocialScript {
  bool signInSucceeds = true;
  std::map<std::string, GraphResult> answers;  // by graph path
  std::vector<std::string> asked;              // paths asked, in order
  bool signedIn = false;
};

class ScriptedSignIn : public ISignInBackend {
 public:
  explicit ScriptedSignIn(SocialScript& script) : m_script(script) {}
  void SignIn(Callback callback) override {
    m_script.signedIn = m_script.signInSucceeds;
    if (callback) callback(m_script.signInSucceeds);
  }
  void SignOut() override { m_script.signedIn = false; }
  bool SignedIn() const override { return m_script.signedIn; }
  std::string UserId() const override { return m_script.signedIn ? "social-me" : ""; }

 private:
  SocialScript& m_script;
};

class ScriptedGraph : public ISocialGraph {
 public:
  explicit ScriptedGraph(SocialScript& script) : m_script(script) {}
  void Get(const std::string& path, std::function<void(const GraphResult&)> done) override {
    m_script.asked.push_back(path);
    const auto it = m_script.answers.find(path);
    done(it != m_script.answers.end() ? it->second : GraphResult{"no answer scripted", ""});
  }

 private:
  SocialScript& m_script;
};

// Installs the scripted network for the social sign-in and the graph.
inline void InstallSocial(SocialScript& script) {
  FacebookManager::Get().SetBackend(std::make_unique<ScriptedSignIn>(script));
  SocialNetwork::SetGraph(std::make_unique<ScriptedGraph>(script));
}
inline void RemoveSocial() {
  FacebookManager::Get().SetBackend(nullptr);
  SocialNetwork::SetGraph(nullptr);
  SocialNetwork::Reset();
}

inline const char* kProfilePath = "me?fields=id,name,email,picture";
inline const char* kFriendsPath = "me/friends?fields=id,name,picture";

struct Report {
  std::string id;
  long long value = 0;
};

class RecordingGameService : public IGameServiceBackend {
 public:
  bool signedIn = true;
  std::vector<Report> scores;
  std::vector<Report> progress;
  bool SignedIn() const override { return signedIn; }
  void ReportScore(const std::string& board, int64_t score, std::function<void(bool)> done) override {
    scores.push_back({board, score});
    if (done) done(true);
  }
  void ReportProgress(const std::string& id, int steps, std::function<void(bool)> done) override {
    progress.push_back({id, steps});
    if (done) done(true);
  }
  bool IsUnlocked(const std::string& id) const override {
    for (const Report& r : progress)
      if (r.id == id) return true;
    return false;
  }
  int64_t BestScore(const std::string&) const override { return 0; }
};

}  // namespace socialtest
