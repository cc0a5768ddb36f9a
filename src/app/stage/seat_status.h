#pragma once

// How a seat stands once it is done, shown on its panel and on its board area: the rank badge of a
// seat that finished, or "Out" for a seat whose four markers were all captured.

#include <functional>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"

class Player;

namespace stage {
class RankBadge;
}

// True when every marker of the seat has been captured (it plays no more and reached no goal).
bool SeatIsOut(const Player& seat);

class SeatStatusView : public eng::Component {
 public:
  eng::Handle<stage::RankBadge> badge;
  eng::Handle<eng::GameObject> outTag;  // the "Out" tag
  std::function<const Player*()> seat;  // the seat shown (none: nothing shows)

  enum class Shown { Nothing, Rank, Out };
  Shown shown() const { return m_shown; }
  int shownRank() const { return m_rank; }

  void LateUpdate() override;

 private:
  Shown m_shown = Shown::Nothing;
  int m_rank = 0;
};
