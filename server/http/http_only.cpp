#include "http/http_only.h"

#include <asio.hpp>

#include <cstdio>

#include "cluster/channel_list.h"
#include "config/shipped_config.h"
#include "http/content_server.h"
#include "log/log.h"
#include "storage/open_storage.h"

namespace server {

int RunHttpOnly(const ServerOptions& options) {
  const std::string database = DescribeDatabase(options.db.string());
  std::string error;
  // Migrates (or refuses a newer schema) like a channel would, so the channel table is there even
  // when this process starts first; the accounts are not used here.
  if (!OpenStorage(options.db.string(), &error)) {
    LogError("database " + database + ": " + error);
    return 1;
  }
  // No channel here: ChannelServer is --channel-host's, else the shipped one.
  ServerOptions servedOptions = options;
  if (!servedOptions.channelHost) servedOptions.listen.host = "0.0.0.0";
  ServedFiles served = BuildServedConfigs(options.resources, servedOptions);

  asio::io_context io(1);
  ContentServer content(served, ContentLimits{options.httpHeadSeconds, options.httpMaxConnections});
  ChannelListFeed feed(io, options.db.string(), content, std::move(served), options.channelHeartbeatSeconds);
  // The first list is in place before the first request is answered.
  if (!feed.Start(&error)) {
    LogError("database " + database + ": " + error);
    return 1;
  }
  if (!content.Start(options.http->host, options.http->port, &error)) {
    LogError(error);
    return 1;
  }
  asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](const asio::error_code& ec, int signal) {
    if (ec) return;
    LogInfo(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
    feed.Stop();
    io.stop();
  });

  LogInfo("serving only HTTP: the channel list of database " + database);
  std::printf("ludo-server listening channel=off http=%s:%u\n", options.http->host.c_str(),
              static_cast<unsigned>(content.Port()));
  std::fflush(stdout);
  io.run();
  content.Stop();
  LogInfo("stopped");
  return 0;
}

}  // namespace server
