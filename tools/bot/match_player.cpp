/*
 * Plays online matches one after another and checks the server against a local copy of the rules.
 * OnLobby queues or asks for the board of a match to rejoin; OnPacket handles room messages itself
 * and passes match events to the Follow overloads, which advance m_mirror, report differences and
 * send the bot's answers. m_zoneOfOrder, filled at match start or rejoin, turns the server's
 * player orders into the mirror's seats and must be set before the mirror is used. m_epoch cancels
 * delayed actions whose moment has passed.
 */
#include "match_player.h"

#include <string>
#include <variant>
#include <vector>

#include "match/rules/board_rules.h"
#include "match/rules/seat_rules.h"
#include "net/wire/dice_gauge.h"
#include "net/wire/messages.h"
#include "net/wire/packet_parser.h"

namespace bot {

namespace {

template <class M>
bool Parse(std::span<const uint8_t> packet, M& m) {
  return wire::ParseBody(packet, m).ok;
}

}  // namespace

MatchPlayer::MatchPlayer(const PlaySettings& settings, const PlayReport& report,
                         std::function<void(const wire::Message&)> send,
                         std::function<void(double, std::function<void()>)> later, std::function<void()> drop)
    : m_settings(settings), m_report(report), m_send(std::move(send)), m_later(std::move(later)), m_drop(std::move(drop)) {}

void MatchPlayer::Error(const std::string& what) {
  if (m_report.error) m_report.error(what);
}

// The notice counts once. Without it any earlier match is over for this bot, so the match flag is
// cleared before queueing.
void MatchPlayer::OnLobby() {
  if (m_rejoinPending) {
    m_rejoinPending = false;
    m_send(CS_ROOM_PLAY_INFO_ALL{});
    return;
  }
  m_inMatch = false;
  Queue();
}

void MatchPlayer::Queue() {
  CS_ROOM_MATCH_REQ req;
  req.iBetIndex = m_settings.betIndex;
  req.byMaxPlayer = static_cast<uint8_t>(m_settings.players);
  req.byGameMode = m_settings.mode;
  // Spreads the bots over four colours by uid: uid 10 asks for colour 2.
  req.byMyColor = static_cast<uint8_t>(m_uid % 4);
  m_send(req);
}

// Without a delay the action runs inside this call. Otherwise it runs only if m_epoch is
// unchanged: with slowSeconds 5, a roll is dropped when the next turn begins after 3 s.
void MatchPlayer::Act(std::function<void()> action) {
  const uint64_t epoch = m_epoch;
  if (m_settings.slowSeconds <= 0) {
    action();
    return;
  }
  m_later(m_settings.slowSeconds, [this, epoch, action = std::move(action)] {
    if (epoch == m_epoch) action();
  });
}

// The order comes from a packet, so it is checked against the array first. Zone 0 marks an order
// with no player and gives -1.
int MatchPlayer::SeatOfOrder(uint8_t order) const {
  return order < m_zoneOfOrder.size() && m_zoneOfOrder[order] > 0 ? SeatOfZone(m_zoneOfOrder[order]) : -1;
}

// Needs m_zoneOfOrder already filled from the same message, since finished players and the current
// turn are looked up through it.
void MatchPlayer::Rebuild(const SC_ROOM_PLAY_INFO& info) {
  m_playerCount = static_cast<int>(info.zoneInfoList.size());
  std::vector<rules::ServerMarkerPlace> markers;
  for (const ROOM_MARKER_INFO& m : info.lstMarkerInfo) markers.push_back({m.byMarkerIndex, m.sMapPos});
  std::vector<int> finished;
  for (const ROOM_PLAYER_INFO& p : info.lstPlayerInfo) {
    if (p.byPlayerState != 0) finished.push_back(SeatOfOrder(p.byPlayerOrder));
  }
  m_mirror.Rebuild(m_playerCount, markers, finished, SeatOfOrder(info.byCurTurnOrder));
}

// A null what means agreement. Differences count only if the mirror was exact before the step, so
// the dice and move handlers read exact() first.
void MatchPlayer::Disagrees(bool wasExact, const char* what) {
  if (what && wasExact) Error(what);
}

// True means the packet was dealt with, even if it did not parse; false means it is no match event
// or came outside a match.
bool MatchPlayer::OnPacket(const HEADER& header, std::span<const uint8_t> packet) {
  switch (static_cast<S2C>(header.pktId)) {
    case S2C::SC_ROOM_MATCH_RES: {
      SC_ROOM_MATCH_RES m;
      if (!Parse(packet, m)) Error("room answer does not parse");
      if (m.sErrorCode != 0) {
        Error("matchmaking refused: " + std::to_string(m.sErrorCode));
        // Waits a second before asking again, and not at all if a match has started meanwhile.
        m_later(1.0, [this] {
          if (!m_inMatch) Queue();
        });
      }
      return true;
    }
    case S2C::SC_ROOM_INFO_SND: {
      SC_ROOM_INFO_SND m;
      if (!Parse(packet, m)) return Error("room information does not parse"), true;
      for (const MATCHINGROOM_USER_INFO& u : m.lstPlayerInfos) {
        // The rejoin path does not set m_myOrder, so after a reconnect the bot relies on the value
        // kept from here.
        if (u.iUid == m_uid) m_myOrder = u.byPlayerOrder;
      }
      return true;
    }
    case S2C::SC_ROOM_GAME_START_ERR:
      m_inMatch = false;
      Queue();
      return true;
    case S2C::SC_ROOM_GAME_START: {
      SC_ROOM_GAME_START m;
      if (!Parse(packet, m)) return Error("match start does not parse"), true;
      // Clears the last match's zones; after a four-player match, a two-player one would otherwise
      // keep stale seats.
      m_zoneOfOrder.fill(0);
      for (const INGAME_USER_ZONE_INFO& z : m.zoneInfoList) {
        if (z.byPlayerOrder < m_zoneOfOrder.size()) m_zoneOfOrder[z.byPlayerOrder] = z.byZoneIndex;
      }
      m_playerCount = static_cast<int>(m.zoneInfoList.size());
      m_mirror.Start(m_playerCount);
      m_inMatch = true;
      // Counted per match and kept over a rejoin: with dropEvery 3 the drops fall on own turns 3,
      // 6, 9.
      m_ownTurns = 0;
      m_send(CS_GAME_LOAD_FIN{});
      return true;
    }
    case S2C::SC_ROOM_REJOIN_INFO:
      m_rejoinPending = true;
      return true;
    case S2C::SC_ROOM_PLAY_INFO: {
      SC_ROOM_PLAY_INFO m;
      if (!Parse(packet, m)) return Error("play information does not parse"), true;
      m_zoneOfOrder.fill(0);
      for (const INGAME_USER_ZONE_INFO& z : m.zoneInfoList) {
        if (z.byPlayerOrder < m_zoneOfOrder.size()) m_zoneOfOrder[z.byPlayerOrder] = z.byZoneIndex;
      }
      // Four markers per player, so two players need 8. A shortfall is reported, but the mirror is
      // still rebuilt from what came.
      if (m.lstMarkerInfo.size() != 4 * m.zoneInfoList.size()) Error("rejoin board incomplete");
      Rebuild(m);
      m_inMatch = true;
      ++m_epoch;
      if (m_report.rejoined) m_report.rejoined();
      m_send(CS_GAME_LOAD_FIN{});
      return true;
    }
    case S2C::SC_ROOM_MATCH_EXIT_RES:
    case S2C::SC_ROOM_CHAT:
    case S2C::SC_GAME_DICE_AUTO_ROLL:
      if (m_report.message) m_report.message();
      return true;
    default:
      break;
  }
  // The match's own messages: the list's match events, one Follow each.
  if (!wire::IsMatchEvent(static_cast<S2C>(header.pktId))) return false;
  wire::MatchEvent event;
  if (const wire::ParseResult parsed = wire::ParseBodyAs(header.pktId, packet, event); !parsed.ok) {
    Error(std::string(wire::S2CName(header.pktId)) + " does not parse: " + parsed.error);
    return true;
  }
  // std::visit picks the overload by event type, so each type in the variant needs a Follow that
  // accepts it.
  return std::visit([this](const auto& m) { return Follow(m); }, event);
}

bool MatchPlayer::Counted(bool inMatchOnly) {
  if (inMatchOnly && !m_inMatch) return false;
  if (m_report.message) m_report.message();
  return true;
}

// Notices the bot only counts, in a match or not.
bool MatchPlayer::Follow(const SC_GAME_WAIT_POINT_DEC& /*m*/) { return Counted(false); }
bool MatchPlayer::Follow(const SC_GAME_SELECT_MARKER_ERR& /*m*/) { return Counted(false); }
bool MatchPlayer::Follow(const SC_GAME_PLAYER_FINISH& /*m*/) { return Counted(false); }

// Each player's turn raises m_epoch, which cancels an own action still waiting from the turn
// before.
bool MatchPlayer::Follow(const SC_GAME_TURN_DICE_READY& m) {
  if (!Counted(true)) return false;
  ++m_epoch;
  m_rollSent = false;
  if (m.byPlayerOrder != m_myOrder) return true;
  ++m_ownTurns;
  // Nothing may be sent after the drop, as the connection is closed. It is tested first: with
  // dropEvery 6 and timeoutEvery 3, turn 3 times out and turn 6 drops.
  if (m_settings.dropEvery > 0 && m_ownTurns % m_settings.dropEvery == 0) {
    m_drop();
    return true;
  }
  // Sending nothing is what lets the server's timer run out.
  if (m_settings.timeoutEvery > 0 && m_ownTurns % m_settings.timeoutEvery == 0) return true;
  if (m_settings.chatEvery > 0 && m_ownTurns % m_settings.chatEvery == 0) {
    CS_ROOM_CHAT chat;
    chat.sChatContents = static_cast<int16_t>(m_ownTurns % 12);
    m_send(chat);
  }
  CS_GAME_GAUGE_ACTION gauge;
  gauge.byWaitSec = m.byWaitSec;
  m_send(gauge);
  Act([this] {
    CS_GAME_DICE_ROLL roll;
    roll.byDiceGague = wire::dice_gauge::kRoll;
    // Taken inside the delayed action, so the slowSeconds wait is not part of the turn latency.
    m_rollAt = std::chrono::steady_clock::now();
    m_rollSent = true;
    m_send(roll);
  });
  return true;
}

bool MatchPlayer::Follow(const SC_GAME_DICE_RESULT& m) {
  if (!Counted(true)) return false;
  // Results the server rolled itself are left out. Clearing m_rollSent below keeps one roll from
  // being measured twice.
  if (m.byPlayerOrder == m_myOrder && m_rollSent && !m.isServerProc && m_report.turnLatency) {
    m_report.turnLatency(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_rollAt).count());
  }
  m_rollSent = false;
  const bool wasExact = m_mirror.exact();
  Disagrees(wasExact, m_mirror.DiceResult(SeatOfOrder(m.byPlayerOrder), m.byDiceEye));
  return true;
}

bool MatchPlayer::Follow(const SC_GAME_SELECT_MARKER& m) {
  if (!Counted(true)) return false;
  if (m.byPlayerOrder != m_myOrder) return true;
  int choice = 0;
  if (const rules::Match* mirror = m_mirror.match(); mirror && mirror->phase() == rules::Phase::Choose) {
    std::vector<rules::ServerMarkerOffer> offer;
    for (const MARKER_INFO& info : m.lstMarkers) offer.push_back({info.byMarkerIndex, info.enableSelect != 0, info.sMapPos});
    if (const char* differs = m_mirror.CheckOffer(offer)) {
      Disagrees(m_mirror.exact(), differs);
      // Once the offer differs, the mirror can no longer guide the choice; choice stays 0 and the
      // fallback below decides.
      m_mirror.Unfollow();
    } else {
      const int seat = mirror->turn();
      const int k = rules::ChooseMove(m_settings.level, *mirror,
                                      rules::ChoiceSeed(static_cast<std::uint64_t>(m_uid), seat, mirror->rolls()));
      choice = rules::ServerMarkerIndex(m_zoneOfOrder[m_myOrder], k + 1);
    }
  }
  // Fallback when the mirror is absent, not in the choosing phase or in disagreement: the first
  // marker the server marks as selectable.
  if (choice == 0) {
    for (const MARKER_INFO& info : m.lstMarkers) {
      if (info.enableSelect && choice == 0) choice = info.byMarkerIndex;
    }
  }
  CS_GAME_GAUGE_ACTION gauge;
  gauge.byWaitSec = m.byWaitSec;
  m_send(gauge);
  Act([this, choice] {
    CS_GAME_SELECT_MARKER sel;
    sel.byMarkerIndex = static_cast<uint8_t>(choice);
    m_send(sel);
  });
  return true;
}

// Moves of all players are mirrored, not just the bot's own, or the board would drift.
bool MatchPlayer::Follow(const SC_GAME_MARKER_MOVE& m) {
  if (!Counted(true)) return false;
  const bool wasExact = m_mirror.exact();
  Disagrees(wasExact, m_mirror.MarkerMove(m.byMarkerIndex, m.sMapPosMove));
  return true;
}

bool MatchPlayer::Follow(const SC_GAME_PLAYER_GIVEUP& m) {
  if (!Counted(true)) return false;
  m_mirror.GiveUp(SeatOfOrder(m.byPlayerOrder));  // a give-up the rules refuse only stops the following
  return true;
}

// Confirms the end of each player's turn, not only its own, by returning the server's order and
// check code.
bool MatchPlayer::Follow(const SC_GAME_TURN_FINISH& m) {
  if (!Counted(true)) return false;
  CS_GAME_TURN_NEXT next;
  next.byPlayerOrder = m.byPlayerOrder;
  next.iCheckCode = m.iCheckCode;
  m_send(next);
  return true;
}

bool MatchPlayer::Follow(const SC_GAME_OVER& /*m*/) {
  if (!Counted(true)) return false;
  ++m_epoch;
  // Reported whether or not the mirror was exact, and asked before Reset discards the match.
  Disagrees(true, m_mirror.Over());
  m_inMatch = false;
  m_mirror.Reset();
  if (m_report.matchFinished) m_report.matchFinished();
  Queue();
  return true;
}

}  // namespace bot
