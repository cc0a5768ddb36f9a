#pragma once

#include <cstdint>
#include <vector>

#include "data/tables/base_table.h"
#include "engine/services.h"

// One slot of the spin wheel.
struct SpinBoard {
  std::int32_t Index = 0;
  std::int32_t coinValue = 0;  // coins the slot pays
  std::int32_t ratio = 0;      // relative weight of the slot (the server draws the result)
};

// Spin-wheel slots ("Table_SpinBoard"), in slot order.
class Table_SpinBoard : public IBaseTable, public eng::Service<Table_SpinBoard, "tables"> {
 public:
  void LoadTable() override;
  std::string_view TableName() const override { return "Table_SpinBoard"; }

  const std::vector<SpinBoard>& DataList() const { return m_dataList; }
  // The first row with that Index, or null.
  const SpinBoard* GetProductInfo(int _index) const;

 private:
  std::vector<SpinBoard> m_dataList;
};
