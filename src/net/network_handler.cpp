/*
 * Connects the channel socket to the other components of the network manager object. Outgoing
 * messages get a number, are assembled with the socket's current key, recorded as pending and then
 * sent; incoming ones arrive through Update, which polls the socket and so drives its hooks and
 * the receiver. Initialize has to run before anything can be sent, and each call replaces the
 * socket.
 */
#include "net/network_handler.h"

#include "engine/game_object.h"
#include "net/channel_receiver.h"
#include "net/channel_sender.h"
#include "net/net_reconnect.h"
#include "net/server_info.h"
#include "net/wire/packet_assembler.h"
#include "util/debug_util.h"

void NetworkHandler::Initialize() {
  ChannelSocket::Hooks hooks;
  // The hooks hold a handle instead of this, so one that fires after the component is gone finds
  // null and does nothing.
  const eng::Handle<NetworkHandler> self = eng::HandleOf(this);
  hooks.packetArrived = [self](uint16_t pktId) {
    if (NetworkHandler* handler = self.Get()) handler->Remove_PacketList_bypktID(pktId);
  };
  hooks.reconnect = [self](const std::string& reason) {
    NetworkHandler* handler = self.Get();
    NetReconnect* reconnect = handler ? handler->Reconnector() : nullptr;
    if (!reconnect) return;
    reconnect->Reconnect(reason);
    const ChannelSocket* socket = handler->Get_ChannelSocket();
    // Reconnect has only logged and counted the reason; this call starts the recovery. Without a
    // recorded close code the loss is passed on as unknown.
    reconnect->ConnectionLost(socket && socket->CloseCode() ? *socket->CloseCode() : ToCode(SOCKET_ERROR::unknown));
  };
  // Socket texts are for the log only: the player hears of a failed connect or a lost connection
  // in plain words from the login and the reconnection.
  hooks.errorMessage = [](const std::string& text) { DebugUtil::Warning("[NetworkHandler] {0}", text); };
  hooks.serverNotice = [self](int16_t code) {
    DebugUtil::Warning("[NetworkHandler] the server closes the connection: notice {0}", code);
    if (NetworkHandler* handler = self.Get()) {
      if (NetReconnect* reconnect = handler->Reconnector()) reconnect->SetServerNotice(code);
    }
  };
  // A notice left from the previous connection would otherwise be reported as the cause of the
  // next loss.
  if (NetReconnect* reconnect = Reconnector()) reconnect->SetServerNotice(0);
  eng::Handle<Channel_Receiver> receiver;
  if (Channel_Receiver* found = gameObject()->GetComponent<Channel_Receiver>()) receiver = eng::HandleOf(found);
  else DebugUtil::Error("[NetworkHandler] no Channel_Receiver on {0}", gameObject()->name);
  m_channelSocket = std::make_shared<ChannelSocket>([receiver]() -> IChannelReceiver* { return receiver.Get(); },
                                                    std::move(hooks));
}

void NetworkHandler::SendPacket_byChannelSocket(uint16_t pktId, std::shared_ptr<const IXBinaryWritable> pkt,
                                                bool packet_check) {
  // Counts up before use, so the first packet is number 1. A resent request takes a new number
  // too: with the counter at 6, it goes out as 7.
  ++m_packetNumbering;
  Send_Packet(pktId, m_packetNumbering, std::move(pkt), packet_check);
}

void NetworkHandler::Send_Packet(uint16_t pktId, int32_t packetNumbering, std::shared_ptr<const IXBinaryWritable> pkt,
                                 bool packet_check) {
  if (!m_channelSocket) {
    DebugUtil::Warning("Send_Packet :: m_channelSocket == null !!!");
    return;
  }
  if (!pkt) {
    DebugUtil::Error("[NetworkHandler] packet {0} has no message", pktId);
    return;
  }
  // Read once, so the assembled packet and its pending record carry the same key.
  const uint32_t privateKey = m_channelSocket->m_privateKey;
  const std::optional<AssembledBuffer> packet = PacketAssembler::AssemblePacket(pktId, packetNumbering, privateKey, *pkt);
  if (!packet) return;  // too large: nothing is sent or recorded (logged by the assembler)
  // Recorded before sending: if the send ends in ConnectionLost, the clearing there takes this
  // request along, whereas an entry added afterwards would wait for an answer from a dead
  // connection.
  if (packet_check) {
    if (NetReconnect* reconnect = Reconnector()) reconnect->AddPacket(pktId, packetNumbering, privateKey, pkt);
  }
  DebugUtil::Log("[SEND] {0} #{1} ({2} bytes)", wire::C2SName(pktId), packetNumbering, packet->size);
  // Sending may report an error and run arbitrary reactions; keep the socket alive meanwhile.
  const std::shared_ptr<ChannelSocket> socket = m_channelSocket;
  socket->Send(*packet);
}

// Runs from packetArrived, before the message is dispatched, so a reaction that sends the same
// request again does not lose its new entry.
void NetworkHandler::Remove_PacketList_bypktID(uint16_t pktId) {
  if (NetReconnect* reconnect = Reconnector()) reconnect->RemovePacket(pktId);
}

void NetworkHandler::Close_Socket() {
  if (!m_channelSocket) return;
  // Emptying the member first means that reactions to the close find no socket, and a nested
  // Close_Socket returns at once. The local pointer keeps the socket alive until Close is done.
  const std::shared_ptr<ChannelSocket> socket = std::move(m_channelSocket);
  socket->Close(ToCode(SOCKET_ERROR::none));
}

ServerInfo* NetworkHandler::ConnectServerInfo() const { return gameObject()->GetComponent<ServerInfo>(); }

NetReconnect* NetworkHandler::Reconnector() const { return gameObject()->GetComponent<NetReconnect>(); }

void NetworkHandler::Update() {
  // A reaction may replace the socket (a new login); the one being polled lives until Poll returns.
  if (const std::shared_ptr<ChannelSocket> socket = m_channelSocket) socket->Poll();
}

void NetworkHandler::OnDestroy() { Close_Socket(); }

namespace net {

// Initialize looks up Channel_Receiver and NetReconnect on this same object, so it must run after
// they have been added.
void AddNetworkManager(eng::GameObject& object) {
  object.tag = kNetworkManagerTag;
  object.AddComponent<NetworkHandler>();
  object.AddComponent<NetReconnect>();
  object.AddComponent<ServerInfo>();
  object.AddComponent<Channel_Sender>();
  object.AddComponent<Channel_Receiver>();
}

}  // namespace net
