#pragma once

// A small channel-server stand-in for tests: listens on 127.0.0.1 (ephemeral port), accepts one
// connection, reads whole packets with the shared framer and sends packets built with the shared
// assembler. Every wait is bounded.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "net/wire/header.h"
#include "net/wire/message.h"
#include "net/wire/receive_buffer.h"

namespace nettest {

using Bytes = std::vector<uint8_t>;

struct ReceivedPacket {
  HEADER header;
  Bytes raw;   // as it travelled
  Bytes body;  // unscrambled
};

class TestPeer {
 public:
  TestPeer();
  ~TestPeer();
  TestPeer(const TestPeer&) = delete;
  TestPeer& operator=(const TestPeer&) = delete;

  int port() const { return m_port; }
  bool Accept(int timeoutMs = 3000);
  // The next complete packet, unscrambled with privateKey; none when nothing arrives in time.
  std::optional<ReceivedPacket> ReadPacket(uint32_t privateKey, int timeoutMs = 3000);
  // True when no byte arrives within waitMs.
  bool Silent(int waitMs = 50);

  void SendBytes(std::span<const uint8_t> bytes);
  Bytes BuildPacket(const wire::Message& message, uint32_t privateKey, int32_t numbering = 1);
  void SendPacket(const wire::Message& message, uint32_t privateKey) {
    SendBytes(BuildPacket(message, privateKey));
  }
  void CloseConnection();
  // Aborts the connection: the client sees a reset instead of an orderly end.
  void ResetConnection();
  void CloseListener();

 private:
  bool WaitReadable(int timeoutMs);

  int m_listen = -1;
  int m_conn = -1;
  int m_port = 0;
  wire::ReceiveBuffer m_buffer;
};

// A port on 127.0.0.1 where nothing listens (bound once, then released).
int UnusedPort();

// A listener on 127.0.0.1 that never accepts and whose queue is full, so a connect to it can only
// wait for its time-out.
class FullListener {
 public:
  FullListener();
  ~FullListener();
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;
  int port() const { return m_port; }
  bool full() const { return m_full; }

 private:
  int m_listen = -1;
  int m_port = 0;
  bool m_full = false;
  std::vector<int> m_fillers;
};

}  // namespace nettest
