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
#include "http/http_only.h"
#include "log/log.h"
#include "channel/channel_server.h"
#include "cluster/channel_link.h"
#include "matchdata/match_tables.h"
#include "rooms/room_service.h"
#include "session/identity.h"
#include "storage/storage_worker.h"
#include "storage/worker_storage.h"
#include "storage/channel_directory.h"
#include "storage/open_storage.h"
#include "storage/postgres_storage.h"

namespace {

// Many connections need many descriptors: take the hard limit.
void RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    // Raising the soft limit up to the hard one needs no privilege. If either call fails, the
    // server simply runs on with the limit it has.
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
  if (options.httpOnly) return server::RunHttpOnly(options);  // --listen off: no channel here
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
  const std::string database = server::DescribeDatabase(options.db.string());
  auto storage = server::OpenStorage(options.db.string(), &error);
  if (!storage) {
    server::LogError("database " + database + ": " + error);
    return 1;
  }

  const auto idSecret = server::LoadOrCreateIdSecret(options.idKey, &error);
  if (!idSecret) {
    server::LogError("sign-in id key " + error);
    return 1;
  }

  asio::io_context io(1);
  // Every storage call runs on the worker's thread: the loop never waits for the disk or the
  // database. The few calls that need their answer at once go through `queued` and wait for it.
  server::StorageWorker worker(*storage, &io);
  server::WorkerStorage queued(worker);
  const auto economy = server::EconomyTables::Load(options.resources / "server", options.resources / "Table", &error);
  if (!economy) {
    server::LogError(error);
    return 1;
  }
  const int64_t clockOffset = options.clockOffsetSeconds;
  server::SessionContext context{queued, *tables, options, packetVersion, server::FreshConnectionKey,
                                 [clockOffset] { return static_cast<int64_t>(std::time(nullptr)) + clockOffset; },
                                 {}, {}};
  context.economy = &*economy;
  context.worker = &worker;
  context.idSecret = &*idSecret;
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
  server::ChannelServer channel(io, context, options);
  if (!channel.Listen(&error)) {
    server::LogError(error);
    return 1;
  }
  std::unique_ptr<server::ContentServer> content;
  std::string httpText = "off";
  const auto served = server::BuildServedConfigs(options.resources, options);
  if (options.http) {
    content = std::make_unique<server::ContentServer>(
        served, server::ContentLimits{options.httpHeadSeconds, options.httpMaxConnections});
    content->ServeDice(&dice);
    if (!content->Start(options.http->host, options.http->port, &error)) {
      server::LogError(error);
      return 1;
    }
    httpText = options.http->host + ":" + std::to_string(content->Port());
  }

  // On PostgreSQL this process is one of a game's channels: listed, and one sign-in per account
  // across all of them.
  std::unique_ptr<server::ChannelLink> link;
  if (server::PostgresStorage::IsConnectionString(options.db.string())) {
    auto directory = server::ChannelDirectory::Open(options.db.string(), &error, options.channelId);
    if (!directory) {
      server::LogError("database " + database + ": " + error);
      return 1;
    }
    server::ChannelLinkSettings settings;
    settings.self = {options.channelId, options.channelName, options.channelHost.value_or(options.listen.host),
                     channel.Port()};
    settings.heartbeatSeconds = options.channelHeartbeatSeconds;
    settings.servedBase = served;
    link = std::make_unique<server::ChannelLink>(io, std::move(directory), channel, content.get(), std::move(settings));
    if (!link->Start()) {
      server::LogError("channel " + std::to_string(options.channelId) + " could not register");
      return 1;
    }
  }

  asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](const asio::error_code& ec, int signal) {
    if (ec) return;
    server::LogInfo(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
    if (link) link->Stop();  // off the channel list before the sessions close
    // Running matches are stored as they go: they resume at the next start. Nothing here has to
    // finish for that (a SIGKILL loses nothing either).
    rooms.Stop();
    channel.Stop([&io] { io.stop(); });
  });

  server::LogInfo("database " + database + ", packet version " + std::to_string(packetVersion));
  std::printf("ludo-server listening channel=%s:%u http=%s\n", options.listen.host.c_str(),
              static_cast<unsigned>(channel.Port()), httpText.c_str());
  std::fflush(stdout);

  io.run();
  link.reset();
  if (content) content->Stop();
  // Everything queued is committed before the exit.
  worker.Stop();
  server::LogInfo("storage: " + std::to_string(worker.Jobs()) + " jobs in " + std::to_string(worker.Batches()) +
                  " batches");
  storage.reset();
  server::LogInfo("stopped");
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return Run(argc, argv); }
