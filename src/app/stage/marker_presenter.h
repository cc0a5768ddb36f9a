#pragma once

// Shows a marker: its character body in the owner's colour with the seat's shape, its pose and facing,
// a hop per cell while it moves, and, while it may be chosen, the lifted bobbing pose with its ring and
// a target on the cell where it would land (kept during the move). Added to every marker the board
// creates.

#include <array>

#include "engine/component.h"
#include "engine/handle.h"

class MarkerCom;

class CellCom;

namespace stage {
class LandingMark;
}

namespace ui::art {
class MarkerBody;
}

class MarkerPresenter : public eng::Component {
 public:
  eng::Handle<MarkerCom> marker;
  eng::Handle<ui::art::MarkerBody> body;
  eng::Handle<stage::LandingMark> landing;  // on the board, beside the markers

  // Adds the body and the presenter to a marker object (the board's marker decorator).
  static void Decorate(eng::GameObject& markerObject, MarkerCom& marker, float cellSize);

  void LateUpdate() override;
  void OnDestroy() override;

  // The cell the marker would land on with the current die (when it may be chosen), or the end of its
  // current move; none otherwise.
  static const CellCom* LandingCell(const MarkerCom& marker);

 private:
  float m_lastClock = -1.0f;
  std::array<int, 3> m_shownEquip{};  // the accessories drawn now (head, face, necklace ids)
};
