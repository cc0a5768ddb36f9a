#pragma once

// The tables the economy decides from: the server's economy settings and daily-bonus amounts
// (resources/server), and the shipped spin board and accessory tables the client shows
// (resources/Table), so the wheel's labels and the prices seen are the ones paid and charged.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

struct EconomySettings {
  int32_t utcOffsetMinutes = 0;  // the server's time zone: calendar days begin at its midnight
  uint8_t dailyBonusMaxViews = 1;  // doubling videos per daily bonus
  uint8_t adsCoinPerDay = 0;
  uint8_t adsCrystalPerDay = 0;
  int32_t adsWaitSec = 0;        // between two videos of one kind
  uint8_t spinFreePerDay = 0;
  int32_t spinFreeWaitSec = 0;   // between two free spins
  uint8_t spinAdsPerDay = 0;
  int32_t spinAdsWaitSec = 0;    // between two video spins
};

struct SpinSlot {
  int32_t index = 0;  // slot on the wheel, from 1
  int32_t coin = 0;
  int32_t ratio = 0;  // relative weight
};

struct AccessoryRow {
  int32_t index = 0;
  uint8_t equipType = 0;  // 0 head, 1 face, 2 necklace
  int32_t price = 0;      // crystals
};

class EconomyTables {
 public:
  // Reads Table_ServerEconomy.csv and Table_ServerDailyBonus.csv from serverFolder and
  // Table_SpinBoard.csv and Table_ExtraEquip.csv from tableFolder; none with *error set when a table
  // is missing or a value does not parse.
  static std::optional<EconomyTables> Load(const std::filesystem::path& serverFolder,
                                           const std::filesystem::path& tableFolder, std::string* error);
  static std::optional<EconomyTables> FromText(std::string_view economyCsv, std::string_view dailyBonusCsv,
                                               std::string_view spinCsv, std::string_view equipCsv,
                                               std::string* error);

  const EconomySettings& Settings() const { return m_settings; }
  // The bonus of a series day (from 1); days past the table pay its last day.
  int32_t DailyBonusCoin(int16_t seriesDay) const;
  int16_t DailyBonusDays() const { return static_cast<int16_t>(m_dailyBonus.size()); }
  const std::vector<SpinSlot>& SpinBoard() const { return m_spin; }
  const AccessoryRow* Accessory(int32_t index) const;
  // The slot a uniform number in [0, total weight) falls in.
  const SpinSlot& SlotForRoll(uint32_t roll) const;
  uint32_t SpinWeightTotal() const { return m_spinTotal; }

 private:
  EconomySettings m_settings;
  std::vector<int32_t> m_dailyBonus;
  std::vector<SpinSlot> m_spin;
  uint32_t m_spinTotal = 0;
  std::vector<AccessoryRow> m_accessories;
};

}  // namespace server
