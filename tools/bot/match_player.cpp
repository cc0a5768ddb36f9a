#include "match_player.h"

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

int16_t ServerCellOf(const rules::Match& match, int seat, int marker) {
  const rules::CellInfo& c = match.board().cell(match.MarkerCell(seat, marker));
  return c.index == 0 ? int16_t{0} : static_cast<int16_t>(rules::ServerCellIndex(c.area, c.index));
}

}  // namespace

MatchPlayer::MatchPlayer(const PlaySettings& settings, const PlayReport& report,
                         std::function<void(const wire::Message&)> send,
                         std::function<void(double, std::function<void()>)> later, std::function<void()> drop)
    : m_settings(settings), m_report(report), m_send(std::move(send)), m_later(std::move(later)), m_drop(std::move(drop)) {}

void MatchPlayer::Error(const std::string& what) {
  if (m_report.error) m_report.error(what);
}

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
  req.byMyColor = static_cast<uint8_t>(m_uid % 4);
  m_send(req);
}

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

int MatchPlayer::SeatOfOrder(uint8_t order) const {
  return order < m_zoneOfOrder.size() && m_zoneOfOrder[order] > 0 ? SeatOfZone(m_zoneOfOrder[order]) : -1;
}

void MatchPlayer::Rebuild(const SC_ROOM_PLAY_INFO& info) {
  m_playerCount = static_cast<int>(info.zoneInfoList.size());
  if (m_playerCount < 2 || m_playerCount > 4) {
    m_mirror.reset();
    Unfollow();
    return;
  }
  std::array<int, 4> ids{1, 2, 3, 4};
  rules::MatchSetup setup;
  setup.type = GameType::Online;
  setup.playerCount = m_playerCount;
  setup.seats = rules::PlanSeats(GameType::Online, m_playerCount,
                                 std::span<const int>(ids.data(), static_cast<std::size_t>(m_playerCount)), -1, 0);
  const rules::Board& board = rules::Board::ForAreaCount(4);
  rules::StartPosition start;
  for (const ROOM_MARKER_INFO& m : info.lstMarkerInfo) {
    const int seat = SeatOfZone(rules::ZoneOfServerMarker(m.byMarkerIndex));
    const int k = rules::MarkerIndexOfServerMarker(m.byMarkerIndex) - 1;
    if (seat < 0 || seat >= rules::kMaxSeats || k < 0 || k > 3) continue;
    rules::MarkerPos& pos = start.seats[static_cast<std::size_t>(seat)].markers[static_cast<std::size_t>(k)];
    if (rules::IsServerHomeCell(m.sMapPos)) continue;  // at home (or captured: the board does not say)
    const rules::CellId cell = board.CellAt(rules::ZoneOfServerCell(m.sMapPos), rules::CellIndexOfServerCell(m.sMapPos));
    const int step = board.IsValid(cell) ? board.StepOf(seat + 1, cell) : -1;
    if (step < 0) continue;
    pos.step = static_cast<int16_t>(step);
    pos.goal = step == board.pathLength();
  }
  for (const ROOM_PLAYER_INFO& p : info.lstPlayerInfo) {
    const int seat = SeatOfOrder(p.byPlayerOrder);
    if (seat >= 0 && p.byPlayerState != 0) start.seats[static_cast<std::size_t>(seat)].rank = 1;
  }
  start.firstTurn = SeatOfOrder(info.byCurTurnOrder);
  m_mirror = std::make_unique<rules::Match>(board);
  m_mirror->Start(setup, nullptr, &start);
  m_exact = false;
  m_rebuilt = true;
}

bool MatchPlayer::OnPacket(const HEADER& header, std::span<const uint8_t> packet) {
  switch (static_cast<S2C>(header.pktId)) {
    case S2C::SC_ROOM_MATCH_RES: {
      SC_ROOM_MATCH_RES m;
      if (!Parse(packet, m)) Error("room answer does not parse");
      if (m.sErrorCode != 0) {
        Error("matchmaking refused: " + std::to_string(m.sErrorCode));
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
      m_zoneOfOrder.fill(0);
      for (const INGAME_USER_ZONE_INFO& z : m.zoneInfoList) {
        if (z.byPlayerOrder < m_zoneOfOrder.size()) m_zoneOfOrder[z.byPlayerOrder] = z.byZoneIndex;
      }
      m_playerCount = static_cast<int>(m.zoneInfoList.size());
      std::array<int, 4> ids{1, 2, 3, 4};
      rules::MatchSetup setup;
      setup.type = GameType::Online;
      setup.playerCount = m_playerCount;
      setup.seats = rules::PlanSeats(GameType::Online, m_playerCount,
                                     std::span<const int>(ids.data(), static_cast<std::size_t>(m_playerCount)), -1, 0);
      m_mirror = std::make_unique<rules::Match>(rules::Board::ForAreaCount(4));
      m_mirror->Start(setup);
      m_exact = true;
      m_rebuilt = false;
      m_inMatch = true;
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
    case S2C::SC_GAME_WAIT_POINT_DEC:
    case S2C::SC_GAME_SELECT_MARKER_ERR:
    case S2C::SC_GAME_DICE_AUTO_ROLL:
    case S2C::SC_GAME_PLAYER_FINISH:
      if (m_report.message) m_report.message();
      return true;
    default:
      break;
  }
  if (!m_inMatch) return false;
  if (m_report.message) m_report.message();
  switch (static_cast<S2C>(header.pktId)) {
    case S2C::SC_GAME_TURN_DICE_READY: {
      SC_GAME_TURN_DICE_READY m;
      if (!Parse(packet, m)) return Error("dice ready does not parse"), true;
      ++m_epoch;
      m_rollSent = false;
      if (m.byPlayerOrder != m_myOrder) return true;
      ++m_ownTurns;
      if (m_settings.dropEvery > 0 && m_ownTurns % m_settings.dropEvery == 0) {
        m_drop();
        return true;
      }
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
        m_rollAt = std::chrono::steady_clock::now();
        m_rollSent = true;
        m_send(roll);
      });
      return true;
    }
    case S2C::SC_GAME_DICE_RESULT: {
      SC_GAME_DICE_RESULT m;
      if (!Parse(packet, m)) return Error("die result does not parse"), true;
      if (m.byPlayerOrder == m_myOrder && m_rollSent && !m.isServerProc && m_report.turnLatency) {
        m_report.turnLatency(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_rollAt).count());
      }
      m_rollSent = false;
      if (Following()) {
        const int seat = SeatOfOrder(m.byPlayerOrder);
        if (m_mirror->turn() != seat ||
            m_mirror->Apply(rules::Action::Roll(seat, m.byDiceEye)) != rules::Verdict::Ok) {
          if (m_exact) Error("die result for a seat not on turn by the rules");
          Unfollow();
        }
      }
      return true;
    }
    case S2C::SC_GAME_SELECT_MARKER: {
      SC_GAME_SELECT_MARKER m;
      if (!Parse(packet, m)) return Error("marker offer does not parse"), true;
      if (m.byPlayerOrder != m_myOrder) return true;
      int choice = 0;
      if (Following() && m_mirror->phase() == rules::Phase::Choose) {
        const int seat = m_mirror->turn();
        bool agrees = true;
        for (const MARKER_INFO& info : m.lstMarkers) {
          const int k = rules::MarkerIndexOfServerMarker(info.byMarkerIndex) - 1;
          const bool legal = k >= 0 && k < 4 && m_mirror->Legal(rules::Action::Choose(seat, k)) == rules::Verdict::Ok;
          if (legal != (info.enableSelect != 0)) {
            if (m_exact) Error("offered markers differ from the rules");
            agrees = false;
          }
          if (k >= 0 && k < 4 && info.sMapPos != ServerCellOf(*m_mirror, seat, k)) {
            if (m_exact) Error("marker position differs");
            agrees = false;
          }
        }
        if (agrees) {
          const int k = rules::ChooseMove(m_settings.level, *m_mirror,
                                          rules::ChoiceSeed(static_cast<std::uint64_t>(m_uid), seat, m_mirror->rolls()));
          choice = rules::ServerMarkerIndex(m_zoneOfOrder[m_myOrder], k + 1);
        } else {
          Unfollow();
        }
      }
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
    case S2C::SC_GAME_MARKER_MOVE: {
      SC_GAME_MARKER_MOVE m;
      if (!Parse(packet, m)) return Error("marker move does not parse"), true;
      if (Following()) {
        const int seat = SeatOfZone(rules::ZoneOfServerMarker(m.byMarkerIndex));
        const int k = rules::MarkerIndexOfServerMarker(m.byMarkerIndex) - 1;
        if (m_mirror->phase() == rules::Phase::Choose &&
            m_mirror->Apply(rules::Action::Choose(seat, k)) != rules::Verdict::Ok) {
          if (m_exact) Error("a move the rules do not allow");
          Unfollow();
        } else if (k >= 0 && k < 4 && seat >= 0 && seat < 4 && m.sMapPosMove != ServerCellOf(*m_mirror, seat, k) &&
                   !m_mirror->Marker(seat, k).goal) {
          if (m_exact) Error("a move ends elsewhere than the rules say");
          Unfollow();
        }
      }
      return true;
    }
    case S2C::SC_GAME_PLAYER_GIVEUP: {
      SC_GAME_PLAYER_GIVEUP m;
      if (!Parse(packet, m)) return Error("give-up does not parse"), true;
      if (Following()) {
        const int seat = SeatOfOrder(m.byPlayerOrder);
        if (seat < 0 || m_mirror->Apply(rules::Action::GiveUp(seat)) != rules::Verdict::Ok) Unfollow();
      }
      return true;
    }
    case S2C::SC_GAME_TURN_FINISH: {
      SC_GAME_TURN_FINISH m;
      if (!Parse(packet, m)) return Error("turn finish does not parse"), true;
      CS_GAME_TURN_NEXT next;
      next.byPlayerOrder = m.byPlayerOrder;
      next.iCheckCode = m.iCheckCode;
      m_send(next);
      return true;
    }
    case S2C::SC_GAME_OVER: {
      ++m_epoch;
      if (m_exact && m_mirror && !m_mirror->over()) Error("the server ended a match the rules have not ended");
      m_inMatch = false;
      m_mirror.reset();
      if (m_report.matchFinished) m_report.matchFinished();
      Queue();
      return true;
    }
    default:
      return false;
  }
}

}  // namespace bot
