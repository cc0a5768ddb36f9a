#pragma once

// The platform game service's scores and achievements behind IGameServiceBackend. The desktop has
// no such service: its backend keeps the local account signed in and stores the unlocked
// achievements and the best leaderboard score in the encrypted settings, where the lobby's
// achievements popup reads them. Tests install backends of their own.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class IGameServiceBackend {
 public:
  virtual ~IGameServiceBackend() = default;
  virtual bool SignedIn() const = 0;
  // Posts a score under a leaderboard; the callback gets the result.
  virtual void ReportScore(const std::string& leaderboard, int64_t score, std::function<void(bool)> done) = 0;
  // Unlocks an achievement (the value 100 means complete); the callback gets the result.
  virtual void ReportProgress(const std::string& achievement, int steps, std::function<void(bool)> done) = 0;
  virtual bool IsUnlocked(const std::string& achievement) const = 0;
  virtual int64_t BestScore(const std::string& leaderboard) const = 0;
};

// Keeps everything in the encrypted settings ("GameService_Achievement_<id>", "GameService_Best_<id>").
class DesktopGameService : public IGameServiceBackend {
 public:
  bool SignedIn() const override { return true; }
  void ReportScore(const std::string& leaderboard, int64_t score, std::function<void(bool)> done) override;
  void ReportProgress(const std::string& achievement, int steps, std::function<void(bool)> done) override;
  bool IsUnlocked(const std::string& achievement) const override;
  int64_t BestScore(const std::string& leaderboard) const override;
};

// The identifiers of the service (settings; the shipped values name this game's own entries).
struct GameServiceIds {
  std::string leaderboard = "leaderboard_online_score";
  std::vector<std::string> vsPlayer = {"ach_online_win_1", "ach_online_win_20", "ach_online_win_100",
                                       "ach_online_win_500", "ach_online_win_1000"};
  std::vector<std::string> vsAI = {"ach_computer_win_1", "ach_computer_win_20", "ach_computer_win_100",
                                   "ach_computer_win_500", "ach_computer_win_1000"};
};

// Scores and achievement reports of the game service (results are only logged).
class GameService {
 public:
  static GameService& Get();
  const GameServiceIds& ids() const { return m_ids; }
  std::string m_defaultLeaderboard = GameServiceIds{}.leaderboard;

  bool Authenticated() const { return Backend().SignedIn(); }
  // Posts a score above 0 to the default leaderboard while signed in.
  void ReportScore(int64_t score);
  // Reports an achievement while signed in.
  void ReportProgress(const std::string& achievementId, int steps);
  bool IsUnlocked(const std::string& achievementId) const { return Backend().IsUnlocked(achievementId); }
  int64_t BestScore() const { return Backend().BestScore(m_defaultLeaderboard); }

  void SetBackend(std::unique_ptr<IGameServiceBackend> backend) { m_backend = std::move(backend); }
  IGameServiceBackend& Backend() const;

 private:
  GameServiceIds m_ids;
  mutable std::unique_ptr<IGameServiceBackend> m_backend;
};

struct ArchieveInfo {
  std::string id;
  int count = 0;          // wins that earn it
  bool complete = false;  // reported during this sign-in
};

// Which achievements the win counters have earned; each is reported once per sign-in.
class SocialArchieveManager {
 public:
  static SocialArchieveManager& Get();
  std::vector<ArchieveInfo> m_vsPlayerList;
  std::vector<ArchieveInfo> m_vsAIList;
  bool m_loadedArchieve = false;

  static constexpr int kThresholds[5] = {1, 20, 100, 500, 1000};

  // Builds both lists with every entry not complete.
  void LoadArchievement();
  // Reports the entries just earned by the online wins / the wins against the computer.
  void CheckUpload_VsPlayer(int winCount);
  void CheckUpload_VsAI(int winCountAI);

 private:
  static void CheckUpload(std::vector<ArchieveInfo>& list, int wins);
};
