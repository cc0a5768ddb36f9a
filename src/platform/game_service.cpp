/*
 * Passes scores and achievements to a replaceable backend and works out which win milestones are
 * due. GameService checks the sign-in before it forwards a report; the desktop backend writes to
 * the secure store and answers through the callback before it returns. SocialArchieveManager sits
 * above it, and its LoadArchievement has to run first, since the win checks do nothing until the
 * lists are built.
 */
#include "platform/game_service.h"

#include <algorithm>

#include "engine/settings_store.h"
#include "util/debug_util.h"
#include "util/string_util.h"

namespace {
std::string AchievementKey(const std::string& id) { return "GameService_Achievement_" + id; }
std::string BestKey(const std::string& id) { return "GameService_Best_" + id; }
}  // namespace

void DesktopGameService::ReportScore(const std::string& leaderboard, int64_t score, std::function<void(bool)> done) {
  eng::SecureStore& store = eng::Stores::Secure();
  // The settings hold 32-bit integers; the best score is kept as text.
  const int64_t best = BestScore(leaderboard);
  // Only a higher score replaces the stored one. The callback tells whether the save worked, not
  // whether the score was a record.
  if (score > best) store.SetString(BestKey(leaderboard), std::to_string(score));
  const bool saved = store.Save();
  if (done) done(saved);
}

void DesktopGameService::ReportProgress(const std::string& achievement, int steps, std::function<void(bool)> done) {
  eng::SecureStore& store = eng::Stores::Secure();
  // Partial progress is not kept: 99 steps store nothing, 100 unlock the achievement.
  if (steps >= 100) store.SetInt(AchievementKey(achievement), 1);
  const bool saved = store.Save();
  if (done) done(saved);
}

bool DesktopGameService::IsUnlocked(const std::string& achievement) const {
  return eng::Stores::Secure().GetInt(AchievementKey(achievement), 0) == 1;
}

int64_t DesktopGameService::BestScore(const std::string& leaderboard) const {
  const std::string text = eng::Stores::Secure().GetString(BestKey(leaderboard));
  if (text.empty()) return 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // The whole text must be one positive number: "120" gives 120, while "12x" and "-5" count as no
  // score, so the next positive score replaces such an entry.
  return end && *end == '\0' && v > 0 ? static_cast<int64_t>(v) : 0;
}

GameService& GameService::Get() {
  static GameService service;
  return service;
}

IGameServiceBackend& GameService::Backend() const {
  // Created on first use, which also brings the desktop backend back after SetBackend(nullptr).
  if (!m_backend) m_backend = std::make_unique<DesktopGameService>();
  return *m_backend;
}

void GameService::ReportScore(int64_t score) {
  if (score <= 0 || !Authenticated()) return;
  const std::string board = m_defaultLeaderboard;
  // The callback holds copies of the score and the name, so it stays valid if a backend answers
  // after this call has returned.
  Backend().ReportScore(board, score, [score, board](bool ok) {
    DebugUtil::Log(ok ? " SUCCESS ReportScore : {0} / {1} , " : " FAIL ReportScore : {0} / {1} , ", score, board);
  });
}

void GameService::ReportProgress(const std::string& achievementId, int steps) {
  if (!Authenticated()) return;
  Backend().ReportProgress(achievementId, steps, [achievementId, steps](bool ok) {
    DebugUtil::Log(ok ? " SUCCESS IncrementAchivement : {0} / {1} , " : " FAIL IncrementAchivement : {0} / {1} , ",
                   achievementId, steps);
  });
}

SocialArchieveManager& SocialArchieveManager::Get() {
  static SocialArchieveManager manager;
  return manager;
}

void SocialArchieveManager::LoadArchievement() {
  m_loadedArchieve = false;
  const GameServiceIds& ids = GameService::Get().ids();
  auto build = [](const std::vector<std::string>& names) {
    std::vector<ArchieveInfo> list;
    // Names and thresholds pair up by position and the shorter list sets the length, so a sixth
    // name would be left out. The third name, for example, needs 100 wins.
    for (std::size_t i = 0; i < names.size() && i < std::size(kThresholds); ++i) list.push_back({names[i], kThresholds[i], false});
    return list;
  };
  m_vsPlayerList = build(ids.vsPlayer);
  m_vsAIList = build(ids.vsAI);
  m_loadedArchieve = true;
}

void SocialArchieveManager::CheckUpload(std::vector<ArchieveInfo>& list, int wins) {
  for (ArchieveInfo& entry : list) {
    // With 25 wins the entries for 1 and 20 are reported, and those from 100 up wait.
    if (entry.complete || entry.count > wins) continue;
    // Marked whatever the backend answers; the entry is reported again only after LoadArchievement
    // has rebuilt the lists.
    entry.complete = true;
    GameService::Get().ReportProgress(entry.id, 100);
  }
}

void SocialArchieveManager::CheckUpload_VsPlayer(int winCount) {
  if (m_loadedArchieve) CheckUpload(m_vsPlayerList, winCount);
}

void SocialArchieveManager::CheckUpload_VsAI(int winCountAI) {
  if (m_loadedArchieve) CheckUpload(m_vsAIList, winCountAI);
}
