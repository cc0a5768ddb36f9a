/*
 * Turns three CSV texts into one checked set of match rules and answers lookups from it. Loading
 * reads the files and hands their contents to the parser, which builds the whole result in a local
 * object and returns it only when every check has passed; otherwise the caller gets no tables and
 * a message naming the table at fault. After that the data is only read: bets are found by index,
 * and rewards are worked out from rank and player count, with 0 for a rank that is not paid.
 */
#include "matchdata/match_tables.h"

#include <map>

#include "config/table_reader.h"
#include "data/csv_processor.h"

namespace server {

namespace {

using table::kFirstDataLine;
using table::ParseInt;

}  // namespace

std::optional<MatchTables> MatchTables::FromText(std::string_view betCsv, std::string_view quickChatCsv,
                                                 std::string_view settingsCsv, std::string* error) {
  // Lets each check below end the parse with one return statement. The caller may pass a null
  // error pointer, and then the text is dropped.
  auto fail = [&](std::string text) -> std::optional<MatchTables> {
    if (error) *error = std::move(text);
    return std::nullopt;
  };
  std::string why;
  auto bets = CSVProcessor::ReadBytes(betCsv, &why);
  if (!bets) return fail("Table_BetMoney: " + why);
  auto chats = CSVProcessor::ReadBytes(quickChatCsv, &why);
  if (!chats) return fail("Table_QuickChat: " + why);
  auto settings = CSVProcessor::ReadBytes(settingsCsv, &why);
  if (!settings) return fail("Table_ServerMatch: " + why);

  MatchTables t;
  // Columns are found by header name, so their order in the file does not matter; a negative index
  // means the column is missing.
  const int cols[5] = {bets->GetCategoryIndex("Index"), bets->GetCategoryIndex("BetMoney"),
                       bets->GetCategoryIndex("Reward_4_1"), bets->GetCategoryIndex("Reward_4_2"),
                       bets->GetCategoryIndex("Reward_2_1")};
  for (int c : cols) {
    if (c < 0) return fail("Table_BetMoney: needs Index, BetMoney, Reward_4_1, Reward_4_2 and Reward_2_1");
  }
  for (int line = kFirstDataLine; line < bets->LineCount(); ++line) {
    int64_t v[5];
    for (int i = 0; i < 5; ++i) {
      // The requested range of 0 to INT32_MAX is what lets the five values be narrowed to int32_t
      // below. The message adds 1 because line counts from zero.
      if (!ParseInt(bets->GetFieldText(line, cols[i]), 0, INT32_MAX, v[i])) {
        return fail("Table_BetMoney: line " + std::to_string(line + 1) + " is not five whole numbers");
      }
    }
    // With a stake of 100, the two four-player prizes may total at most 400 and the two-player
    // prize may be at most 200. The sums are made in 64 bits so that large table values cannot
    // overflow.
    const BetRow row{static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]), static_cast<int32_t>(v[2]),
                     static_cast<int32_t>(v[3]), static_cast<int32_t>(v[4])};
    // The prizes of a room never exceed its stakes: coins are not created by a match.
    if (static_cast<int64_t>(row.reward4First) + row.reward4Second > 4LL * row.stake ||
        row.reward2First > 2LL * row.stake) {
      return fail("Table_BetMoney: row " + std::to_string(row.index) + " pays more than its stakes");
    }
    t.m_bets.push_back(row);
  }
  if (t.m_bets.empty()) return fail("Table_BetMoney: no rows");
  // The phrases themselves are not kept, only how many data lines follow the header; a file
  // shorter than the header counts as 0 rather than a negative number.
  t.m_quickChatCount = std::max(0, chats->LineCount() - kFirstDataLine);

  const int key = settings->GetCategoryIndex("Key");
  const int value = settings->GetCategoryIndex("Value");
  if (key < 0 || value < 0) return fail("Table_ServerMatch: needs the columns Key and Value");
  std::map<std::string, int64_t, std::less<>> values;
  for (int line = kFirstDataLine; line < settings->LineCount(); ++line) {
    int64_t v = 0;
    if (!ParseInt(settings->GetFieldText(line, value), 0, INT32_MAX, v)) {
      return fail("Table_ServerMatch: " + settings->GetFieldText(line, key) + " is not a whole number");
    }
    // A key listed twice keeps its last value. A key that no take() call below asks for is ignored
    // without an error.
    values[settings->GetFieldText(line, key)] = v;
  }
  MatchSettings& s = t.m_settings;
  // Copies one setting into its field, cast to that field's own type. A missing key is no failure
  // and leaves the default from MatchSettings; both bounds are inclusive.
  auto take = [&](const char* name, auto& field, int64_t min, int64_t max) -> bool {
    const auto it = values.find(name);
    if (it == values.end()) return true;  // the built-in value
    if (it->second < min || it->second > max) return false;
    field = static_cast<std::remove_reference_t<decltype(field)>>(it->second);
    return true;
  };
  // The chain stops at the first value out of range. Fields already written do no harm, since t is
  // then thrown away.
  bool ok = take("TurnSecondsClassic", s.turnSecondsClassic, 1, 250) &&
            take("TurnSecondsPopular", s.turnSecondsPopular, 1, 250) && take("WaitPoints", s.waitPoints, 1, 100) &&
            take("ChancePriceGem", s.chancePriceGem, 0, 1000000) && take("EmoticonCount", s.emoticonCount, 0, 1000) &&
            take("ChatPerSecond", s.chatPerSecond, 1, 100) &&
            take("ComputerMinSeconds", s.computerMinSeconds, 0, 86400) &&
            take("ComputerPaidPerDay", s.computerPaidPerDay, 0, 1000000);
  const char* expKeys[4] = {"RewardExpRank1", "RewardExpRank2", "RewardExpRank3", "RewardExpRank4"};
  const char* comExpKeys[4] = {"ComputerExpRank1", "ComputerExpRank2", "ComputerExpRank3", "ComputerExpRank4"};
  for (int i = 0; i < 4; ++i) {
    ok = ok && take(expKeys[i], s.rewardExp[i], 0, 1000000) && take(comExpKeys[i], s.computerExp[i], 0, 1000000);
  }
  ok = ok && take("ComputerRewardRank1", s.computerReward[0], 0, 1000000) &&
       take("ComputerRewardRank2", s.computerReward[1], 0, 1000000);
  if (!ok) return fail("Table_ServerMatch: a value is out of range");
  return t;
}

std::optional<MatchTables> MatchTables::Load(const std::filesystem::path& resources, std::string* error) {
  const auto bet = table::ReadFile(resources / "Table" / "Table_BetMoney.csv");
  const auto chat = table::ReadFile(resources / "Table" / "Table_QuickChat.csv");
  const auto settings = table::ReadFile(resources / "server" / "Table_ServerMatch.csv");
  if (!bet || !chat || !settings) {
    if (error) *error = "cannot read the bet, quick-chat or server match table under " + resources.string();
    return std::nullopt;
  }
  return FromText(*bet, *chat, *settings, error);
}

// The pointer refers to an element of m_bets, so it must not outlive this object. Should an index
// occur twice, the first row wins.
const BetRow* MatchTables::Bet(int32_t index) const {
  for (const BetRow& row : m_bets) {
    if (row.index == index) return &row;
  }
  return nullptr;
}

int32_t MatchTables::Reward(const BetRow& bet, int playerCount, int rank) const {
  if (playerCount == 2) return rank == 1 ? bet.reward2First : 0;
  // Three players (a friend room that starts before it is full) share the four-player prizes scaled
  // to three stakes, rounded down, so the prizes never exceed the stakes.
  const int64_t stakes = playerCount == 3 ? 3 : 4;
  // With three players and a four-player first prize of 250, this pays 250 * 3 / 4 = 187. The
  // 64-bit stakes value keeps the product from overflowing before the division.
  if (rank == 1) return static_cast<int32_t>(bet.reward4First * stakes / 4);
  if (rank == 2) return static_cast<int32_t>(bet.reward4Second * stakes / 4);
  return 0;
}

// Ranks count from 1 and the array from 0; the range check keeps rank 0 or 5 from reading outside
// it.
int32_t MatchTables::RewardExp(int rank) const {
  return rank >= 1 && rank <= 4 ? m_settings.rewardExp[rank - 1] : 0;
}

int32_t MatchTables::ComputerReward(int rank) const {
  return rank >= 1 && rank <= 2 ? m_settings.computerReward[rank - 1] : 0;
}

int32_t MatchTables::ComputerExp(int rank) const {
  return rank >= 1 && rank <= 4 ? m_settings.computerExp[rank - 1] : 0;
}

}  // namespace server
