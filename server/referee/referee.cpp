/*
 * Referees one online match on the server: it owns the rules state, the die, the current phase and
 * one deadline, and reacts to player messages and timer calls that pass in the time. A turn goes
 * from awaiting a roll, through a marker choice if one is needed, to awaiting the devices' echo of
 * the turn's check code, and then to the next turn or the end. Accepted actions are applied to the
 * rules, whose events are collected and then translated into packets in order. Start has to come
 * before play; Restore calls it itself and then replays recorded steps through the same code with
 * sending and recording muted. Players are addressed by an order from 1, which is mapped to a seat
 * in the rules.
 */
#include "referee/referee.h"

#include <sodium.h>

#include <algorithm>
#include <cmath>

#include "match/rules/board_rules.h"
#include "match/rules/seat_rules.h"
#include "net/wire/dice_gauge.h"

namespace server {

namespace {

constexpr uint8_t kGiveUpTimeOut = 1;  // the wait points ran out
constexpr uint8_t kGiveUpLeft = 2;     // the player left the match

// Rounds up and then limits to one byte, so 9.2 becomes 10, 300 becomes 255 and a negative time
// becomes 0.
uint8_t Seconds(double s) { return static_cast<uint8_t>(std::clamp(std::ceil(s), 0.0, 255.0)); }

}  // namespace

// What the rules reported during one action, kept in order (and written to the match log as it comes).
class Referee::Collector final : public rules::MatchEventSink {
 public:
  // Only events the referee reacts to have a kind. The match start, forfeits, goals, homes, extra
  // rolls and time-outs are passed to the log and not queued.
  enum class Kind : uint8_t { Roll, Move, Finish, GiveUp, Turn, End };
  // One flat record serves all kinds, and each kind fills only its own fields. The End event keeps
  // seat at -1, as it concerns the whole match.
  struct Event {
    Kind kind;
    int seat = -1;
    int value = 0;  // roll: the face; finish: the rank
    int score = 0;
    rules::MarkerRef marker{};
    rules::CellRef from{};
    rules::CellRef to{};
    rules::MarkerRef captured{};
    std::array<int, rules::kMaxSeats> ranks{};
    std::array<int, rules::kMaxSeats> scores{};
  };

  explicit Collector(rules::MatchEventSink* log) : m_log(log) {}
  std::vector<Event> events;

  void OnMatchStart(GameType t, int p, int a, std::span<const rules::SeatInfo> s) override {
    if (m_log) m_log->OnMatchStart(t, p, a, s);
  }
  void OnTurn(int seat) override {
    if (m_log) m_log->OnTurn(seat);
    events.push_back({Kind::Turn, seat});
  }
  void OnRoll(int seat, int value, int weight, bool allHome) override {
    if (m_log) m_log->OnRoll(seat, value, weight, allHome);
    Event e{Kind::Roll, seat};
    e.value = value;
    events.push_back(e);
  }
  void OnForfeit(int seat) override {
    if (m_log) m_log->OnForfeit(seat);
  }
  void OnMove(rules::MarkerRef m, rules::CellRef from, rules::CellRef to, rules::MarkerRef captured) override {
    if (m_log) m_log->OnMove(m, from, to, captured);
    Event e{Kind::Move, m.seat};
    e.marker = m;
    e.from = from;
    e.to = to;
    e.captured = captured;
    events.push_back(e);
  }
  void OnGoal(rules::MarkerRef m, int goalScore) override {
    if (m_log) m_log->OnGoal(m, goalScore);
  }
  void OnHome(rules::MarkerRef m) override {
    if (m_log) m_log->OnHome(m);
  }
  void OnExtraRoll(int seat, rules::ExtraRollReason r) override {
    if (m_log) m_log->OnExtraRoll(seat, r);
  }
  void OnFinish(int seat, int rank, int score) override {
    if (m_log) m_log->OnFinish(seat, rank, score);
    Event e{Kind::Finish, seat};
    e.value = rank;
    e.score = score;
    events.push_back(e);
  }
  void OnMatchEnd(std::span<const int> ranks, std::span<const int> scores, int rolls) override {
    if (m_log) m_log->OnMatchEnd(ranks, scores, rolls);
    Event e{Kind::End};
    // Both copies stop at the array size, so a longer span cannot write past the event; entries
    // not covered stay 0.
    for (std::size_t i = 0; i < ranks.size() && i < e.ranks.size(); ++i) e.ranks[i] = ranks[i];
    for (std::size_t i = 0; i < scores.size() && i < e.scores.size(); ++i) e.scores[i] = scores[i];
    events.push_back(e);
  }
  void OnTimeOut(int seat) override {
    if (m_log) m_log->OnTimeOut(seat);
  }
  void OnGiveUp(int seat) override {
    if (m_log) m_log->OnGiveUp(seat);
    events.push_back({Kind::GiveUp, seat});
  }

 private:
  // Not owned, and null when the match is not logged; each callback tests it first.
  rules::MatchEventSink* m_log;
};

// The board has four areas whatever the player count, which ServerCell relies on when it uses an
// area number as a zone.
Referee::Referee(RefereeHost& host, const RefereeConfig& config, DieSource die)
    : m_host(host),
      m_config(config),
      m_die(die),
      m_match(rules::Board::ForAreaCount(4)),
      m_events(std::make_unique<Collector>(config.log)) {}

// Defined here because Collector is complete only in this file, and destroying the unique_ptr that
// holds it needs the complete type.
Referee::~Referee() = default;

void Referee::Start(double now) {
  // The limited count is written back to the config because Seat() and the loops over players use
  // it as their bound.
  const int n = std::clamp(m_config.playerCount, 2, 4);
  m_config.playerCount = n;
  std::array<int, 4> uids{};
  for (int i = 0; i < n; ++i) uids[static_cast<std::size_t>(i)] = m_config.uids[static_cast<std::size_t>(i)];
  rules::MatchSetup setup;
  setup.type = GameType::Online;
  setup.playerCount = n;
  setup.seats = rules::PlanSeats(GameType::Online, n, std::span<const int>(uids.data(), static_cast<std::size_t>(n)),
                                 -1, 0);
  // Orders follow the seat list: the records sit at seats 0..3, or 0 and 2 with two players.
  const rules::RecordLayout layout = rules::LayoutRecords(n, false);
  // The layout gives the record for each seat, negative for an empty seat, while m_seats is
  // indexed by record. With two players, record 1 sits at seat 2, so m_seats[1] gets seat 2 and
  // zone 3, and player order 2 maps to seat 2 rather than seat 1.
  for (int s = 0; s < layout.count; ++s) {
    const int record = layout.record[static_cast<std::size_t>(s)];
    if (record < 0) continue;
    SeatState& st = m_seats[static_cast<std::size_t>(record)];
    st.seat = s;
    st.zone = static_cast<uint8_t>(s + 1);
    st.waitPoints = m_config.waitPoints;
  }
  m_events->events.clear();
  m_match.Start(setup, m_events.get());
  m_events->events.clear();  // the first turn is announced when every device has loaded
  m_phase = Phase::Loading;
  // A device that never reports loading cannot hold up the match: OnTimer starts the first turn
  // when this deadline passes.
  m_deadline = now + m_config.loadSeconds;
}

// Rebuilds the state by playing the steps again from the start, so the referee must have been
// given the same die seed as before. It fails at the first step that does not fit the state
// reached, or when steps remain after the match is over, and the referee is then left at that
// point, partly replayed.
bool Referee::Restore(std::span<const RefereeStep> steps, double now) {
  Start(now);
  // Mutes Send, Record and the host's Over call. The host's Finished is still called while
  // replaying.
  m_replaying = true;
  BeginTurn(now);
  bool ok = true;
  // Replay does not stall between turns: only OnLoadFin marks a device as loaded, so EndTurn finds
  // nobody to wait for and opens the next turn at once, ready for the next step.
  for (const RefereeStep& step : steps) {
    if (m_phase == Phase::Over || !Replay(step, now)) {
      ok = false;
      break;
    }
  }
  m_replaying = false;
  if (!ok) return false;
  if (m_phase == Phase::Over) return true;
  // Every device counts as away until it comes back and loads the board again.
  for (SeatState& s : m_seats) {
    s.loaded = false;
    s.awaitingNext = false;
  }
  // From here AwaitLoad also counts players who are not connected, and FirstTurn may resume in the
  // middle of a turn.
  m_restored = true;
  m_phase = Phase::Loading;
  m_deadline = now + m_config.loadSeconds;
  return true;
}

// Applies one recorded step under the same phase and turn conditions as a live one; false means
// the record and the state disagree.
bool Referee::Replay(const RefereeStep& step, double now) {
  SeatState* s = Seat(step.order);
  if (!s || s->seat < 0) return false;
  const bool onTurn = step.order == m_turnOrder;
  switch (step.kind) {
    case RefereeStep::Kind::Roll: {
      if (m_phase != Phase::AwaitRoll || !onTurn) return false;
      // A chance roll is recorded as 100 plus its face, so 104 is a chance roll of 4 and plain 4
      // an ordinary roll. Only ordinary faces are checked against the die, as a chance face was
      // named by the player.
      const bool chance = step.value > 100;
      const int face = chance ? step.value - 100 : step.value;
      if (face < 1 || face > 6) return false;
      if (!chance && m_die.Next() != face) return false;  // the die's seed does not give this face
      // SendEvents reads this flag while Act runs, so it is set just before and cleared just
      // after; left set, it would mark later rolls as chance rolls.
      m_chanceRoll = chance;
      const bool applied = Act(rules::Action::Roll(s->seat, face), false, now);
      m_chanceRoll = false;
      return applied;
    }
    case RefereeStep::Kind::Choose:
      if (m_phase != Phase::AwaitChoice || !onTurn) return false;
      return Act(rules::Action::Choose(s->seat, step.value), false, now);
    case RefereeStep::Kind::TimeOut:
      if ((m_phase != Phase::AwaitRoll && m_phase != Phase::AwaitChoice) || !onTurn) return false;
      // The step needs no face, because TimeOut draws it from the die again and gets the same one.
      TimeOut(now);
      return true;
    case RefereeStep::Kind::Leave:
      // OnLeave returns silently when giving up is not legal, so the test is made here to report
      // the mismatch.
      if (m_match.Legal(rules::Action::GiveUp(s->seat)) != rules::Verdict::Ok) return false;
      OnLeave(step.order, now);
      return true;
    case RefereeStep::Kind::Auto:
      s->autoRoll = step.value != 0;
      return true;
  }
  return false;
}

// Callers record a step before they apply it, so the host has the step before any packet about its
// result. Steps being replayed came from the record and must not be added to it twice.
void Referee::Record(RefereeStep::Kind kind, uint8_t order, int32_t value) {
  if (!m_replaying) m_host.Record({kind, order, value});
}

bool Referee::AwaitLoad(uint8_t order) const {
  // A restored match waits for every seat still playing (all devices are away after a restart);
  // otherwise only for the devices that follow the match.
  return m_host.Connected(order) || (m_restored && Playing(order));
}

void Referee::FirstTurn(double now) {
  // m_turnOrder is set first because OfferChoice takes its deadline from SetTurnDeadline, which
  // looks at that order.
  if (m_restored && m_match.phase() == rules::Phase::Choose) {
    // The die was thrown before the stop: the choice is offered again.
    m_turnOrder = OrderOfSeat(m_match.turn());
    OfferChoice(now);
    return;
  }
  BeginTurn(now);
}

// Orders run from 1 to the player count; null for anything else doubles as the check on orders
// that come with messages.
Referee::SeatState* Referee::Seat(uint8_t order) {
  if (order < 1 || order > m_config.playerCount) return nullptr;
  return &m_seats[order - 1u];
}

const Referee::SeatState* Referee::Seat(uint8_t order) const {
  if (order < 1 || order > m_config.playerCount) return nullptr;
  return &m_seats[order - 1u];
}

// Returns 0 when no player has the seat, and Seat(0) is null, so a failed lookup does not point at
// the first player.
uint8_t Referee::OrderOfSeat(int seat) const {
  for (int i = 0; i < m_config.playerCount; ++i) {
    if (m_seats[static_cast<std::size_t>(i)].seat == seat) return static_cast<uint8_t>(i + 1);
  }
  return 0;
}

int16_t Referee::ServerCell(rules::CellRef cell) const {
  // The referee's board is the four-area board with seat i in area i + 1, so a zone is its area.
  if (cell.index == 0) return 0;  // a home spot
  return static_cast<int16_t>(rules::ServerCellIndex(cell.area, cell.index));
}

int Referee::WaitPoints(uint8_t order) const {
  const SeatState* s = Seat(order);
  return s ? s->waitPoints : 0;
}

bool Referee::AutoRoll(uint8_t order) const {
  const SeatState* s = Seat(order);
  return s && s->autoRoll;
}

// A seat can be done in the rules while its final place is still open, so both flags are checked.
bool Referee::Playing(uint8_t order) const {
  const SeatState* s = Seat(order);
  return s && !s->finished && !m_match.SeatFinished(s->seat);
}

void Referee::Send(uint16_t pktId, const IXBinaryWritable& message) {
  if (m_replaying) return;
  ++m_sent;
  m_host.Broadcast(pktId, message);
}

// --- the turn ---

void Referee::BeginTurn(double now) {
  // The end of the match is noticed here and not in EndTurn, so the devices still get the exchange
  // that closes the last turn before they are told the game is over.
  if (m_match.over()) {
    m_phase = Phase::Over;
    m_deadline = kNoDeadline;
    SC_GAME_OVER over;
    over.iRoomNumber = m_config.roomNumber;
    Send(SC_GAME_OVER::kPacketId, over);
    if (!m_replaying) m_host.Over();
    return;
  }
  m_turnOrder = OrderOfSeat(m_match.turn());
  SeatState* s = Seat(m_turnOrder);
  SC_GAME_TURN_DICE_READY ready;
  ready.byPlayerOrder = m_turnOrder;
  ready.byWaitSec = Seconds(m_config.turnSeconds);
  ready.byAutoRoll = s && s->autoRoll ? 1 : 0;
  // A price of 0 goes out in other modes, where OnDiceRoll refuses chance rolls anyway.
  ready.iChancePriceGem = m_config.mode == GameMode::Popular ? m_config.chancePriceGem : 0;
  Send(SC_GAME_TURN_DICE_READY::kPacketId, ready);
  m_phase = Phase::AwaitRoll;
  SetTurnDeadline(now);
}

void Referee::SetTurnDeadline(double now) {
  // The order of the tests matters: auto-play uses its short delay even for an absent player. A
  // connected player gets grace on top of the turn time, which leaves room for the device's own
  // time-out message to arrive before the server's timer acts.
  const SeatState* s = Seat(m_turnOrder);
  if (s && s->autoRoll) {
    m_deadline = now + m_config.autoSeconds;
  } else if (!m_host.Connected(m_turnOrder)) {
    m_deadline = now + m_config.turnSeconds;
  } else {
    m_deadline = now + m_config.turnSeconds + m_config.graceSeconds;
  }
}

// Applies one action to the rules and moves the phase on. When the rules refuse it, the function
// returns false with nothing sent and the phase unchanged.
bool Referee::Act(const rules::Action& action, bool serverProc, double now) {
  m_events->events.clear();
  m_turnEnded = false;
  // Kept from before the action because the follow-up depends on what the referee was waiting for.
  // SendEvents sets m_turnEnded again if the rules reported a new turn or the end of the match.
  const Phase before = m_phase;
  if (m_match.Apply(action, m_events.get()) != rules::Verdict::Ok) return false;
  SendEvents(serverProc);
  if (before != Phase::AwaitRoll && before != Phase::AwaitChoice) {
    // A give-up between turns: the turn exchange in progress goes on.
    return true;
  }
  if (m_turnEnded) {
    EndTurn(now);
  } else if (m_match.phase() == rules::Phase::Choose && before == Phase::AwaitRoll) {
    OfferChoice(now);
  }
  return true;
}

// Works through the events in the order the rules reported them, so devices can play them one
// after another. It also updates the die's record and the turn flags, which is why it has to run
// during a replay, when Send itself does nothing.
void Referee::SendEvents(bool serverProc) {
  for (const Collector::Event& e : m_events->events) {
    switch (e.kind) {
      case Collector::Kind::Roll: {
        SC_GAME_DICE_RESULT m;
        m.byPlayerOrder = OrderOfSeat(e.seat);
        m.byDiceEye = static_cast<uint8_t>(e.value);
        m.isServerProc = serverProc ? 1 : 0;
        // Each roll the rules report is recorded here, whether it came from a player, a time-out,
        // auto-play or a replay. The die derives a face from its position in the match, so leaving
        // one out would shift the rolls that follow.
        m_die.Record(m.byPlayerOrder, e.value, m_chanceRoll);
        Send(SC_GAME_DICE_RESULT::kPacketId, m);
        break;
      }
      case Collector::Kind::Move: {
        SC_GAME_MARKER_MOVE m;
        m.byMarkerIndex = static_cast<uint8_t>(rules::ServerMarkerIndex(e.marker.seat + 1, e.marker.marker));
        m.sMapPosStart = ServerCell(e.from);
        m.sMapPosMove = ServerCell(e.to);
        // A negative seat means nothing was captured. A captured marker goes back to position 0,
        // the value ServerCell gives for a home spot.
        if (e.captured.seat >= 0) {
          CATCH_MARKER_INFO c;
          c.byMarkerIndex = static_cast<uint8_t>(rules::ServerMarkerIndex(e.captured.seat + 1, e.captured.marker));
          c.byteMapPosReturn = 0;
          m.lstCatchMarkers.push_back(c);
        }
        m.isServerProc = serverProc ? 1 : 0;
        Send(SC_GAME_MARKER_MOVE::kPacketId, m);
        break;
      }
      case Collector::Kind::GiveUp: {
        SC_GAME_PLAYER_GIVEUP m;
        m.byPlayerOrder = OrderOfSeat(e.seat);
        const SeatState* s = Seat(m.byPlayerOrder);
        // TimeOut takes the last wait point before it makes the seat give up, so zero points here
        // tells that case from a player leaving.
        m.byGiveUpType = s && s->waitPoints <= 0 ? kGiveUpTimeOut : kGiveUpLeft;
        Send(SC_GAME_PLAYER_GIVEUP::kPacketId, m);
        break;
      }
      case Collector::Kind::Finish:
        // The rank at finishing is the local badge; online the seat is told its final place once
        // that can no longer change.
        if (SeatState* s = Seat(OrderOfSeat(e.seat)); s && s->leftAt == 0) s->leftAt = ++m_leftCount;
        break;
      case Collector::Kind::Turn:
        // Only noted for now: Act looks at the flag after all events have been sent, so the turn
        // does not close before its own roll and moves are out.
        m_turnEnded = true;
        break;
      case Collector::Kind::End:
        m_turnEnded = true;
        m_matchEnded = true;
        break;
    }
  }
  m_events->events.clear();
  TellSettledPlaces();
}

// Works out which final places can no longer change and announces those not yet told. It runs
// after each batch of events, since any score change or departure may settle a place.
void Referee::TellSettledPlaces() {
  std::array<SeatStanding, 4> seats{};
  for (int i = 0; i < m_config.playerCount; ++i) {
    const SeatState& s = m_seats[static_cast<std::size_t>(i)];
    SeatStanding& st = seats[static_cast<std::size_t>(i)];
    st.seated = s.seat >= 0;
    if (!st.seated) continue;
    st.done = m_match.SeatFinished(s.seat);
    st.gaveUp = m_match.SeatGaveUp(s.seat);
    st.score = m_match.SeatScore(s.seat);
    // A seat that is done cannot gain any more, so its best score is the one it has; for the
    // others the highest score still within reach counts.
    st.bestScore = st.done ? st.score : BestReachableScore(m_match, s.seat);
    st.leftAt = s.leftAt;
  }
  const auto places =
      SettledPlaces(std::span<const SeatStanding>(seats.data(), static_cast<std::size_t>(m_config.playerCount)),
                    m_matchEnded || m_match.over());
  // Going by place first announces the better place first when several settle together.
  for (int place = 1; place <= m_config.playerCount; ++place) {
    for (int i = 0; i < m_config.playerCount; ++i) {
      const SeatState& s = m_seats[static_cast<std::size_t>(i)];
      if (places[static_cast<std::size_t>(i)] == place && !s.finished) {
        FinishOrder(static_cast<uint8_t>(i + 1), place, m_match.SeatScore(s.seat));
      }
    }
  }
}

void Referee::FinishOrder(uint8_t order, int rank, int score) {
  SeatState* s = Seat(order);
  if (!s || s->finished) return;
  // Set before the host is called, so that a place is reported and sent only once per seat.
  s->finished = true;
  SC_GAME_PLAYER_FINISH m;
  m.byPlayerOrder = order;
  m.byRankOrder = static_cast<uint8_t>(std::clamp(rank, 0, 255));
  m.iScore = score;
  m_host.Finished(order, rank, score, m);
  // A finish not stored yet is told by the host once it is.
  if (m_replaying || m_host.FinishStored(order)) Send(SC_GAME_PLAYER_FINISH::kPacketId, m);
}

void Referee::OfferChoice(double now) {
  const int seat = m_match.turn();
  const uint8_t order = OrderOfSeat(seat);
  const SeatState* s = Seat(order);
  SC_GAME_SELECT_MARKER m;
  m.byPlayerOrder = order;
  m.byWaitSec = Seconds(m_config.turnSeconds);
  // All four markers are listed, with those the rules would refuse marked as not selectable. The
  // rules count markers from 0 and the packets from 1, hence k in one place and k + 1 in the
  // other.
  for (int k = 0; k < 4; ++k) {
    MARKER_INFO info;
    info.byMarkerIndex = static_cast<uint8_t>(rules::ServerMarkerIndex(s->zone, k + 1));
    const rules::CellId cell = m_match.MarkerCell(seat, k);
    const rules::CellInfo& c = m_match.board().cell(cell);
    info.sMapPos = ServerCell({c.area, c.index});
    info.enableSelect = m_match.Legal(rules::Action::Choose(seat, k)) == rules::Verdict::Ok ? 1 : 0;
    m.lstMarkers.push_back(info);
  }
  Send(SC_GAME_SELECT_MARKER::kPacketId, m);
  m_phase = Phase::AwaitChoice;
  SetTurnDeadline(now);
}

void Referee::EndTurn(double now) {
  // Keeps recent codes in a ring in which the newest overwrites the oldest, so OnTurnNext can
  // recognise a late echo. A code of 0 means no turn has ended yet and is not stored.
  if (m_checkCode != 0) m_oldCodes[m_oldCodeNext++ % m_oldCodes.size()] = m_checkCode;
  // Draws until the code is neither 0 nor among the remembered ones; otherwise an echo of an
  // earlier turn could pass for an answer to this one. The mask keeps the value non-negative.
  do {
    m_checkCode = static_cast<int32_t>(randombytes_random() & 0x7fffffff);
  } while (m_checkCode == 0 || std::find(m_oldCodes.begin(), m_oldCodes.end(), m_checkCode) != m_oldCodes.end());
  SC_GAME_TURN_FINISH m;
  m.byPlayerOrder = m_turnOrder;
  m.iCheckCode = m_checkCode;
  Send(SC_GAME_TURN_FINISH::kPacketId, m);
  bool anyone = false;
  for (int i = 0; i < m_config.playerCount; ++i) {
    SeatState& s = m_seats[static_cast<std::size_t>(i)];
    // A device that is away or still loading is not waited for, since it has not followed this
    // turn.
    s.awaitingNext = s.loaded && m_host.Connected(static_cast<uint8_t>(i + 1));
    anyone = anyone || s.awaitingNext;
  }
  m_phase = Phase::AwaitTurnNext;
  m_deadline = now + m_config.turnNextSeconds;
  // Has to come last: it leads to BeginTurn, whose phase and deadline would be overwritten by the
  // two lines above if they ran later.
  if (!anyone) AfterTurnNext(now);
}

void Referee::AfterTurnNext(double now) {
  for (SeatState& s : m_seats) s.awaitingNext = false;
  BeginTurn(now);
}

// Costs the player one wait point and then plays for the seat. Starting with 3 points, the first
// two time-outs are played by the server and the third makes the seat give up.
void Referee::TimeOut(double now) {
  SeatState* s = Seat(m_turnOrder);
  if (!s) return;
  s->waitPoints = std::max(0, s->waitPoints - 1);
  SC_GAME_WAIT_POINT_DEC dec;
  dec.byPlayerOrder = m_turnOrder;
  dec.byRemainPoint = static_cast<uint8_t>(s->waitPoints);
  Send(SC_GAME_WAIT_POINT_DEC::kPacketId, dec);
  if (s->waitPoints == 0) {
    Act(rules::Action::GiveUp(s->seat), true, now);
    return;
  }
  const int seat = s->seat;
  // Before the roll the rules need a face, so one is drawn from the die as for an ordinary roll;
  // once the die is thrown, only the marker remains to be chosen and no face is passed.
  if (m_phase == Phase::AwaitRoll) {
    Act(rules::Action::TimeOut(seat, m_die.Next()), true, now);
  } else {
    Act(rules::Action::TimeOut(seat), true, now);
  }
}

void Referee::ServerPlays(double now) {
  // Auto-play: the server acts for the seat at once, as the computer player would.
  const SeatState* s = Seat(m_turnOrder);
  if (!s) return;
  if (m_phase == Phase::AwaitRoll) {
    const int face = m_die.Next();
    // Stored as an ordinary roll, and the marker below as an ordinary choice, so a replay repeats
    // them without running auto-play. No wait point is taken.
    Record(RefereeStep::Kind::Roll, m_turnOrder, face);
    Act(rules::Action::Roll(s->seat, face), true, now);
  } else {
    const int marker = m_match.ComputerChoice();
    Record(RefereeStep::Kind::Choose, m_turnOrder, marker);
    Act(rules::Action::Choose(s->seat, marker), true, now);
  }
}

void Referee::OnTimer(double now) {
  if (now < m_deadline) return;
  // Cleared before the handlers run, because they set the next deadline themselves and clearing it
  // afterwards would lose that.
  m_deadline = kNoDeadline;
  switch (m_phase) {
    // The loading time is up, so play starts without the devices that are still missing.
    case Phase::Loading:
      FirstTurn(now);
      break;
    case Phase::AwaitRoll:
    case Phase::AwaitChoice: {
      const SeatState* s = Seat(m_turnOrder);
      if (s && s->autoRoll) {
        ServerPlays(now);
      } else {
        Record(RefereeStep::Kind::TimeOut, m_turnOrder);
        TimeOut(now);
      }
      break;
    }
    // Devices that have not echoed the code are no longer waited for.
    case Phase::AwaitTurnNext:
      AfterTurnNext(now);
      break;
    case Phase::Over:
      break;
  }
}

// --- the players' messages ---

bool Referee::OnLoadFin(uint8_t order, double now) {
  SeatState* s = Seat(order);
  if (!s) return false;
  // Until play has started, a second report from the same device is refused.
  if (s->loaded) return m_phase != Phase::Loading;  // a rejoined device loads again
  s->loaded = true;
  // A device that loads late joins the running match: from the next EndTurn on, its echo is waited
  // for too.
  if (m_phase != Phase::Loading) return true;
  // The first turn starts with the last awaited device; while another one is still missing, this
  // report is only noted.
  for (int i = 0; i < m_config.playerCount; ++i) {
    const SeatState& o = m_seats[static_cast<std::size_t>(i)];
    if (!o.loaded && AwaitLoad(static_cast<uint8_t>(i + 1))) return true;
  }
  m_deadline = kNoDeadline;
  FirstTurn(now);
  return true;
}

bool Referee::OnGaugeAction(uint8_t order) {
  // The device started its timer: informational, and late when the device plays its queue behind the
  // server, so never held against it.
  return Seat(order) != nullptr;
}

// True means the message was acted on or was harmlessly late; false means it was refused and the
// match state is as before.
bool Referee::OnDiceRoll(uint8_t order, uint8_t gauge, double now) {
  // A device's time-out that arrives after the server has moved on is late, not hostile.
  if (gauge == wire::dice_gauge::kTimeOut && Seat(order) && (m_phase != Phase::AwaitRoll || order != m_turnOrder)) return true;
  if (m_phase != Phase::AwaitRoll || order != m_turnOrder) return false;
  SeatState* s = Seat(order);
  if (!s) return false;
  if (gauge == wire::dice_gauge::kTimeOut) {  // the device's time ran out
    Record(RefereeStep::Kind::TimeOut, order);
    TimeOut(now);
    return true;
  }
  if (gauge == wire::dice_gauge::kRoll) {
    // The server draws the face itself; for an ordinary roll the device's message only says that
    // the player rolled.
    const int face = m_die.Next();
    Record(RefereeStep::Kind::Roll, order, face);
    Act(rules::Action::Roll(s->seat, face), false, now);
    return true;
  }
  if (wire::dice_gauge::IsChance(gauge)) {
    // A chance roll names the face, at the announced price; only POPULAR matches have it.
    if (m_config.mode != GameMode::Popular) return false;
    // Payment comes before the step is recorded and the die is thrown. If it is refused, the phase
    // is unchanged and the player can still make an ordinary roll.
    if (!m_host.PayChance(order, m_config.chancePriceGem)) return false;
    Record(RefereeStep::Kind::Roll, order, gauge);  // 101-106: a chance roll
    m_chanceRoll = true;  // the dice record marks this roll's face as asked for
    Act(rules::Action::Roll(s->seat, wire::dice_gauge::ChanceFace(gauge)), false, now);
    m_chanceRoll = false;
    return true;
  }
  return false;
}

bool Referee::OnSelectMarker(uint8_t order, uint8_t serverMarker, double now) {
  // Marker 0 is how a device reports that its time ran out. Arriving after the server has moved
  // on, it is accepted without effect.
  if (serverMarker == 0 && Seat(order) && (m_phase != Phase::AwaitChoice || order != m_turnOrder)) return true;
  if (m_phase != Phase::AwaitChoice || order != m_turnOrder) return false;
  SeatState* s = Seat(order);
  if (!s) return false;
  if (serverMarker == 0) {  // the device's time ran out
    Record(RefereeStep::Kind::TimeOut, order);
    TimeOut(now);
    return true;
  }
  const int zone = rules::ZoneOfServerMarker(serverMarker);
  const int marker = rules::MarkerIndexOfServerMarker(serverMarker);
  // The marker number carries its zone, so a player cannot pick another seat's marker. Numbers 1
  // to 4 become 0 to 3 for the rules.
  if (zone != s->zone || marker < 1 || marker > 4) return false;
  const rules::Action choose = rules::Action::Choose(s->seat, marker - 1);
  // An illegal choice takes no step and leaves the phase and deadline alone, so the player can
  // choose again in the time that remains.
  if (m_match.Legal(choose) != rules::Verdict::Ok) {
    SC_GAME_SELECT_MARKER_ERR err;
    err.eErrorCode = 1;
    Send(SC_GAME_SELECT_MARKER_ERR::kPacketId, err);
    return false;
  }
  Record(RefereeStep::Kind::Choose, order, marker - 1);
  Act(choose, false, now);
  return true;
}

bool Referee::OnTurnNext(uint8_t sender, uint8_t order, int32_t checkCode, double now) {
  // Every device echoes the turn player's order and the code of the turn that ended. The answer to an
  // earlier turn, which the server stopped waiting for, is late, not hostile.
  if (checkCode != 0 && checkCode != m_checkCode &&
      std::find(m_oldCodes.begin(), m_oldCodes.end(), checkCode) != m_oldCodes.end()) {
    return Seat(sender) != nullptr;
  }
  if (m_phase != Phase::AwaitTurnNext || order != m_turnOrder || checkCode != m_checkCode) return false;
  SeatState* s = Seat(sender);
  // Each awaited device counts once; a second echo, or one from a device that was not waited for,
  // is refused.
  if (!s || !s->awaitingNext) return false;
  s->awaitingNext = false;
  if (std::none_of(m_seats.begin(), m_seats.end(), [](const SeatState& x) { return x.awaitingNext; })) {
    AfterTurnNext(now);
  }
  return true;
}

bool Referee::OnAutoRoll(uint8_t order, bool on, double now) {
  SeatState* s = Seat(order);
  if (!s || m_phase == Phase::Over) return false;
  // Only a real change is recorded, so repeated messages with the same value do not lengthen the
  // match's record.
  if (s->autoRoll != on) Record(RefereeStep::Kind::Auto, order, on ? 1 : 0);
  s->autoRoll = on;
  if (on && order == m_turnOrder && (m_phase == Phase::AwaitRoll || m_phase == Phase::AwaitChoice)) {
    // Taking the minimum can shorten the running wait but not extend it. Switching auto-play off
    // leaves the deadline as it is.
    m_deadline = std::min(m_deadline, now + m_config.autoSeconds);
  }
  return true;
}

// Makes the seat give up if the rules still allow it. A seat that already has its final place, or
// a match that is over, is left untouched.
void Referee::OnLeave(uint8_t order, double now) {
  SeatState* s = Seat(order);
  if (!s || s->finished || m_phase == Phase::Over) return;
  if (m_match.Legal(rules::Action::GiveUp(s->seat)) != rules::Verdict::Ok) return;
  Record(RefereeStep::Kind::Leave, order);
  const bool onTurn = order == m_turnOrder && (m_phase == Phase::AwaitRoll || m_phase == Phase::AwaitChoice);
  if (onTurn) {
    Act(rules::Action::GiveUp(s->seat), true, now);
    return;
  }
  // Another player's turn may be running, so this bypasses Act, which could end that turn or offer
  // its choice again. The events are still sent, while the phase and deadline stay as they were.
  m_events->events.clear();
  m_turnEnded = false;
  m_match.Apply(rules::Action::GiveUp(s->seat), m_events.get());
  SendEvents(true);
  // If this departure ended the match, the interrupted turn is closed here. In the other phases
  // nothing is needed, as the next BeginTurn finds the match over.
  if (m_matchEnded && (m_phase == Phase::AwaitRoll || m_phase == Phase::AwaitChoice)) EndTurn(now);
}

void Referee::OnDisconnected(uint8_t order, double now) {
  SeatState* s = Seat(order);
  if (!s) return;
  if (m_phase == Phase::AwaitTurnNext && s->awaitingNext) {
    // The device's echo will not come now, so if it was the last one awaited, the next turn starts
    // at once instead of at the deadline.
    s->awaitingNext = false;
    if (std::none_of(m_seats.begin(), m_seats.end(), [](const SeatState& x) { return x.awaitingNext; })) {
      AfterTurnNext(now);
      return;
    }
  }
  if (m_phase == Phase::Loading) {
    bool waiting = false;
    for (int i = 0; i < m_config.playerCount; ++i) {
      const SeatState& o = m_seats[static_cast<std::size_t>(i)];
      // The disconnecting device is left out by its order, whatever the host still reports about
      // its connection.
      if (!o.loaded && i + 1 != order && AwaitLoad(static_cast<uint8_t>(i + 1))) waiting = true;
    }
    if (!waiting) {
      m_deadline = kNoDeadline;
      FirstTurn(now);
    }
    return;
  }
  // With a 10-second turn and 3 seconds of grace, a player who drops out 2 seconds in has the
  // deadline moved from 13 to 12; after 5 seconds it stays at 13, because the minimum never grants
  // extra time.
  if ((m_phase == Phase::AwaitRoll || m_phase == Phase::AwaitChoice) && order == m_turnOrder && !s->autoRoll) {
    // An absent player gets no grace time.
    m_deadline = std::min(m_deadline, now + m_config.turnSeconds);
  }
}

void Referee::OnRejoined(uint8_t order) {
  // Until OnLoadFin arrives again, EndTurn does not wait for this device's echo.
  if (SeatState* s = Seat(order)) s->loaded = false;
}

// --- the board for a rejoining device ---

std::vector<INGAME_USER_ZONE_INFO> Referee::Zones() const {
  std::vector<INGAME_USER_ZONE_INFO> zones;
  for (int i = 0; i < m_config.playerCount; ++i) {
    INGAME_USER_ZONE_INFO z;
    z.byPlayerOrder = static_cast<uint8_t>(i + 1);
    z.byZoneIndex = m_seats[static_cast<std::size_t>(i)].zone;
    zones.push_back(z);
  }
  return zones;
}

// A snapshot of the board for one device. Only the auto-play flag depends on forOrder; the rest is
// the same for every player.
SC_ROOM_PLAY_INFO Referee::PlayInfo(int32_t roomNumber, uint8_t forOrder) const {
  SC_ROOM_PLAY_INFO info;
  info.iRoomNumber = roomNumber;
  for (int i = 0; i < m_config.playerCount; ++i) {
    const SeatState& s = m_seats[static_cast<std::size_t>(i)];
    const uint8_t order = static_cast<uint8_t>(i + 1);
    ROOM_PLAYER_INFO p;
    p.byPlayerOrder = order;
    // Taken from the rules and not from the finished flag, so a seat that is done shows as such
    // even while its final place is still open.
    p.byPlayerState = m_match.SeatFinished(s.seat) ? 1 : 0;
    p.byTimeOverPoint = static_cast<uint8_t>(s.waitPoints);
    info.lstPlayerInfo.push_back(p);
    for (int k = 0; k < 4; ++k) {
      ROOM_MARKER_INFO m;
      m.byPlayerOrder = order;
      m.byMarkerIndex = static_cast<uint8_t>(rules::ServerMarkerIndex(s.zone, k + 1));
      const rules::CellInfo& c = m_match.board().cell(m_match.MarkerCell(s.seat, k));
      m.sMapPos = ServerCell({c.area, c.index});
      info.lstMarkerInfo.push_back(m);
    }
  }
  info.byCurTurnOrder = m_turnOrder;
  info.zoneInfoList = Zones();
  info.byGameType = static_cast<uint8_t>(GameType::Online);
  info.byAutoRoll = AutoRoll(forOrder) ? 1 : 0;
  return info;
}

}  // namespace server
