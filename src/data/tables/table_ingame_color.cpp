/*
 * Loads the board colour sets and finds one either by area value, matched through the Index
 * column, or by position in file order. Returned pointers lead into m_colorSetList, so another
 * LoadTable leaves them dangling.
 */
#include "data/tables/table_ingame_color.h"

void Table_IngameColor::LoadTable() {
  std::vector<AreaColorSet> rows;
  LoadRows([&](const TableRow& row) {
    AreaColorSet set;
    set.index = row.Int("Index");
    set.homePanel = row.Colour("HomePanel");
    set.panel_BG = row.Colour("Panel_BG");
    set.panel_Inner = row.Colour("Panel_Inner");
    set.startPanel = row.Colour("StartPanel");
    set.startPanelBG = row.Colour("StartPanelBG");
    set.startPointBG1 = row.Colour("StartPointBG1");
    set.startPointBG2 = row.Colour("StartPointBG2");
    set.block = row.Colour("Block");
    set.block_BG = row.Colour("Block_BG");
    set.arrow = row.Colour("Arrow");
    set.triangle = row.Colour("Triangle");
    set.triangleBG = row.Colour("TriangleBG");
    set.dice = row.Colour("Dice");
    set.playerNameBG = row.Colour("PlayerNameBG");
    set.escape = row.Colour("Escape");
    rows.push_back(set);
  });
  // The rows are gathered locally first, so an exception while reading leaves the former list in
  // place.
  m_colorSetList = std::move(rows);
}

const AreaColorSet* Table_IngameColor::GetColorSetForArea(int areaValue) const {
  for (const AreaColorSet& set : m_colorSetList) {
    // Area value 1 finds index 0. The sum is widened because index + 1 would overflow at the
    // largest 32-bit index.
    if (static_cast<long long>(set.index) + 1 == areaValue) return &set;
  }
  return nullptr;
}

const AreaColorSet* Table_IngameColor::GetColorSet(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_colorSetList.size()) return nullptr;
  return &m_colorSetList[static_cast<std::size_t>(index)];
}
