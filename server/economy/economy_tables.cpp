/*
 * Turns four CSV texts into one checked set of economy tables, then answers lookups on it. Load
 * reads the files and hands their text to FromText, which fills a local object table by table and
 * returns it only when every check has passed, so a failure yields no half-filled tables. The
 * lookups rely on those checks: day and slot numbers run from 1 without gaps, at least one bonus
 * day exists and the spin weights do not sum to zero.
 */
#include "economy/economy_tables.h"

#include <limits>

#include "config/table_reader.h"
#include "data/csv_processor.h"

namespace server {

namespace {

using table::kFirstDataLine;
using table::ParseInt;
// Upper bound for parsed values, so that the later casts from int64_t to int32_t lose nothing.
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// Accessory types as the shipped table spells them, or as numbers.
bool ParseEquipType(const std::string& text, uint8_t& out) {
  // The position of a name is its equipType, so the order must match the numbers documented in
  // AccessoryRow. The comparison is exact, including case.
  static const char* const kNames[] = {"HEAD", "FACE", "NECKLACE"};
  for (uint8_t i = 0; i < 3; ++i) {
    if (text == kNames[i]) {
      out = i;
      return true;
    }
  }
  // A text that is no name must be a number from 0 to 2: "NECKLACE" and "2" both give 2.
  int64_t v = 0;
  if (!ParseInt(text, 0, 2, v)) return false;
  out = static_cast<uint8_t>(v);
  return true;
}

}  // namespace

std::optional<EconomyTables> EconomyTables::FromText(std::string_view economyCsv, std::string_view dailyBonusCsv,
                                                     std::string_view spinCsv, std::string_view equipCsv,
                                                     std::string* error) {
  // Callers may pass a null error; the result is then empty without a text.
  auto fail = [&](std::string text) -> std::optional<EconomyTables> {
    if (error) *error = std::move(text);
    return std::nullopt;
  };
  auto economy = CSVProcessor::ReadBytes(economyCsv);
  auto bonus = CSVProcessor::ReadBytes(dailyBonusCsv);
  auto spin = CSVProcessor::ReadBytes(spinCsv);
  auto equip = CSVProcessor::ReadBytes(equipCsv);
  if (!economy || !bonus || !spin || !equip) return fail("economy tables: a table is empty or unreadable");

  EconomyTables t;
  auto values = table::KeyValues::From(*economy);
  if (!values) return fail("Table_ServerEconomy: needs the columns Key and Value");
  // A bad key does not stop the reading here. FirstMissing is asked once after the last read, so a
  // new setting has to be read above that check.
  auto get = [&](const char* key, int64_t min, int64_t max) { return values->Int(key, min, max); };
  EconomySettings& s = t.m_settings;
  s.utcOffsetMinutes = static_cast<int32_t>(get("UtcOffsetMinutes", -14 * 60, 14 * 60));
  // The cap of 8 belongs with the coin limit of the daily-bonus table: eight doublings multiply by
  // 256, and 8388607 * 256 = 2147483392 still fits int32_t.
  s.dailyBonusMaxViews = static_cast<uint8_t>(get("DailyBonusMaxViews", 0, 8));
  s.adsCoinPerDay = static_cast<uint8_t>(get("AdsCoinPerDay", 0, 255));
  s.adsCrystalPerDay = static_cast<uint8_t>(get("AdsCrystalPerDay", 0, 255));
  s.adsWaitSec = static_cast<int32_t>(get("AdsWaitSec", 0, 86400));
  s.spinFreePerDay = static_cast<uint8_t>(get("SpinFreePerDay", 0, 255));
  s.spinFreeWaitSec = static_cast<int32_t>(get("SpinFreeWaitSec", 0, 86400));
  s.spinAdsPerDay = static_cast<uint8_t>(get("SpinAdsPerDay", 0, 255));
  s.spinAdsWaitSec = static_cast<int32_t>(get("SpinAdsWaitSec", 0, 86400));
  if (!values->FirstMissing().empty()) {
    return fail("Table_ServerEconomy: " + values->FirstMissing() + " is missing or out of range");
  }

  const int dayCol = bonus->GetCategoryIndex("Day");
  const int coinCol = bonus->GetCategoryIndex("Coin");
  if (dayCol < 0 || coinCol < 0) return fail("Table_ServerDailyBonus: needs the columns Day and Coin");
  for (int line = kFirstDataLine; line < bonus->LineCount(); ++line) {
    int64_t day = 0, coin = 0;
    // Each day must be one more than the rows already stored, so day n lands at position n - 1 and
    // gaps, repeats or reordered rows are refused. The limit 32767 keeps the day count within
    // int16_t.
    if (!ParseInt(bonus->GetFieldText(line, dayCol), 1, 32767, day) ||
        !ParseInt(bonus->GetFieldText(line, coinCol), 1, kInt32Max / 256, coin) ||
        day != static_cast<int64_t>(t.m_dailyBonus.size()) + 1) {
      return fail("Table_ServerDailyBonus: line " + std::to_string(line + 1) + " must be the next day with coins");
    }
    t.m_dailyBonus.push_back(static_cast<int32_t>(coin));
  }
  if (t.m_dailyBonus.empty()) return fail("Table_ServerDailyBonus: no days");

  const int indexCol = spin->GetCategoryIndex("Index");
  const int valueColSpin = spin->GetCategoryIndex("CoinValue");
  const int ratioCol = spin->GetCategoryIndex("Ratio");
  if (indexCol < 0 || valueColSpin < 0 || ratioCol < 0) {
    return fail("Table_SpinBoard: needs the columns Index, CoinValue and Ratio");
  }
  // Slots are numbered like the days, at most 255 because SpinAnswer carries the slot in a
  // uint8_t. With weights up to 1000000 the total stays at or below 255000000, well inside
  // uint32_t.
  for (int line = kFirstDataLine; line < spin->LineCount(); ++line) {
    int64_t index = 0, coin = 0, ratio = 0;
    if (!ParseInt(spin->GetFieldText(line, indexCol), 1, 255, index) ||
        !ParseInt(spin->GetFieldText(line, valueColSpin), 0, kInt32Max, coin) ||
        !ParseInt(spin->GetFieldText(line, ratioCol), 0, 1000000, ratio) ||
        index != static_cast<int64_t>(t.m_spin.size()) + 1) {
      return fail("Table_SpinBoard: line " + std::to_string(line + 1) + " must be the next slot");
    }
    t.m_spin.push_back({static_cast<int32_t>(index), static_cast<int32_t>(coin), static_cast<int32_t>(ratio)});
    t.m_spinTotal += static_cast<uint32_t>(ratio);
  }
  // A zero total would leave no valid roll, since a roll lies in [0, total). This also refuses a
  // board without rows.
  if (t.m_spinTotal == 0) return fail("Table_SpinBoard: no slot has a weight");

  const int accCol = equip->GetCategoryIndex("Index");
  const int typeCol = equip->GetCategoryIndex("EquipType");
  const int priceCol = equip->GetCategoryIndex("Price");
  if (accCol < 0 || typeCol < 0 || priceCol < 0) {
    return fail("Table_ExtraEquip: needs the columns Index, EquipType and Price");
  }
  for (int line = kFirstDataLine; line < equip->LineCount(); ++line) {
    int64_t index = 0, price = 0;
    AccessoryRow row;
    // Accessory searches the rows stored so far, which finds repeats. It must come last, as index
    // is set only once its own parse has succeeded. Unlike days and slots, indexes may have gaps
    // and any order.
    if (!ParseInt(equip->GetFieldText(line, accCol), 1, kInt32Max, index) ||
        !ParseEquipType(equip->GetFieldText(line, typeCol), row.equipType) ||
        !ParseInt(equip->GetFieldText(line, priceCol), 0, kInt32Max, price) || t.Accessory(static_cast<int32_t>(index))) {
      return fail("Table_ExtraEquip: line " + std::to_string(line + 1) + " does not parse or repeats an index");
    }
    row.index = static_cast<int32_t>(index);
    row.price = static_cast<int32_t>(price);
    t.m_accessories.push_back(row);
  }
  return t;
}

std::optional<EconomyTables> EconomyTables::Load(const std::filesystem::path& serverFolder,
                                                 const std::filesystem::path& tableFolder, std::string* error) {
  const auto economy = table::ReadFile(serverFolder / "Table_ServerEconomy.csv");
  const auto bonus = table::ReadFile(serverFolder / "Table_ServerDailyBonus.csv");
  const auto spin = table::ReadFile(tableFolder / "Table_SpinBoard.csv");
  const auto equip = table::ReadFile(tableFolder / "Table_ExtraEquip.csv");
  // Only reading failures are reported here; FromText words the errors in the contents.
  if (!economy || !bonus || !spin || !equip) {
    if (error) *error = "economy tables in " + serverFolder.string() + " and " + tableFolder.string() +
                        ": a table is missing or unreadable";
    return std::nullopt;
  }
  return FromText(*economy, *bonus, *spin, *equip, error);
}

// With 7 days in the table, day 9 gives min(9, 7) - 1 = 6, the last entry. Days below 1 count as
// day 1, and this must happen before the cast, which would turn a negative day into a huge number
// and pay the last day.
int32_t EconomyTables::DailyBonusCoin(int16_t seriesDay) const {
  if (seriesDay < 1) seriesDay = 1;
  const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(seriesDay), m_dailyBonus.size()) - 1;
  return m_dailyBonus[i];
}

// Null when no row has the index. The pointer leads into this object's vector, so it must not
// outlive the tables.
const AccessoryRow* EconomyTables::Accessory(int32_t index) const {
  for (const AccessoryRow& row : m_accessories) {
    if (row.index == index) return &row;
  }
  return nullptr;
}

// Walks the slots, taking each weight off the roll until the rest falls inside one. With weights
// 10, 0, 30 a roll of 9 gives slot 1 and a roll of 10 gives slot 3; a slot of weight 0 is passed
// over.
const SpinSlot& EconomyTables::SlotForRoll(uint32_t roll) const {
  for (const SpinSlot& slot : m_spin) {
    if (roll < static_cast<uint32_t>(slot.ratio)) return slot;
    roll -= static_cast<uint32_t>(slot.ratio);
  }
  // Reached only by a roll at or above the total weight.
  return m_spin.back();
}

}  // namespace server
