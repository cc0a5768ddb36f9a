#pragma once

// The server's own data tables (resources/server): the values a new account starts with and the
// experience each level spans. Both are CSV read with the project's CSV reader.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace server {

struct LevelRow {
  int16_t level = 0;
  int32_t expMin = 0;  // experience at which the level begins
  int32_t expMax = 0;  // experience at which the next level begins
};

struct NewAccountValues {
  int32_t gameMoney = 0;
  int32_t cash = 0;
  int16_t level = 1;
  int16_t dailyBonusDay = 0;
  int32_t dailyBonusCoin = 0;
  int32_t nextDailyBonusCoin = 0;
  uint8_t adsFreeCount = 0;
  uint8_t adsCrystalFreeCount = 0;
  uint8_t spinFreeCount = 0;
  uint8_t spinAdsCount = 0;
};

class ServerTables {
 public:
  // Reads Table_ServerDefine.csv and Table_ServerLevel.csv from the folder; none with *error set when
  // a table is missing, a value does not parse or the levels are not in order.
  static std::optional<ServerTables> Load(const std::filesystem::path& serverFolder, std::string* error);
  // The same from CSV texts (for tests).
  static std::optional<ServerTables> FromText(std::string_view defineCsv, std::string_view levelCsv,
                                              std::string* error);

  const NewAccountValues& NewAccount() const { return m_newAccount; }
  int16_t MaxBuddiesCount() const { return m_maxBuddies; }
  int32_t AdsRewardCoin() const { return m_adsRewardCoin; }
  int32_t AdsRewardCrystal() const { return m_adsRewardCrystal; }
  // The row of a level; levels past the table use its last row, levels below it the first.
  const LevelRow& Level(int16_t level) const;
  // The level that an amount of experience reaches.
  int16_t LevelForExp(int32_t exp) const;

 private:
  NewAccountValues m_newAccount;
  int16_t m_maxBuddies = 0;
  int32_t m_adsRewardCoin = 0;
  int32_t m_adsRewardCrystal = 0;
  std::vector<LevelRow> m_levels;
};

}  // namespace server
