#pragma once

// One seat's area of the board in the scene: its start and first cells, home spots, home column, the
// objects that show its finishing rank and its player's leaving, and the widgets that take its colours.

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "match/rules/match_vocabulary.h"

class CellCom;

namespace eng {
class GameObject;
}

class BoardArea : public eng::Component {
 public:
  static constexpr const char* kRankTexturePath = "Texture/UI_Texture/";
  static constexpr const char* kRankTextureName = "RankBG_0{0}";

  IngameVariables::BoardArea area = IngameVariables::BoardArea::Area1;
  eng::Handle<eng::GameObject> rankLabel;  // shows the rank badge (hidden until a rank is set)
  eng::Handle<eng::GameObject> rankBg;
  eng::Handle<CellCom> startCell;
  eng::Handle<CellCom> firstCell;
  eng::Handle<eng::GameObject> exitObj;  // shown when the area's player gives up
  std::vector<eng::Handle<CellCom>> spawnPoint;     // one per marker, in marker order
  std::vector<eng::Handle<CellCom>> goalRoadCells;  // home column including the goal
  std::vector<eng::Handle<eng::GameObject>> colorList;  // widgets that take the area's colours

  int colorIndex = 0;       // colour set the area was given (SetColor)
  int shownRank = 0;        // rank shown on the area, 0 when none
  std::string rankText;     // the rank label's text
  std::string rankTexture;  // the rank badge picture
  bool escaped = false;     // the exit object is shown

  // Shows the rank badge: picture "RankBG_0{0}" with the rank for ranks 1 and 2, 3 for any other.
  void SetRank(int rank);
  void ShowEscape();
};
