#pragma once

// NetworkHandler: owns the channel connection for the whole run. It creates the channel socket at each
// login, numbers and sends every client message (recording requests as pending), polls the socket
// once per frame and closes it when the network manager object goes away.

#include <cstdint>
#include <memory>

#include "engine/component.h"
#include "engine/services.h"
#include "net/channel_socket.h"
#include "net/net_ui.h"
#include "net/wire/binary_interfaces.h"
#include "net/wire/message_ids.h"

class ServerInfo;
class NetReconnect;

class NetworkHandler : public eng::Component, public eng::Service<NetworkHandler, "manager_network"> {
 public:
  // Forgets the current channel socket without closing it and creates a new one (private key 0)
  // whose receiver is the Channel_Receiver of this object. The packet counter is not reset.
  void Initialize();

  // Numbers the message with the next packet number and sends it.
  void SendPacket_byChannelSocket(uint16_t pktId, std::shared_ptr<const IXBinaryWritable> pkt, bool packet_check);
  void SendPacket_byChannelSocket(C2S pktId, std::shared_ptr<const IXBinaryWritable> pkt, bool packet_check) {
    SendPacket_byChannelSocket(ToWire(pktId), std::move(pkt), packet_check);
  }
  // Records the request as pending (when packet_check), assembles it with the socket's current
  // private key and sends it. Without a channel socket nothing is sent.
  void Send_Packet(uint16_t pktId, int32_t packetNumbering, std::shared_ptr<const IXBinaryWritable> pkt,
                   bool packet_check);
  // A message sent as every Channel_Sender operation does (numbered, pending-checked).
  template <class T>
  void Send(const T& message) {
    SendPacket_byChannelSocket(T::kPacketId, std::make_shared<T>(message), true);
  }

  ChannelSocket* Get_ChannelSocket() const { return m_channelSocket.get(); }
  bool IsAvailableChannelSocket() const { return m_channelSocket && m_channelSocket->IsConnected(); }
  void Remove_PacketList_bypktID(uint16_t pktId);
  // Closes the channel socket, where present, with code 0 and forgets it.
  void Close_Socket();

  ServerInfo* ConnectServerInfo() const;
  NetReconnect* Reconnector() const;

  // The popup framework's overlays, message box and texts (see net/net_ui.h).
  void SetUi(NetUi ui) { m_ui = std::move(ui); }
  const NetUi& ui() const { return m_ui; }

  int32_t m_packetNumbering = 0;  // the number of the last packet sent

  void Update() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<ChannelSocket> m_channelSocket;
  NetUi m_ui;
};

namespace net {
// Adds the network manager's components (NetworkHandler, NetReconnect, ServerInfo, Channel_Sender,
// Channel_Receiver) to an object and tags it "manager_network". The caller marks it to survive scene
// changes and fills ServerInfo's channel list.
void AddNetworkManager(eng::GameObject& object);
inline constexpr const char* kNetworkManagerTag = "manager_network";
}  // namespace net
