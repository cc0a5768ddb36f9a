#pragma once

// Shows a marker: its character body in the owner's colour, its pose and facing, a hop per cell while
// it moves, and the pulsing ring while it may be chosen. Added to every marker the board creates.

#include "engine/component.h"
#include "engine/handle.h"

class MarkerCom;

namespace ui::art {
class MarkerBody;
}

class MarkerPresenter : public eng::Component {
 public:
  eng::Handle<MarkerCom> marker;
  eng::Handle<ui::art::MarkerBody> body;

  // Adds the body and the presenter to a marker object (the board's marker decorator).
  static void Decorate(eng::GameObject& markerObject, MarkerCom& marker, float cellSize);

  void LateUpdate() override;

 private:
  float m_lastClock = -1.0f;
};
