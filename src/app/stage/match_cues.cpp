/*
 * Turns match events into short banner texts. The handlers keep a little state about the current
 * roll and turn, hand a cue to Push where one is due, and forward the event to the sink that was
 * installed before. Push queues the cue, ShowNext puts it on the labels, and Update counts its
 * time down and moves on. A roll that moves nothing is inferred: OnRoll stores the seat, and
 * CloseRoll reports it if the next roll, turn or extra roll arrives while it is still stored.
 */
#include "app/stage/match_cues.h"

#include "data/localize_manager.h"
#include "engine/object_util.h"
#include "engine/time.h"
#include "match/ingame_manager.h"
#include "match/player.h"
#include "match/player_controller.h"
#include "ui/label.h"
#include "util/string_util.h"

namespace {

std::string Text(const char* key) {
  const LocalizeManager* texts = LocalizeManager::Get();
  return texts ? texts->GetTXT(key) : std::string();
}

constexpr std::size_t kMaxWaiting = 2;
constexpr std::size_t kMaxHistory = 64;

}  // namespace

void MatchCues::Attach(IngameManager& match) {
  // Attaching twice would save this object as its own next listener, and forwarding an event would
  // then recurse without end.
  if (m_attached) return;
  m_match = eng::HandleOf(&match);
  m_next = match.eventSink;
  match.eventSink = this;
  m_attached = true;
}

void MatchCues::Detach() {
  if (!m_attached) return;
  m_attached = false;
  // The old sink goes back only while this object is still the installed one, so a listener set
  // later is not overwritten.
  if (IngameManager* match = m_match.Get(); match && match->eventSink == this) match->eventSink = m_next;
  m_next = nullptr;
}

void MatchCues::OnDestroy() { Detach(); }

std::string MatchCues::SeatName(int seat) const {
  const IngameManager* match = m_match.Get();
  const Player* p = match && match->playerController ? match->playerController->SeatAt(seat) : nullptr;
  return p ? p->name : std::string();
}

bool MatchCues::PersonAt(int seat) const {
  const IngameManager* match = m_match.Get();
  const Player* p = match && match->playerController ? match->playerController->SeatAt(seat) : nullptr;
  return p && !p->isEmpty() && !p->isAI;
}

// The history takes the cue even if it is later dropped from the queue unseen. With one cue on the
// banner and two waiting, a new one pushes out the older of the two.
void MatchCues::Push(Cue cue) {
  m_history.push_back(cue);
  if (m_history.size() > kMaxHistory) m_history.pop_front();
  // A cue that would wait behind too many others is old news by the time it shows: the oldest waiting
  // one makes room.
  m_waiting.push_back(std::move(cue));
  while (m_waiting.size() > kMaxWaiting) m_waiting.pop_front();
  if (m_shownLeft <= 0.0f) ShowNext();
}

void MatchCues::ShowNext() {
  if (m_waiting.empty()) {
    m_shownLeft = 0.0f;
    Util::SetActiveObject(banner.Get(), false);
    return;
  }
  m_current = std::move(m_waiting.front());
  m_waiting.pop_front();
  m_shownLeft = showSeconds;
  if (ui::Label* l = titleLabel.Get()) l->SetText(m_current.title);
  if (ui::Label* l = detailLabel.Get()) {
    l->SetText(m_current.detail);
    Util::SetActiveObject(l->gameObject(), !m_current.detail.empty());
  }
  Util::SetActiveObject(banner.Get(), true);
}

// With the default times a cue ends after 1.2 s, or once 0.8 s have passed if another one waits.
void MatchCues::Update() {
  if (m_shownLeft <= 0.0f) return;
  m_shownLeft -= eng::Time::deltaTime();
  // With another cue waiting, this one makes way sooner.
  if (!m_waiting.empty() && m_shownLeft > 0.0f && showSeconds - m_shownLeft >= queuedSeconds) m_shownLeft = 0.0f;
  if (m_shownLeft <= 0.0f) ShowNext();
}

void MatchCues::CloseRoll() {
  if (m_rollSeat < 0) return;
  const int seat = m_rollSeat;
  // Cleared before the push so that the next event does not report the same roll again.
  m_rollSeat = -1;
  Push({Text("Match_NoMove"), StringUtil::Format(Text("Match_NoMoveDetail"), SeatName(seat), m_rollValue)});
}

// --- events -------------------------------------------------------------------------------------------

void MatchCues::OnMatchStart(GameType type, int playerCount, int areaCount, std::span<const rules::SeatInfo> seats) {
  m_type = type;
  m_lastTurnSeat = -1;
  m_rollSeat = -1;
  m_extraPending = false;
  if (m_next) m_next->OnMatchStart(type, playerCount, areaCount, seats);
}

void MatchCues::OnTurn(int seat) {
  CloseRoll();
  const bool again = seat == m_lastTurnSeat && m_extraPending;
  // The flag covers a single turn event, whichever seat that turn goes to.
  m_extraPending = false;
  m_lastTurnSeat = seat;
  // The extra roll has said so already; a computer's turn needs no call.
  if (!again && PersonAt(seat)) {
    Push({Text("Match_YourTurn"), m_type == GameType::Local ? SeatName(seat) : std::string()});
  }
  if (m_next) m_next->OnTurn(seat);
}

void MatchCues::OnRoll(int seat, int value, int weight, bool allHome) {
  CloseRoll();
  m_rollSeat = seat;
  m_rollValue = value;
  if (m_next) m_next->OnRoll(seat, value, weight, allHome);
}

void MatchCues::OnForfeit(int seat) {
  // Cleared without CloseRoll: the forfeit cue already explains this roll, and a "no move" cue
  // beside it would mislead.
  m_rollSeat = -1;
  Push({Text("Match_ThirdSix"), SeatName(seat)});
  if (m_next) m_next->OnForfeit(seat);
}

void MatchCues::OnMove(rules::MarkerRef marker, rules::CellRef from, rules::CellRef to, rules::MarkerRef captured) {
  m_rollSeat = -1;
  if (m_next) m_next->OnMove(marker, from, to, captured);
}

void MatchCues::OnGoal(rules::MarkerRef marker, int goalScore) {
  if (m_next) m_next->OnGoal(marker, goalScore);
}

void MatchCues::OnHome(rules::MarkerRef marker) {
  if (m_next) m_next->OnHome(marker);
}

void MatchCues::OnExtraRoll(int seat, rules::ExtraRollReason reason) {
  // A roll still open here moved nothing, so its cue is queued ahead of the one for the extra
  // roll.
  CloseRoll();
  m_extraPending = true;
  const char* why = reason == rules::ExtraRollReason::Six       ? "Match_ExtraRollSix"
                    : reason == rules::ExtraRollReason::Capture ? "Match_ExtraRollCapture"
                                                                : "Match_ExtraRollGoal";
  Push({Text("Match_ExtraRoll"), StringUtil::Format(Text(why), SeatName(seat))});
  if (m_next) m_next->OnExtraRoll(seat, reason);
}

void MatchCues::OnFinish(int seat, int rank, int score) {
  if (m_next) m_next->OnFinish(seat, rank, score);
}

void MatchCues::OnMatchEnd(std::span<const int> ranks, std::span<const int> scores, int rolls) {
  // A roll still open when the match ends is dropped without a cue.
  m_rollSeat = -1;
  if (m_next) m_next->OnMatchEnd(ranks, scores, rolls);
}
