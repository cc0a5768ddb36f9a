/*
 * Replays the server's announcements on a private Match, so the rules that run a match also judge
 * what the server says. Start or Rebuild creates the copy; TurnReady, DiceResult, MarkerMove and
 * GiveUp must then arrive in the server's order, since each is judged against the position the
 * earlier ones left. In these four a disagreement clears both following flags, so later calls
 * return nullptr until the next Start or Rebuild. CheckOffer and Over only report and leave the
 * copy following.
 */
#include "match/rules/online_mirror.h"

#include <array>

#include "match/rules/board_rules.h"
#include "match/rules/seat_rules.h"

namespace rules {

namespace {

// The ids only tell the seats apart. playerCount must not exceed 4, the length of the array the
// span reads; both callers check this first.
MatchSetup OnlineSetup(int playerCount) {
  std::array<int, 4> ids{1, 2, 3, 4};
  MatchSetup setup;
  setup.type = GameType::Online;
  setup.playerCount = playerCount;
  setup.seats = PlanSeats(GameType::Online, playerCount,
                          std::span<const int>(ids.data(), static_cast<std::size_t>(playerCount)), -1, 0);
  return setup;
}

bool ValidMarker(int seat, int marker) { return seat >= 0 && seat < kMaxSeats && marker >= 0 && marker < 4; }

}  // namespace

int OnlineMirror::ServerCellOf(const Match& match, int seat, int marker) {
  const CellInfo& c = match.board().cell(match.MarkerCell(seat, marker));
  return c.index == 0 ? 0 : ServerCellIndex(c.area, c.index);
}

// The reset comes before the range check, so a refused count leaves no match and following() is
// false.
void OnlineMirror::Start(int playerCount) {
  Reset();
  if (playerCount < 2 || playerCount > 4) return;
  m_match = std::make_unique<Match>(Board::ForAreaCount(4));
  m_match->Start(OnlineSetup(playerCount));
  m_exact = true;
}

void OnlineMirror::Rebuild(int playerCount, std::span<const ServerMarkerPlace> markers, std::span<const int> finished,
                           int turnSeat) {
  Reset();
  if (playerCount < 2 || playerCount > 4) return;
  const Board& board = Board::ForAreaCount(4);
  StartPosition start;
  for (const ServerMarkerPlace& m : markers) {
    const int seat = ZoneOfServerMarker(m.serverMarker) - 1;
    const int k = MarkerIndexOfServerMarker(m.serverMarker) - 1;
    if (!ValidMarker(seat, k)) continue;
    MarkerPos& pos = start.seats[static_cast<std::size_t>(seat)].markers[static_cast<std::size_t>(k)];
    // Skipping keeps the default step of -1, which means at home.
    if (IsServerHomeCell(m.serverCell)) continue;  // at home (or captured: the board does not say)
    const CellId cell = board.CellAt(ZoneOfServerCell(m.serverCell), CellIndexOfServerCell(m.serverCell));
    const int step = board.IsValid(cell) ? board.StepOf(seat + 1, cell) : -1;
    if (step < 0) continue;
    pos.step = static_cast<int16_t>(step);
    pos.goal = step == board.pathLength();
  }
  for (const int seat : finished) {
    // Any rank above 0 marks the seat as finished; the 1 is not its real place.
    if (seat >= 0 && seat < kMaxSeats) start.seats[static_cast<std::size_t>(seat)].rank = 1;
  }
  start.firstTurn = turnSeat;
  m_match = std::make_unique<Match>(board);
  // pendingDie and sixes keep their zero defaults, so the copy resumes with the seat on turn about
  // to roll.
  m_match->Start(OnlineSetup(playerCount), nullptr, &start);
  m_rebuilt = true;
}

void OnlineMirror::Reset() {
  m_match.reset();
  Unfollow();
}

const char* OnlineMirror::TurnReady(int seat) {
  if (!following()) return nullptr;
  if (m_match->phase() != Phase::Roll || m_match->turn() != seat) {
    Unfollow();
    return "a turn for a seat the rules do not give it to";
  }
  return nullptr;
}

const char* OnlineMirror::DiceResult(int seat, int eye) {
  if (!following()) return nullptr;
  if (m_match->turn() != seat || m_match->Apply(Action::Roll(seat, eye)) != Verdict::Ok) {
    Unfollow();
    return "die result for a seat not on turn by the rules";
  }
  return nullptr;
}

const char* OnlineMirror::MarkerMove(int serverMarker, int serverCellTo) {
  if (!following()) return nullptr;
  const int seat = ZoneOfServerMarker(serverMarker) - 1;
  const int k = MarkerIndexOfServerMarker(serverMarker) - 1;
  // Outside the choose phase nothing is applied, and only the marker's position is compared below.
  if (m_match->phase() == Phase::Choose && m_match->Apply(Action::Choose(seat, k)) != Verdict::Ok) {
    Unfollow();
    return "a move the rules do not allow";
  }
  // Compared after the choice is applied, so the copy already shows where the move ended. A marker
  // in the goal is exempt.
  if (ValidMarker(seat, k) && serverCellTo != ServerCellOf(*m_match, seat, k) && !m_match->Marker(seat, k).goal) {
    Unfollow();
    return "a move ends elsewhere than the rules say";
  }
  return nullptr;
}

const char* OnlineMirror::GiveUp(int seat) {
  if (!following()) return nullptr;
  if (seat < 0 || m_match->Apply(Action::GiveUp(seat)) != Verdict::Ok) {
    Unfollow();
    return "a give-up the rules do not allow";
  }
  return nullptr;
}

const char* OnlineMirror::CheckOffer(std::span<const ServerMarkerOffer> offer) const {
  if (!following() || m_match->phase() != Phase::Choose) return nullptr;
  const int seat = m_match->turn();
  const char* differs = nullptr;
  for (const ServerMarkerOffer& info : offer) {
    const int k = MarkerIndexOfServerMarker(info.serverMarker) - 1;
    const bool legal = k >= 0 && k < 4 && m_match->Legal(Action::Choose(seat, k)) == Verdict::Ok;
    if (legal != info.enabled) return "offered markers differ from the rules";
    // A differing position is only remembered, because a later entry with the wrong enabled flag
    // takes precedence.
    if (k >= 0 && k < 4 && info.serverCell != ServerCellOf(*m_match, seat, k)) differs = "marker position differs";
  }
  return differs;
}

const char* OnlineMirror::Over() const {
  // A rebuilt copy may count captured markers as still waiting at home and so end later than the
  // server; only an exact one is asked.
  return exact() && !m_match->over() ? "the server ended a match the rules have not ended" : nullptr;
}

const MarkerOption* OnlineMirror::Option(int seat, int marker) const {
  if (!following() || !ValidMarker(seat, marker) || m_match->phase() != Phase::Choose || m_match->turn() != seat)
    return nullptr;
  return &m_match->moves().options[static_cast<std::size_t>(marker)];
}

std::optional<bool> OnlineMirror::Movable(int seat, int marker) const {
  const MarkerOption* o = Option(seat, marker);
  if (!o) return std::nullopt;
  // The step test matters on a six: a marker at home then also has a destination and a stop, but
  // it is startable, not movable.
  return o->playable && m_match->Marker(seat, marker).step >= 0 && o->destination != kNoCell && o->stop.allowed;
}

std::optional<bool> OnlineMirror::Startable(int seat, int marker) const {
  const MarkerOption* o = Option(seat, marker);
  if (!o) return std::nullopt;
  return o->startable;
}

std::optional<int> OnlineMirror::ChoosableCount(int seat) const {
  // Marker 0 serves only to test that this seat is choosing; the count through Legal covers all
  // four.
  if (!Option(seat, 0)) return std::nullopt;
  int n = 0;
  for (int k = 0; k < 4; ++k) n += m_match->Legal(Action::Choose(seat, k)) == Verdict::Ok ? 1 : 0;
  return n;
}

}  // namespace rules
