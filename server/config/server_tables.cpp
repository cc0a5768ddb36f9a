/*
 * Turns two CSV texts into one checked set of account start values, reward amounts and level
 * ranges, or into an error text. Load reads the two files and passes their contents to FromText,
 * which fills a local ServerTables and returns it only after the last check has passed, so a
 * caller cannot get a half-filled one. The level rows must count up from 1, begin at 0 experience
 * and join without gaps. Level relies on that numbering to index the rows directly, and
 * LevelForExp relies on the order to stop at the first match.
 */
#include "config/server_tables.h"

#include <limits>

#include "config/table_reader.h"
#include "data/csv_processor.h"

namespace server {

namespace {

using table::kFirstDataLine;
using table::ParseInt;

// Puts the table's name in front of the reader's reason, so the error tells which of the two
// tables failed; a reader that gives no reason is reported as "empty".
std::unique_ptr<CSVFile> ReadTable(std::string_view text, const char* name, std::string* error) {
  std::string why;
  auto file = CSVProcessor::ReadBytes(text, &why);
  if (!file) {
    if (error) *error = std::string(name) + ": " + (why.empty() ? "empty" : why);
    return nullptr;
  }
  return file;
}

}  // namespace

std::optional<ServerTables> ServerTables::FromText(std::string_view defineCsv, std::string_view levelCsv,
                                                   std::string* error) {
  auto fail = [&](std::string text) -> std::optional<ServerTables> {
    if (error) *error = std::move(text);
    return std::nullopt;
  };
  auto define = ReadTable(defineCsv, "Table_ServerDefine", error);
  auto levels = ReadTable(levelCsv, "Table_ServerLevel", error);
  // Both tables are read before this test, so when both fail the error text names the level table,
  // which was written last.
  if (!define || !levels) return std::nullopt;

  auto values = table::KeyValues::From(*define);
  if (!values) return fail("Table_ServerDefine: needs the columns Key and Value");
  ServerTables tables;
  auto get = [&](const char* key, int64_t min, int64_t max) { return values->Int(key, min, max); };
  constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
  NewAccountValues& n = tables.m_newAccount;
  // The casts cannot lose digits because each range passed to get fits the field it fills, such as
  // 255 for uint8_t. Widening a range means widening the field too.
  n.gameMoney = static_cast<int32_t>(get("StartGameMoney", 0, kInt32Max));
  n.cash = static_cast<int32_t>(get("StartCash", 0, kInt32Max));
  n.level = static_cast<int16_t>(get("StartLevel", 1, 32767));
  n.dailyBonusDay = static_cast<int16_t>(get("StartDailyBonusDay", 0, 32767));
  n.dailyBonusCoin = static_cast<int32_t>(get("StartDailyBonusCoin", 0, kInt32Max));
  n.nextDailyBonusCoin = static_cast<int32_t>(get("StartNextDailyBonusCoin", 0, kInt32Max));
  n.adsFreeCount = static_cast<uint8_t>(get("StartAdsFreeCount", 0, 255));
  n.adsCrystalFreeCount = static_cast<uint8_t>(get("StartAdsCrystalFreeCount", 0, 255));
  n.spinFreeCount = static_cast<uint8_t>(get("StartSpinFreeCount", 0, 255));
  n.spinAdsCount = static_cast<uint8_t>(get("StartSpinAdsCount", 0, 255));
  tables.m_maxBuddies = static_cast<int16_t>(get("MaxBuddiesCount", 0, 32767));
  tables.m_adsRewardCoin = static_cast<int32_t>(get("AdsRewardCoin", 0, kInt32Max));
  tables.m_adsRewardCrystal = static_cast<int32_t>(get("AdsRewardCrystal", 0, kInt32Max));
  // A bad key gives 0 and does not stop the reads above, so this one test covers them all and must
  // stay after the last get. Only the first bad key is named.
  if (!values->FirstMissing().empty()) {
    return fail("Table_ServerDefine: " + values->FirstMissing() + " is missing or out of range");
  }

  const int levelCol = levels->GetCategoryIndex("Level");
  const int minCol = levels->GetCategoryIndex("ExpMin");
  const int maxCol = levels->GetCategoryIndex("ExpMax");
  if (levelCol < 0 || minCol < 0 || maxCol < 0) {
    return fail("Table_ServerLevel: needs the columns Level, ExpMin and ExpMax");
  }
  for (int line = kFirstDataLine; line < levels->LineCount(); ++line) {
    int64_t level = 0, lo = 0, hi = 0;
    if (!ParseInt(levels->GetFieldText(line, levelCol), 1, 32767, level) ||
        !ParseInt(levels->GetFieldText(line, minCol), 0, kInt32Max, lo) ||
        !ParseInt(levels->GetFieldText(line, maxCol), 0, kInt32Max, hi) || hi <= lo) {
      return fail("Table_ServerLevel: line " + std::to_string(line + 1) + " does not parse");
    }
    // With level 1 spanning 0 to 100 already stored, the next row must be level 2 with ExpMin 100;
    // an ExpMin of 101 would leave a gap and is refused.
    const int16_t expected = static_cast<int16_t>(tables.m_levels.size() + 1);
    if (level != expected || (!tables.m_levels.empty() && tables.m_levels.back().expMax != lo)) {
      return fail("Table_ServerLevel: line " + std::to_string(line + 1) +
                  " must be level " + std::to_string(expected) + " starting where the previous ends");
    }
    tables.m_levels.push_back({static_cast<int16_t>(level), static_cast<int32_t>(lo), static_cast<int32_t>(hi)});
  }
  if (tables.m_levels.empty()) return fail("Table_ServerLevel: no levels");
  // The loop compares a row only with the one before it, so the start of the first row needs its
  // own check.
  if (tables.m_levels.front().expMin != 0) return fail("Table_ServerLevel: level 1 must begin at 0");
  return tables;
}

std::optional<ServerTables> ServerTables::Load(const std::filesystem::path& serverFolder, std::string* error) {
  const auto define = table::ReadFile(serverFolder / "Table_ServerDefine.csv");
  const auto levels = table::ReadFile(serverFolder / "Table_ServerLevel.csv");
  if (!define || !levels) {
    if (error) *error = "server tables in " + serverFolder.string() + ": a table is missing or unreadable";
    return std::nullopt;
  }
  return FromText(*define, *levels, error);
}

// Level n sits at index n - 1. FromText guarantees at least one row, which front() and back()
// need.
const LevelRow& ServerTables::Level(int16_t level) const {
  if (level < 1) return m_levels.front();
  if (static_cast<std::size_t>(level) > m_levels.size()) return m_levels.back();
  return m_levels[static_cast<std::size_t>(level - 1)];
}

// expMax is exclusive. With rows 0 to 100 and 100 to 250, 99 gives level 1, 100 gives level 2, and
// 250 or more falls through to the last level.
int16_t ServerTables::LevelForExp(int32_t exp) const {
  for (const LevelRow& row : m_levels) {
    if (exp < row.expMax) return row.level;
  }
  return m_levels.back().level;
}

}  // namespace server
