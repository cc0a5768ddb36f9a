// ludo-server: the channel server and the content server of the game in one process.

#include <sys/resource.h>

#include <asio.hpp>
#include <sodium.h>

#include <cstdio>
#include <ctime>
#include <iostream>

#include "config/server_options.h"
#include "config/server_tables.h"
#include "config/shipped_config.h"
#include "dice/dice_book.h"
#include "economy/economy_tables.h"
#include "http/content_server.h"
#include "log/log.h"
#include "channel/channel_server.h"
#include "matchdata/match_tables.h"
#include "rooms/room_service.h"
#include "session/identity.h"
#include "storage/login_time_writer.h"
#include "storage/sqlite_storage.h"

namespace {

// Many connections need many descriptors: take the hard limit.
void RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

int Run(int argc, char** argv) {
  const server::ParsedOptions parsed = server::ParseServerOptions(argc, argv);
  if (!parsed.ok) {
    (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message << "\n";
    return parsed.exitCode;
  }
  const server::ServerOptions& options = parsed.options;
  server::SetLogLevel(options.logLevel);
  if (sodium_init() < 0) {
    server::LogError("libsodium does not start");
    return 1;
  }
  RaiseDescriptorLimit();

  std::string error;
  const auto tables = server::ServerTables::Load(options.resources / "server", &error);
  if (!tables) {
    server::LogError(error);
    return 1;
  }
  int32_t packetVersion = 0;
  if (options.packetVersion) {
    packetVersion = *options.packetVersion;
  } else if (const auto shipped = server::ShippedPacketVersion(options.resources)) {
    packetVersion = *shipped;
  } else {
    server::LogError("no PacketVersion in " + (options.resources / "game_status.xml").string() +
                     "; give --packet-version");
    return 1;
  }
  auto storage = server::SqliteStorage::Open(options.db, &error);
  if (!storage) {
    server::LogError("database " + options.db.string() + ": " + error);
    return 1;
  }

  auto loginTimes = server::LoginTimeWriter::Start(options.db, &error);
  if (!loginTimes) {
    server::LogError("database " + options.db.string() + ": " + error);
    return 1;
  }

  asio::io_context io(1);
  const auto economy = server::EconomyTables::Load(options.resources / "server", options.resources / "Table", &error);
  if (!economy) {
    server::LogError(error);
    return 1;
  }
  const int64_t clockOffset = options.clockOffsetSeconds;
  server::SessionContext context{*storage, *tables, options, packetVersion, server::FreshConnectionKey,
                                 [clockOffset] { return static_cast<int64_t>(std::time(nullptr)) + clockOffset; },
                                 {}, {}};
  context.economy = &*economy;
  const auto matchTables = server::MatchTables::Load(options.resources, &error);
  if (!matchTables) {
    server::LogError(error);
    return 1;
  }
  server::DiceBook dice;  // before the rooms, which write to it until they go
  context.dice = &dice;
  server::RoomService rooms(io, context, *matchTables);
  context.rooms = &rooms;
  // Before the first sign-in: a player of a running match is offered it again.
  rooms.RestoreMatches();
  server::ChannelServer channel(io, context, options, loginTimes.get());
  if (!channel.Listen(&error)) {
    server::LogError(error);
    return 1;
  }
  std::unique_ptr<server::ContentServer> content;
  std::string httpText = "off";
  if (options.http) {
    content = std::make_unique<server::ContentServer>(server::BuildServedConfigs(options.resources, options));
    content->ServeDice(&dice);
    if (!content->Start(options.http->host, options.http->port, &error)) {
      server::LogError(error);
      return 1;
    }
    httpText = options.http->host + ":" + std::to_string(content->Port());
  }

  asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](const asio::error_code& ec, int signal) {
    if (ec) return;
    server::LogInfo(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
    // Running matches are stored as they go: they resume at the next start. Nothing here has to
    // finish for that (a SIGKILL loses nothing either).
    rooms.Stop();
    channel.Stop([&io] { io.stop(); });
  });

  server::LogInfo("database " + options.db.string() + ", packet version " + std::to_string(packetVersion));
  std::printf("ludo-server listening channel=%s:%u http=%s\n", options.listen.host.c_str(),
              static_cast<unsigned>(channel.Port()), httpText.c_str());
  std::fflush(stdout);

  io.run();
  if (content) content->Stop();
  loginTimes->Stop();
  storage.reset();
  server::LogInfo("stopped");
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return Run(argc, argv); }
