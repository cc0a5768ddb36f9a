/*
 * Records what a seat's area shows, its rank or its player's leaving, and switches on the matching
 * scene objects, passing over handles that are empty.
 */
#include "match/board_area.h"

#include "engine/game_object.h"
#include "util/string_util.h"

void BoardArea::SetRank(int rank) {
  shownRank = rank;
  rankText = std::to_string(rank);
  rankTexture = std::string(kRankTexturePath) + StringUtil::Format(kRankTextureName, rank == 1 || rank == 2 ? rank : 3);
  if (eng::GameObject* label = rankLabel.Get()) label->SetActive(true);
  if (eng::GameObject* bg = rankBg.Get()) bg->SetActive(true);
}

void BoardArea::ShowEscape() {
  escaped = true;
  if (eng::GameObject* exit = exitObj.Get()) exit->SetActive(true);
}
