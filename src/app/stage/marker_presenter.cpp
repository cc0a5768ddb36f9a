/*
 * Copies each marker's match state into its drawn body once per frame, and shows where the marker
 * would land. Decorate builds the body as a child and the landing target as a sibling, then links
 * both to a presenter on the marker object. From then on LateUpdate reads the marker and writes
 * only to those looks, so the match rules never depend on the drawing.
 */
#include "app/stage/marker_presenter.h"

#include <algorithm>

#include "app/stage/accessory_look.h"
#include "app/stage/scene_stage.h"
#include "app/stage/stage_widgets.h"
#include "engine/game_object.h"
#include "match/board_area.h"
#include "match/board_manager.h"
#include "match/cell_com.h"
#include "match/marker_com.h"
#include "match/player.h"
#include "ui/art/art.h"
#include "ui/art/palette.h"
#include "ui/art/views.h"

namespace {

ui::art::Pose PoseOf(EntityResInfo::Pose pose) {
  switch (pose) {
    case EntityResInfo::Pose::Moving: return ui::art::Pose::Moving;
    case EntityResInfo::Pose::Victory: return ui::art::Pose::Victory;
    case EntityResInfo::Pose::Die: return ui::art::Pose::Dead;
    case EntityResInfo::Pose::Idle: break;
  }
  return ui::art::Pose::Idle;
}

ui::art::Facing FacingOf(MoveDirType dir) {
  switch (dir) {
    case MoveDirType::UP: return ui::art::Facing::Up;
    case MoveDirType::LEFT: return ui::art::Facing::Left;
    case MoveDirType::RIGHT: return ui::art::Facing::Right;
    default: return ui::art::Facing::Down;
  }
}

}  // namespace

void MarkerPresenter::Decorate(eng::GameObject& markerObject, MarkerCom& marker, float cellSize) {
  eng::Handle<eng::GameObject> bodyObj = eng::GameObject::Create("Body", &markerObject);
  auto* body = bodyObj->AddComponent<ui::art::MarkerBody>();
  body->height = cellSize * 1.25f;
  // The character stands with its feet a little below the cell's centre.
  bodyObj->localPosition = {0.0f, cellSize * 0.32f};
  auto* presenter = markerObject.AddComponent<MarkerPresenter>();
  presenter->marker = eng::HandleOf(&marker);
  presenter->body = eng::HandleOf(body);
  // The landing target lives beside the markers (same frame as the cells), drawn over them so a
  // marker standing on the target cell does not hide it.
  eng::Handle<eng::GameObject> landingObj = eng::GameObject::Create("Landing", markerObject.parent());
  landingObj->depth = 500;
  auto* landing = landingObj->AddComponent<stage::LandingMark>();
  // The target has a least size so it stays readable on small boards: a cell of 20 would give 24
  // and gets 34, a cell of 40 gets 48.
  const float side = std::max(cellSize * 1.2f, 34.0f);
  landing->size = {side, side};
  landingObj->SetActive(false);
  presenter->landing = eng::HandleOf(landing);
  // Run once at once, after all three handles are set, so the marker has its proper look before
  // its first regular update.
  presenter->LateUpdate();
}

// The target is not a child of the marker, so it would outlive it unless destroyed here.
void MarkerPresenter::OnDestroy() {
  if (stage::LandingMark* l = landing.Get()) eng::GameObject::Destroy(l->gameObject());
}

// A moving marker points at the end of its move, unless it was captured or is on its way home. A
// standing one gets a target only while it is offered for choice and its owner may move: the
// area's start cell if it can start, else the cell the board works out from its present one. Null
// hides the target.
const CellCom* MarkerPresenter::LandingCell(const MarkerCom& m) {
  if (m.isMoving()) return m._isDie || m._backHome ? nullptr : m.moveEndCell.Get();
  if (m.clipName != MarkerCom::kClipChoose || !m.ownPlayer || !match::PlayerOf(m.ownPlayer)->isMovable()) return nullptr;
  const BoardManager* board = Scene_Stage::CurrentBoard();
  if (!board) return nullptr;
  if (m.isStartable()) {
    const BoardArea* area = board->Area(m.ownPlayer->ownArea);
    return area ? area->startCell.Get() : nullptr;
  }
  return m.isMovable() ? board->GetMoveOnCell(m.onCell.Get(), m.OwnArea()) : nullptr;
}

void MarkerPresenter::LateUpdate() {
  MarkerCom* m = marker.Get();
  ui::art::MarkerBody* b = body.Get();
  if (!m || !b) return;
  b->look.body = ui::art::SeatColor(m->m_bodyData.colorIndex);
  b->look.pose = PoseOf(m->m_bodyData.pose);
  b->look.facing = FacingOf(m->m_bodyData.facing);
  b->look.number = m->markerIndex;
  b->look.emblem = ui::art::EmblemOfColor(m->m_bodyData.colorIndex);
  // The accessory look is looked up again only when the equipment changes, not every frame.
  if (m->m_bodyData.equip != m_shownEquip) {
    m_shownEquip = m->m_bodyData.equip;
    b->look.wear = AccessoryLook::Of(m_shownEquip);
  }
  b->look.selectable = m->clipName == MarkerCom::kClipChoose;
  if (stage::LandingMark* l = landing.Get()) {
    const CellCom* cell = LandingCell(*m);
    l->gameObject()->SetActive(cell != nullptr);
    if (cell) {
      l->gameObject()->localPosition = cell->position();
      l->seatColor = b->look.body;
      l->emblem = static_cast<int>(b->look.emblem);
      l->number = m->markerIndex;
    }
  }
  // A hop clip restarts the hop clock: draw one arc per hop (the way home slides, without a clip).
  const bool hopClip = m->clipName == MarkerCom::kClipJump || m->clipName == MarkerCom::kClipCapture;
  // A clock lower than last frame's means a new hop: with aniTime 0.3, going from 0.25 to 0.05
  // starts an arc lasting the remaining 0.25 s. The half-way limit stops a second arc from
  // starting at 0.2, when the body has already landed but the clip still runs.
  if (m->isMoving() && hopClip && m->aniTime > 0.0f && (m->time < m_lastClock || !b->hopping()) &&
      m->time < m->aniTime * 0.5f)
    b->StartHop(m->aniTime - m->time, m->clipName == MarkerCom::kClipCapture ? 1.0f : 0.6f);
  // Stored on every frame, hopping or not, so the next comparison is with the frame just before.
  m_lastClock = m->time;
}
