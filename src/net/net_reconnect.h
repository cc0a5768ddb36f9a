#pragma once

// NetReconnect: the requests still waiting for their answer and a watchdog over them. An answer
// removes the oldest pending request with the same numeric id. When the oldest request has waited
// SERVER_RESEND_TIME without the list emptying, the watchdog names it once. A lost connection goes
// to the handler the shell sets (SetLostHandler), which connects and signs in again; the server's
// notice before a deliberate close is kept for it.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/services.h"
#include "net/wire/binary_interfaces.h"
#include "util/constants.h"  // VALUE_DEFINE::SERVER_RESEND_TIME, the channel watchdog

struct PacketInfo_forSave {
  uint16_t pktId = 0;  // a C2S id
  int32_t packetNumbering = 0;
  uint32_t privateKey = 0;  // the key at sending time
  std::shared_ptr<const IXBinaryWritable> pkt;
};

class NetReconnect : public eng::Component, public eng::Service<NetReconnect, "manager_network"> {
 public:
  void InitData();
  // Records requests with ids above 100 and below 500; starts the watchdog for the first one.
  void AddPacket(uint16_t pktId, int32_t packetNumbering, uint32_t privateKey,
                 std::shared_ptr<const IXBinaryWritable> pkt);
  // Removes the oldest entry with this id, if any; an empty list stops the watchdog.
  void RemovePacket(uint16_t pktId);
  // Sends every pending message again, in order, with fresh numbers (each is recorded anew).
  void ReSendAllPacket();
  // The recovery hook: receives a short reason text; it logs and keeps it, and recovers nothing.
  void Reconnect(const std::string& check_str);

  // A connection lost without the client closing it: its close code and the server's notice
  // (wire/close_notice.h; 0 when the server sent none). The shell recovers from it.
  using LostHandler = std::function<void(int closeCode, int16_t serverNotice)>;
  void SetLostHandler(LostHandler handler) { m_lostHandler = std::move(handler); }
  void ConnectionLost(int closeCode);
  // The notice the server sent before closing (SC_PACK_ERROR_CODE); a new connection forgets it.
  void SetServerNotice(int16_t code) { m_serverNotice = code; }
  int16_t ServerNotice() const { return m_serverNotice; }

  // The watchdog step (Update runs it with the frame time).
  void Tick(float deltaTime);
  void Update() override;

  const std::deque<PacketInfo_forSave>& Pending() const { return list_SendPacket; }
  bool WatchdogRunning() const { return PacketSendTime > 0.0f && !list_SendPacket.empty(); }
  // The last reason passed to Reconnect (by a lost connection or the expired watchdog).
  const std::string& LastReason() const { return m_lastReason; }
  int ReconnectCount() const { return m_reconnectCount; }

  std::deque<PacketInfo_forSave> list_SendPacket;
  float PacketSendTime = 0.0f;
  float packet_check_time = 0.0f;

 private:
  std::string m_lastReason;
  int m_reconnectCount = 0;
  LostHandler m_lostHandler;
  int16_t m_serverNotice = 0;
};
