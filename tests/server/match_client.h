#pragma once

// A signed-in protocol client for room and match tests: signs a guest in, queues for a match and
// waits for a given message while keeping every other message it reads (so a test can look back at
// what arrived in between).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/wire_client.h"

namespace servertest {

class MatchClient {
 public:
  MatchClient(uint16_t port, const std::string& id) : m_port(port), m_id(id) { Connect(); }

  // Signs in (registering the first time) and enters the lobby; the account's id.
  int32_t SignIn() {
    if (!m_wire->KeyExchange()) throw std::runtime_error("no key answer");
    auto login = m_wire->Login(2, m_id);
    if (!login) throw std::runtime_error("no login answer");
    if (login->sErrorCode == 1) {
      const auto reg = m_wire->Register(2, m_id, "M" + m_id.substr(0, 11));
      if (!reg || reg->sErrorCode != 0) throw std::runtime_error("registration refused");
      m_uid = reg->userBasicInfo.iUid;
      m_coins = reg->userBasicInfo.iGameMoney;
    } else if (login->sErrorCode == 0) {
      m_uid = login->userBasicInfo.iUid;
      m_coins = login->userBasicInfo.iGameMoney;
    } else {
      throw std::runtime_error("login refused");
    }
    if (!Send(CS_LOBBY_ENTER_REQ{})) throw std::runtime_error("lobby enter not sent");
    if (!WaitFor<SC_LOBBY_ENTER_RES>()) throw std::runtime_error("no lobby answer");
    return m_uid;
  }

  // Drops the connection (as a lost network would) and connects again, not signed in.
  void Reconnect() {
    m_wire.reset();
    Connect();
  }

  template <class M>
  bool Send(const M& message) {
    return m_wire->Send(message);
  }

  bool Queue(int32_t bet, uint8_t players, uint8_t mode = 0, uint8_t color = 0) {
    CS_ROOM_MATCH_REQ req;
    req.iBetIndex = bet;
    req.byMaxPlayer = players;
    req.byGameMode = mode;
    req.byMyColor = color;
    return Send(req);
  }

  // Reads until a message M arrives (others are kept in seen()); none when it does not come in time.
  template <class M>
  std::optional<M> WaitFor(std::chrono::milliseconds timeout = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      const auto p = m_wire->Receive(left);
      if (!p) return std::nullopt;
      m_kept.push_back(*p);
      if (p->header.pktId == SC_USER_MONEY_INFO::kPacketId) {
        SC_USER_MONEY_INFO money;
        if (wire::ParseBody(p->bytes, money).ok) m_coins = money.iGameMoney;
      }
      if (p->header.pktId != M::kPacketId) continue;
      M m;
      if (!wire::ParseBody(p->bytes, m).ok) return std::nullopt;
      return m;
    }
  }

  // The next message as it comes (not kept); none when nothing comes in the time.
  std::optional<Packet> Next(std::chrono::milliseconds timeout) {
    auto p = m_wire->Receive(timeout);
    if (p && p->header.pktId == SC_USER_MONEY_INFO::kPacketId) {
      SC_USER_MONEY_INFO money;
      if (wire::ParseBody(p->bytes, money).ok) m_coins = money.iGameMoney;
    }
    return p;
  }

  // Whether a message M was read and kept by WaitFor; the last such one.
  template <class M>
  bool Has() const {
    for (const Packet& p : m_kept) {
      if (p.header.pktId == M::kPacketId) return true;
    }
    return false;
  }
  template <class M>
  std::optional<M> Taken() const {
    for (auto it = m_kept.rbegin(); it != m_kept.rend(); ++it) {
      if (it->header.pktId != M::kPacketId) continue;
      M m;
      if (!wire::ParseBody(it->bytes, m).ok) return std::nullopt;
      return m;
    }
    return std::nullopt;
  }

  bool WaitClosed(std::chrono::milliseconds timeout = 5s) { return m_wire->WaitClosed(timeout); }
  std::vector<uint16_t> seen() const {
    std::vector<uint16_t> ids;
    for (const Packet& p : m_kept) ids.push_back(p.header.pktId);
    return ids;
  }
  void ClearSeen() { m_kept.clear(); }
  int32_t uid() const { return m_uid; }
  int32_t coins() const { return m_coins; }

 private:
  void Connect() { m_wire = std::make_unique<WireClient>(m_port); }

  uint16_t m_port;
  std::string m_id;
  std::unique_ptr<WireClient> m_wire;
  std::vector<Packet> m_kept;
  int32_t m_uid = 0;
  int32_t m_coins = 0;
};

}  // namespace servertest
