#pragma once

// The tables an online match is played by: the bet rows (the client's Table_BetMoney: the stake and
// the coins paid by rank), the number of quick-chat phrases (Table_QuickChat) and the server's own
// match settings (resources/server/Table_ServerMatch.csv: turn times, wait points, the chance price,
// experience by rank, the computer match rewards, their shortest length and daily number, the emoticon
// count and the chat bound).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

enum class GameMode : uint8_t { Classic = 0, Popular = 1 };

struct BetRow {
  int32_t index = 0;
  int32_t stake = 0;
  int32_t reward4First = 0;
  int32_t reward4Second = 0;
  int32_t reward2First = 0;
};

struct MatchSettings {
  int turnSecondsClassic = 15;
  int turnSecondsPopular = 10;
  int waitPoints = 3;
  int32_t chancePriceGem = 2;
  int32_t rewardExp[4] = {120, 80, 50, 30};
  int32_t computerReward[2] = {100, 40};
  int32_t computerExp[4] = {40, 20, 10, 5};
  int emoticonCount = 8;
  int chatPerSecond = 3;
  int computerMinSeconds = 60;   // a computer match reported over sooner than this pays nothing
  int computerPaidPerDay = 50;   // computer matches paid per account in 24 hours
};

class MatchTables {
 public:
  // Reads resources/Table/Table_BetMoney.csv, resources/Table/Table_QuickChat.csv and
  // resources/server/Table_ServerMatch.csv; none with *error set when one is missing or malformed.
  static std::optional<MatchTables> Load(const std::filesystem::path& resources, std::string* error);
  static std::optional<MatchTables> FromText(std::string_view betCsv, std::string_view quickChatCsv,
                                             std::string_view settingsCsv, std::string* error);

  // The bet row with this index (rows are addressed by index), none when there is no such row.
  const BetRow* Bet(int32_t index) const;
  // Coins paid for finishing with `rank` in a match of `playerCount` players (0 for unpaid ranks).
  int32_t Reward(const BetRow& bet, int playerCount, int rank) const;
  int32_t RewardExp(int rank) const;
  int32_t ComputerReward(int rank) const;
  int32_t ComputerExp(int rank) const;
  int QuickChatCount() const { return m_quickChatCount; }
  const MatchSettings& settings() const { return m_settings; }
  int TurnSeconds(GameMode mode) const {
    return mode == GameMode::Popular ? m_settings.turnSecondsPopular : m_settings.turnSecondsClassic;
  }

 private:
  std::vector<BetRow> m_bets;
  int m_quickChatCount = 0;
  MatchSettings m_settings;
};

}  // namespace server
