/*
 * Loads the spin-wheel slots in file order and finds one by a linear search on Index, which need
 * not equal its position.
 */
#include "data/tables/table_spin_board.h"

void Table_SpinBoard::LoadTable() {
  std::vector<SpinBoard> rows;
  LoadRows([&](const TableRow& row) { rows.push_back(SpinBoard{row.Int("Index"), row.Int("CoinValue"), row.Int("Ratio")}); });
  m_dataList = std::move(rows);
}

const SpinBoard* Table_SpinBoard::GetProductInfo(int _index) const {
  for (const SpinBoard& row : m_dataList) {
    if (row.Index == _index) return &row;
  }
  return nullptr;
}
