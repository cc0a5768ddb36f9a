/*
 * Turns match events into JSON text, one object per line. Each handler calls Begin, which starts
 * the line with the match number and event name, then appends its own fields, then calls End,
 * which closes the object and writes it out. The line is built in one member string that Begin
 * clears, so a handler must reach End before another event starts. Keys and names are copied
 * verbatim and must hold no character that JSON would escape.
 */
#include "match/rules/match_events.h"

#include <charconv>

namespace rules {

namespace {

void AppendInt(std::string& s, long long v) {
  // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run out
  // of room and its error code can be ignored.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  (void)ec;
  // to_chars writes no terminating zero, so the text is bounded by the returned end pointer.
  s.append(buf, end);
}

// The comma comes first, so a key may only follow a member already in the object; Begin ensures
// this for the outer one.
void AppendKey(std::string& s, const char* key) {
  s += ",\"";
  s += key;
  s += "\":";
}

// Area 2, index 5 under "from" gives ,"from":[2,5].
void AppendCell(std::string& s, const char* key, CellRef c) {
  AppendKey(s, key);
  s += '[';
  AppendInt(s, c.area);
  s += ',';
  AppendInt(s, c.index);
  s += ']';
}

void AppendInts(std::string& s, const char* key, std::span<const int> values) {
  AppendKey(s, key);
  s += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The separator precedes every value but the first, so an empty span still gives a valid [].
    if (i) s += ',';
    AppendInt(s, values[i]);
  }
  s += ']';
}

}  // namespace

const char* ToString(ExtraRollReason reason) {
  switch (reason) {
    case ExtraRollReason::Capture: return "capture";
    case ExtraRollReason::Goal: return "goal";
    case ExtraRollReason::Six: return "six";
  }
  // Reached only by a value outside the enumerators; callers append the result to a string, so it
  // must not be null.
  return "?";
}

// Leaves the object open: for match 3 and "turn" the line is {"match":3,"ev":"turn" until End adds
// the brace.
void JsonLinesEventLog::Begin(const char* ev) {
  m_line.clear();
  m_line += "{\"match\":";
  AppendInt(m_line, m_match);
  m_line += ",\"ev\":\"";
  m_line += ev;
  m_line += '"';
}

void JsonLinesEventLog::End() {
  m_line += "}\n";
  // Nothing is flushed or closed here; that stays with the stream's owner.
  std::fwrite(m_line.data(), 1, m_line.size(), m_out);
}

void JsonLinesEventLog::OnMatchStart(GameType type, int playerCount, int areaCount,
                                     std::span<const SeatInfo> seats) {
  Begin("match_start");
  AppendKey(m_line, "seed");
  // The seed is unsigned 64-bit; AppendInt takes a signed number and would print the upper half of
  // the range as negative.
  m_line += std::to_string(m_seed);
  AppendKey(m_line, "type");
  m_line += '"';
  m_line += IngameVariables::ToString(type);
  m_line += '"';
  AppendKey(m_line, "players");
  AppendInt(m_line, playerCount);
  AppendKey(m_line, "areas");
  AppendInt(m_line, areaCount);
  AppendKey(m_line, "seats");
  m_line += '[';
  for (std::size_t i = 0; i < seats.size(); ++i) {
    const SeatInfo& s = seats[i];
    if (i) m_line += ',';
    // Written by hand because AppendKey would put a comma straight after the brace.
    m_line += "{\"seat\":";
    AppendInt(m_line, s.seat);
    AppendKey(m_line, "user_id");
    AppendInt(m_line, s.userId);
    AppendKey(m_line, "area");
    AppendInt(m_line, s.area);
    AppendKey(m_line, "color");
    AppendInt(m_line, s.colorIndex);
    AppendKey(m_line, "ai");
    m_line += s.isAI ? "true" : "false";
    AppendKey(m_line, "empty");
    m_line += s.empty ? "true" : "false";
    // The range test must come before the lookup. Only the pointer is stored, so a level name has
    // to outlive its use here.
    if (s.seat >= 0 && s.seat < static_cast<int>(m_seatLevels.size()) && m_seatLevels[static_cast<std::size_t>(s.seat)]) {
      AppendKey(m_line, "level");
      m_line += '"';
      m_line += m_seatLevels[static_cast<std::size_t>(s.seat)];
      m_line += '"';
    }
    m_line += '}';
  }
  m_line += ']';
  End();
}

void JsonLinesEventLog::OnTurn(int seat) {
  Begin("turn");
  AppendKey(m_line, "seat");
  AppendInt(m_line, seat);
  End();
}

void JsonLinesEventLog::OnRoll(int seat, int value, int weight, bool allHome) {
  Begin("roll");
  AppendKey(m_line, "seat");
  AppendInt(m_line, seat);
  AppendKey(m_line, "value");
  AppendInt(m_line, value);
  AppendKey(m_line, "weight");
  AppendInt(m_line, weight);
  AppendKey(m_line, "all_home");
  m_line += allHome ? "true" : "false";
  End();
}

void JsonLinesEventLog::OnForfeit(int seat) {
  Begin("forfeit");
  AppendKey(m_line, "seat");
  AppendInt(m_line, seat);
  End();
}

void JsonLinesEventLog::OnMove(MarkerRef marker, CellRef from, CellRef to, MarkerRef captured) {
  Begin("move");
  AppendKey(m_line, "seat");
  AppendInt(m_line, marker.seat);
  AppendKey(m_line, "marker");
  AppendInt(m_line, marker.marker);
  AppendCell(m_line, "from", from);
  AppendCell(m_line, "to", to);
  AppendKey(m_line, "captured");
  // A list of none or one: [] when the captured seat is -1, otherwise such as
  // [{"seat":2,"marker":4}].
  m_line += '[';
  if (captured.seat >= 0) {
    m_line += "{\"seat\":";
    AppendInt(m_line, captured.seat);
    AppendKey(m_line, "marker");
    AppendInt(m_line, captured.marker);
    m_line += '}';
  }
  m_line += ']';
  End();
}

void JsonLinesEventLog::OnGoal(MarkerRef marker, int goalScore) {
  Begin("goal");
  AppendKey(m_line, "seat");
  AppendInt(m_line, marker.seat);
  AppendKey(m_line, "marker");
  AppendInt(m_line, marker.marker);
  AppendKey(m_line, "score");
  AppendInt(m_line, goalScore);
  End();
}

void JsonLinesEventLog::OnHome(MarkerRef marker) {
  Begin("home");
  AppendKey(m_line, "seat");
  AppendInt(m_line, marker.seat);
  AppendKey(m_line, "marker");
  AppendInt(m_line, marker.marker);
  AppendKey(m_line, "dead");
  // Constant, because the event itself means that a captured marker arrived dead.
  m_line += "true";
  End();
}

void JsonLinesEventLog::OnExtraRoll(int seat, ExtraRollReason reason) {
  Begin("extra_roll");
  AppendKey(m_line, "seat");
  AppendInt(m_line, seat);
  AppendKey(m_line, "reason");
  m_line += '"';
  m_line += ToString(reason);
  m_line += '"';
  End();
}

void JsonLinesEventLog::OnFinish(int seat, int rank, int score) {
  Begin("finish");
  AppendKey(m_line, "seat");
  AppendInt(m_line, seat);
  AppendKey(m_line, "rank");
  AppendInt(m_line, rank);
  AppendKey(m_line, "score");
  AppendInt(m_line, score);
  End();
}

void JsonLinesEventLog::OnMatchEnd(std::span<const int> ranks, std::span<const int> scores, int rolls) {
  Begin("match_end");
  // No seat numbers are written, so readers depend on the order of the spans.
  AppendInts(m_line, "ranks", ranks);
  AppendInts(m_line, "scores", scores);
  AppendKey(m_line, "rolls");
  AppendInt(m_line, rolls);
  End();
}

// The base class gives this event and the give-up empty bodies, so without these overrides both
// would vanish from the log with no compile error.
void JsonLinesEventLog::OnTimeOut(int seat) {
  Begin("time_out");
  AppendKey(m_line, "seat");
  AppendInt(m_line, seat);
  End();
}

void JsonLinesEventLog::OnGiveUp(int seat) {
  Begin("give_up");
  AppendKey(m_line, "seat");
  AppendInt(m_line, seat);
  End();
}

}  // namespace rules
