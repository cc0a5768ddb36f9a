#pragma once

// One bot: a guest that signs in over the real protocol (key exchange, login, registration the first
// time, lobby enter) and either signs in again and again or stays signed in, idle. A lost connection
// or a refused sign-in is tried again by itself, with waits that grow from 0.2 s to 5 s; a bot that
// was in a match rejoins it after signing in.

#include <asio.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/wire/header.h"
#include "net/wire/binary_interfaces.h"
#include "match_player.h"

namespace bot {

struct BotSettings {
  asio::ip::tcp::endpoint server;
  int32_t packetVersion = 1;
  std::string idPrefix = "bot";
  bool hold = false;  // stay signed in after the first lobby enter
  double interval = 0;  // seconds from one sign-in's start to the next (0: at once)
  PlaySettings play;    // play.players > 0: stay signed in and play online matches
};

struct BotReport {
  // Called once per completed sign-in (connect to lobby answer), in milliseconds.
  std::function<void(double latencyMs, bool registered)> signedIn;
  // Called when a sign-in fails (the reason).
  std::function<void(const std::string& reason)> failed;
  // A bot whose connection was lost in a match is back in it: milliseconds from the loss to the
  // board of the match (SC_ROOM_PLAY_INFO).
  std::function<void(double ms)> reconnected;
  PlayReport play;
};

class BotClient {
 public:
  BotClient(asio::io_context& io, const BotSettings& settings, const BotReport& report, int index);
  // Starts a sign-in; with hold, the connection then stays open until Stop.
  void Start();
  // Starts at a later time (to spread paced bots over their interval).
  void StartAt(std::chrono::steady_clock::time_point when);
  void Stop();
  bool Holding() const { return m_holding; }
  bool InMatch() const { return m_player && m_player->InMatch(); }

 private:
  enum class Step { Idle, Connecting, Key, Login, Register, Lobby, Holding, Playing };
  void Send(const wire::Message& message);  // numbered and scrambled under its own id
  void StartWrite();
  void Read();
  void OnPacket(const HEADER& header, std::span<const uint8_t> packet);
  void Fail(const std::string& reason);
  void Finish();
  void Later(double seconds, std::function<void()> f);
  void DropAndRejoin();

  asio::io_context& m_io;
  const BotSettings& m_settings;
  const BotReport& m_report;
  int m_index;
  asio::ip::tcp::socket m_socket;
  std::vector<uint8_t> m_in;
  std::size_t m_inSize = 0;
  std::vector<uint8_t> m_out;
  bool m_writing = false;
  std::vector<uint8_t> m_sending;
  uint32_t m_key = 0;
  int32_t m_number = 0;
  int m_nicknameTry = 0;
  bool m_registered = false;
  bool m_holding = false;
  bool m_stopped = false;
  uint64_t m_generation = 0;  // completions of an earlier connection are ignored
  Step m_step = Step::Idle;
  int m_failStreak = 0;  // failures since the last sign-in: the waits before a retry grow
  std::optional<std::chrono::steady_clock::time_point> m_lostInMatch;
  std::chrono::steady_clock::time_point m_started;
  std::unique_ptr<MatchPlayer> m_player;
};

}  // namespace bot
