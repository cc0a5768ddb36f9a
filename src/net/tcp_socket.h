#pragma once

// TCPSocket: the client connection as the game sees it. It connects with a time-out, is polled once
// per frame without blocking, collects incoming bytes in a fixed receive buffer and hands them to its
// subclass (OnRead), which consumes complete packets from the front.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "net/wire/receive_buffer.h"

namespace eng {
class TcpSocket;
}

// Close codes passed to Close and on to OnClose. Other values are socket error codes.
enum class SOCKET_ERROR : int {
  none = 0,                        // the network handler closes the connection itself
  unknown = -1,                    // the peer closed the connection
  closed_by_serverside = -2,       // reserved
  receive_head_size_wrong = -3,    // a packet's len is below 14 or above 8192
  packet_id_invalid = -4,          // a packet id above the channel's id table
  packet_parsing_error = -5,       // a body did not parse, did not end exactly at the header's len,
                                   // or its receiver found its content unusable
  message_wrong_for_state = -6,    // the receiver refused a message that does not fit the connection's state
};
constexpr int ToCode(SOCKET_ERROR e) { return static_cast<int>(e); }

class TCPSocket {
 public:
  using ReceiveBuffer = wire::ReceiveBuffer;
  static constexpr std::size_t BufferSize = ReceiveBuffer::BufferSize;

  TCPSocket();
  virtual ~TCPSocket();
  TCPSocket(const TCPSocket&) = delete;
  TCPSocket& operator=(const TCPSocket&) = delete;

  // Resolves the host and connects, blocking for at most timeoutSec seconds.
  bool Connect(const std::string& host, int port, int timeoutSec);
  virtual bool IsConnected() const;
  // Drops the connection without calling OnClose (the socket object may connect again).
  void Disconnect(bool reuse);
  // The first call closes the connection and calls OnClose(errCode); later calls do nothing.
  void Close(int errCode);
  bool IsClosed() const { return m_isClosed; }
  // The code of the first Close, once closed.
  std::optional<int> CloseCode() const { return m_closeCode; }
  void Send(const uint8_t* data, int dataLen);
  // Once per frame: reads what has arrived and dispatches the complete packets.
  void Poll();

  // The part of Poll behind the socket read: appends bytes to the receive buffer and lets OnRead
  // consume complete packets. Exposed for feeding recorded streams (fuzzing, tools).
  void ProcessReceived(std::span<const uint8_t> bytes);
  std::size_t BufferedBytes() const { return m_recvBuf->size; }

 protected:
  virtual void OnClose(int errCode) = 0;
  // Consumes one packet from the front of data: its length, 0 for "incomplete", < 0 for "unusable".
  virtual int OnRead(uint8_t* data, int dataLen) = 0;
  virtual void OnErrorMessage(const std::string& text) = 0;

 private:
  void DrainBuffer();

  std::unique_ptr<eng::TcpSocket> m_sock;
  std::unique_ptr<ReceiveBuffer> m_recvBuf;
  bool m_isClosed = false;
  std::optional<int> m_closeCode;
};
