/*
 * Keeps sent requests in a queue until their answers arrive, with one countdown for the whole
 * queue. NetworkHandler adds a request just before sending it and removes it when a packet with
 * its id comes in, while Update lowers the countdown by the frame time. An expired countdown only
 * reports; a lost connection empties the queue and then calls the shell's handler.
 */
#include "net/net_reconnect.h"

#include <algorithm>

#include "engine/time.h"
#include "net/network_handler.h"
#include "net/wire/message_ids.h"
#include "util/debug_util.h"

void NetReconnect::InitData() {
  list_SendPacket.clear();
  PacketSendTime = 0.0f;
  packet_check_time = 0.0f;
}

void NetReconnect::AddPacket(uint16_t pktId, int32_t packetNumbering, uint32_t privateKey,
                             std::shared_ptr<const IXBinaryWritable> pkt) {
  // Only the requests that expect an answer: key exchange, login, member, room, match,
  // computer-match and friend requests.
  if (pktId <= 100 || pktId >= 500) return;
  // A request added while others wait does not extend the countdown that is already running.
  if (PacketSendTime <= 0.0f && list_SendPacket.empty()) PacketSendTime = VALUE_DEFINE::SERVER_RESEND_TIME;
  list_SendPacket.push_back({pktId, packetNumbering, privateKey, std::move(pkt)});
}

void NetReconnect::RemovePacket(uint16_t pktId) {
  const auto it = std::find_if(list_SendPacket.begin(), list_SendPacket.end(),
                               [pktId](const PacketInfo_forSave& p) { return p.pktId == pktId; });
  if (it != list_SendPacket.end()) list_SendPacket.erase(it);
  if (list_SendPacket.empty()) PacketSendTime = 0.0f;
}

void NetReconnect::ReSendAllPacket() {
  // Each resend goes through AddPacket and appends to list_SendPacket, so the loop needs its own
  // copy.
  const std::deque<PacketInfo_forSave> copy = list_SendPacket;
  InitData();
  NetworkHandler* handler = gameObject()->GetComponent<NetworkHandler>();
  if (!handler) {
    DebugUtil::Error("[NetReconnect] no network handler to resend {0} packets", copy.size());
    return;
  }
  for (const PacketInfo_forSave& p : copy) handler->SendPacket_byChannelSocket(p.pktId, p.pkt, true);
}

void NetReconnect::Reconnect(const std::string& check_str) {
  DebugUtil::Warning("[NetReconnect] {0}", check_str);
  m_lastReason = check_str;
  ++m_reconnectCount;
}

void NetReconnect::ConnectionLost(int closeCode) {
  // The requests of the lost connection will never be answered: nothing waits for them any more.
  InitData();
  // Called after the clearing, so requests the handler sends stay recorded.
  if (m_lostHandler) m_lostHandler(closeCode, m_serverNotice);
}

void NetReconnect::Tick(float deltaTime) {
  if (PacketSendTime <= 0.0f || list_SendPacket.empty()) return;
  PacketSendTime -= deltaTime;
  // At zero the guard above stops further ticks, and AddPacket restarts the countdown only on an
  // empty queue, so one expiry reports once.
  if (PacketSendTime <= 0.0f) {
    Reconnect("(nt-re) :: " + std::string(wire::C2SName(list_SendPacket.front().pktId)));
  }
}

void NetReconnect::Update() { Tick(eng::Time::deltaTime()); }
