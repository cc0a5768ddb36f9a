/*
 * Works out each frame whether a seat is out, ranked or neither, and touches the badge and the tag
 * only when that answer changes. Being out wins over a rank.
 */
#include "app/stage/seat_status.h"

#include "app/stage/stage_widgets.h"
#include "engine/object_util.h"
#include "match/marker_com.h"
#include "match/player.h"

bool SeatIsOut(const Player& seat) {
  const auto markers = seat.Markers();
  // A seat without markers has lost none, so it is not out.
  if (markers.empty()) return false;
  for (const MarkerCom* m : markers)
    if (!m->_isDie) return false;
  return true;
}

void SeatStatusView::LateUpdate() {
  const Player* p = seat ? seat() : nullptr;
  Shown now = Shown::Nothing;
  int rank = 0;
  if (p && !p->isEmpty()) {
    if (SeatIsOut(*p)) {
      now = Shown::Out;
    } else if (p->rank > 0) {
      now = Shown::Rank;
      rank = p->rank;
    }
  }
  if (now == m_shown && rank == m_rank) return;
  m_shown = now;
  m_rank = rank;
  if (stage::RankBadge* b = badge.Get()) {
    b->rank = rank;
    Util::SetActiveObject(b->gameObject(), now == Shown::Rank);
  }
  Util::SetActiveObject(outTag.Get(), now == Shown::Out);
}
