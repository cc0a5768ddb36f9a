#pragma once

// The server's settings, from the command line and optionally a config file (--config FILE, the same
// option names as keys). Every time-out and bound is a flag so tests can shorten them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "log/log.h"

namespace server {

// Who may sign in with a typed PC id (which lets anyone type someone else's id).
enum class PcLogin { Off, Loopback, Any };

struct Endpoint {
  std::string host;
  uint16_t port = 0;
};

// "ADDR:PORT" (IPv4 or a bracketed IPv6 address); false when it does not parse.
bool ParseEndpoint(const std::string& text, Endpoint& out);

struct ServerOptions {
  Endpoint listen{"127.0.0.1", 7000};
  // --listen off: no channel, only the content server, whose channel list comes from the PostgreSQL
  // database of the game's channels (this process is not one of them).
  bool httpOnly = false;
  std::optional<Endpoint> http = Endpoint{"127.0.0.1", 18080};  // none: no content server
  // An SQLite file, or a PostgreSQL connection string ("postgresql://..."); empty: server.db in the
  // user's data folder.
  std::filesystem::path db;
  // The secret that keys the stored sign-in id hashes: beside an SQLite file (FILE.idkey), or for
  // PostgreSQL server.idkey in the user's data folder; every channel of one game needs the same one.
  std::filesystem::path idKey;
  std::filesystem::path resources;   // empty: found like the client finds it
  std::optional<int32_t> packetVersion;  // none: the shipped configuration's
  PcLogin pcLogin = PcLogin::Loopback;
  bool trustPlatformIds = false;
  LogLevel logLevel = LogLevel::Info;
  // Added to the system clock for every time the server decides by (tests move days with it).
  int64_t clockOffsetSeconds = 0;

  // The served remote configuration.
  bool maintenance = false;
  std::optional<std::string> maintenanceTime;  // ServiceCheckTime; none: the shipped text
  std::optional<std::string> checkServer;      // CheckServer host; none: the shipped one
  std::optional<std::string> channelHost;      // ChannelServer host; none: the listen host
  std::optional<int32_t> gameVersion;          // GameVersion; none: the shipped one

  // Connection limits.
  double preLoginIdleSeconds = 10.0;  // from its opening, a connection has this long to sign in
  int maxUnsignedPerAddress = 32;     // connections of one address not signed in yet; 0: no bound
  double registrationIdleSeconds = 600.0;  // a registration form left this long without a message
  std::size_t writeQueueBytes = 256 * 1024;  // a client that does not read is cut off past this
  int maxPacketsPerSecond = 200;             // packets read from a client per second (it is slowed)
  int floodSeconds = 10;                     // seconds in a row at that bound before it is cut off
  double httpHeadSeconds = 10.0;             // the content server's time for a whole request head
  int httpMaxConnections = 1024;             // open content-server connections (more wait in the backlog)
  double shutdownGraceSeconds = 2.0;         // time to flush answers on SIGINT/SIGTERM
  int sendBufferBytes = 0;                   // SO_SNDBUF of client sockets; 0: the system's

  // Online matches (tests shorten the times).
  double turnSeconds = 0;         // seconds per turn; 0: the match table's for the mode
  double graceSeconds = 2.0;      // extra time before the server plays for a connected player
  double turnNextSeconds = 10.0;  // longest wait for the devices' end-of-turn answers
  double loadSeconds = 15.0;      // longest wait for the devices to load a match
  double autoSeconds = 0.3;       // delay before the server plays an auto-play turn
  int maxOffences = 20;           // hostile messages within the offence window before a cut-off
  double offenceWindowSeconds = 60.0;  // offences older than this no longer count
  std::filesystem::path matchLog; // every finished match's events as JSON lines; empty: none

  // Several channels of one game on one PostgreSQL database.
  int32_t channelId = 0;               // 0: this process is not listed as a channel
  std::string channelName;             // empty: "Channel N"
  double channelHeartbeatSeconds = 5.0;
};

struct ParsedOptions {
  bool ok = false;
  int exitCode = 0;     // when !ok: 0 for --help, 2 for bad arguments
  std::string message;  // help or error text to print
  ServerOptions options;
};

ParsedOptions ParseServerOptions(int argc, const char* const* argv);

// server.db in the user's data folder: $LUDO_DATA_DIR, $XDG_DATA_HOME/ludo or ~/.local/share/ludo.
std::filesystem::path DefaultDatabasePath();
// The shipped resources folder: $LUDO_RESOURCES, ./resources, or "resources" beside or above the
// executable.
std::filesystem::path DefaultResourcesPath();

}  // namespace server
