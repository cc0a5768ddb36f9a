/*
 * Loads the bet levels and finds them by Index with a linear search. Stepping clamps the wanted
 * Index and uses the same search, so at either end it returns the end row itself.
 */
#include "data/tables/table_bet_money.h"

#include <algorithm>

void Table_BetMoney::LoadTable() {
  std::vector<BetMoneyInfo> rows;
  LoadRows([&](const TableRow& row) {
    rows.push_back(BetMoneyInfo{row.Int("Index"), row.Int("BetMoney"), row.Int("Reward_4_1"), row.Int("Reward_4_2"),
                                row.Int("Reward_2_1")});
  });
  m_betMoneyList = std::move(rows);
}

const BetMoneyInfo* Table_BetMoney::GetBetMoneyInfo(int _index) const {
  for (const BetMoneyInfo& row : m_betMoneyList) {
    if (row.Index == _index) return &row;
  }
  return nullptr;
}

const BetMoneyInfo* Table_BetMoney::GetNextBetMoney(int _index) const {
  // With 5 rows, _index 4 gives min(5, 4) = 4. An empty table gives -1, which finds nothing and
  // returns null.
  const long long last = static_cast<long long>(m_betMoneyList.size()) - 1;
  const long long target = std::min(static_cast<long long>(_index) + 1, last);
  return GetBetMoneyInfo(static_cast<int>(target));
}

const BetMoneyInfo* Table_BetMoney::GetPrevBetMoney(int _index) const {
  const long long target = std::max(static_cast<long long>(_index) - 1, 0LL);
  return GetBetMoneyInfo(static_cast<int>(target));
}
