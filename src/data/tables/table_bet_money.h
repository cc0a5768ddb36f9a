#pragma once

#include <cstdint>
#include <vector>

#include "data/tables/base_table.h"
#include "engine/services.h"

// One bet level: the coin stake and the winner's prizes.
struct BetMoneyInfo {
  std::int32_t Index = 0;
  std::int32_t BetMoney = 0;    // coins staked by each player
  std::int32_t Reward_4_1 = 0;  // winner's prize in a four-player match
  std::int32_t Reward_4_2 = 0;  // loaded, read by nothing
  std::int32_t Reward_2_1 = 0;  // winner's prize in a two-player match
};

// Bet levels ("Table_BetMoney"). Stepping needs the rows' Index values to run 0, 1, 2 ... in file order.
class Table_BetMoney : public IBaseTable, public eng::Service<Table_BetMoney, "tables"> {
 public:
  void LoadTable() override;
  std::string_view TableName() const override { return "Table_BetMoney"; }

  // The first row with that Index, or null.
  const BetMoneyInfo* GetBetMoneyInfo(int _index) const;
  // The row with Index _index + 1, the target first capped at (row count - 1).
  const BetMoneyInfo* GetNextBetMoney(int _index) const;
  // The row with Index _index - 1, the target first raised to 0.
  const BetMoneyInfo* GetPrevBetMoney(int _index) const;
  const std::vector<BetMoneyInfo>& GetBetMoneyList() const { return m_betMoneyList; }

 private:
  std::vector<BetMoneyInfo> m_betMoneyList;
};
