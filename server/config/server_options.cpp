/*
 * Turns the command line and an optional config file into checked server options. Plain values are
 * bound straight to the result, while those that need parsing or a computed default go through
 * local strings first. After the parse these are converted, the default paths are filled in, and
 * rules spanning several options are checked. A problem ends with an exit code and a message in
 * the result instead of an exception for the caller.
 */
#include "config/server_options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdlib>
#include <system_error>

#include "session/identity.h"
#include "storage/postgres_storage.h"
#include "util/user_data_dir.h"

namespace server {

namespace fs = std::filesystem;

// Takes HOST:PORT or [HOST]:PORT and leaves out unchanged on failure. The host is not resolved or
// checked beyond being non-empty.
bool ParseEndpoint(const std::string& text, Endpoint& out) {
  std::string host;
  std::string port;
  if (!text.empty() && text.front() == '[') {
    // For "[::1]:7000" the bracket closes at 4 and a colon must follow at 5, so the host is "::1"
    // and the port text starts at 6.
    const auto close = text.find(']');
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else {
    // The last colon splits, so an IPv6 address without brackets works too: "::1:7000" gives host
    // "::1" and port 7000.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  if (host.empty() || port.empty()) return false;
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  // The whole port text has to be digits: "70x" stops early, "-1" doesn't parse as unsigned, and
  // 65536 is over the limit. Port 0 passes.
  if (ec != std::errc() || end != port.data() + port.size() || value > 65535) return false;
  out.host = host;
  out.port = static_cast<uint16_t>(value);
  return true;
}

namespace {

// A variable set to nothing counts as unset.
const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

}  // namespace

fs::path DefaultDatabasePath() { return Util::UserDataDir() / "server.db"; }

// Looks in order at the environment variable, the working directory and the folders above the
// executable. The variable's path is taken without a look at the disk. The error_code forms keep
// an unreadable folder from throwing.
fs::path DefaultResourcesPath() {
  if (const char* env = Env("LUDO_RESOURCES")) return env;
  std::error_code ec;
  if (fs::is_directory("resources/server", ec)) return fs::absolute("resources", ec);
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For an executable in /srv/game/build/bin this tries that folder, then /srv/game/build,
    // /srv/game, /srv and /.
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      if (fs::is_directory(dir / "resources" / "server", ec)) return dir / "resources";
      // The parent of the root is the root itself, so without this stop the loop would not end.
      if (dir == dir.root_path()) break;
    }
  }
  // Nothing was found: a relative path that has not been checked, left for whoever opens it.
  return "resources";
}

ParsedOptions ParseServerOptions(int argc, const char* const* argv) {
  ParsedOptions result;
  // A reference into the result, so options bound to its fields need no copying after the parse.
  ServerOptions& o = result.options;
  CLI::App app{"ludo-server: the channel server and the content server of the game"};
  // A later value of an option replaces an earlier one (a script's flags after a config's).
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.set_config("--config", "", "read options from this file (the option names as keys)");

  // These values need to be set before add_option: capture_default_str puts the variable's value
  // at that moment into the help text.
  std::string listen = "127.0.0.1:7000";
  std::string http = "127.0.0.1:18080";
  std::string db;
  std::string resources;
  int32_t packetVersion = 0;
  std::string pcLogin = "loopback";
  std::string logLevel = "info";
  std::string maintenanceTime, checkServer, channelHost;
  int32_t gameVersion = 0;

  app.add_option("--listen", listen,
                 "channel address ADDR:PORT (port 0: any free port), or off to serve only HTTP: the content "
                 "server listing the live channels of a PostgreSQL --db")->capture_default_str();
  app.add_option("--http", http, "content server address ADDR:PORT, or off")->capture_default_str();
  app.add_option("--db", db,
                 "SQLite database file (default: server.db in the user's data folder), or a PostgreSQL "
                 "connection string postgresql://...");
  std::string idKey;
  app.add_option("--id-key", idKey,
                 "file of the secret keying sign-in id hashes, made at first start (default: the SQLite "
                 "file's name + .idkey; for PostgreSQL server.idkey in the user's data folder)");
  app.add_option("--resources", resources, "the shipped resources folder");
  // The option pointer is kept so that count() can later tell an option that was given from one
  // left out; the value 0 alone could not.
  auto* pv = app.add_option("--packet-version", packetVersion,
                            "protocol version clients must speak (default: the shipped configuration's)");
  app.add_option("--pc-login", pcLogin, "typed PC id logins: off, loopback or any")
      ->check(CLI::IsMember({"off", "loopback", "any"}))
      ->capture_default_str();
  app.add_flag("--trust-platform-ids", o.trustPlatformIds,
               "accept game-service and social ids unverified (development only)");
  app.add_option("--log-level", logLevel, "debug, info, warn, error or off")
      ->check(CLI::IsMember({"debug", "info", "warn", "error", "off"}))
      ->capture_default_str();
  app.add_option("--clock-offset", o.clockOffsetSeconds,
                 "seconds added to the server's clock (testing days and waiting times)")
      ->capture_default_str();
  app.add_flag("--maintenance", o.maintenance, "serve the configuration with the service under maintenance");
  auto* mt = app.add_option("--maintenance-time", maintenanceTime, "the maintenance time text served");
  auto* cs = app.add_option("--check-server", checkServer,
                            "the check-server host served (used by clients newer than --game-version)");
  auto* ch = app.add_option("--channel-host", channelHost, "the channel-server host served (default: the --listen host)");
  auto* gv = app.add_option("--game-version", gameVersion, "the current game version served");
  // Two names for one setting: both write the same field, and the last value given wins.
  app.add_option("--sign-in-seconds,--pre-login-idle", o.preLoginIdleSeconds,
                 "seconds from a connection's opening to the end of its key exchange and login")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--registration-idle", o.registrationIdleSeconds,
                 "seconds a connection waiting for its registration may stay silent")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--max-unsigned-per-address", o.maxUnsignedPerAddress,
                 "connections of one address not signed in yet (more are closed at once; 0: no bound)")
      ->check(CLI::Range(0, 1000000))
      ->capture_default_str();
  // Allows 1024 bytes to 1 GiB. Both bounds are std::size_t because Range takes a single type for
  // the pair.
  app.add_option("--write-queue-bytes", o.writeQueueBytes, "unsent bytes at which a non-reading client is cut off")
      ->check(CLI::Range(std::size_t{1024}, std::size_t{1} << 30))
      ->capture_default_str();
  app.add_option("--max-packets-per-second", o.maxPacketsPerSecond,
                 "packets read from a client per second (the rest waits for the next second)")
      ->check(CLI::Range(1, 1000000))
      ->capture_default_str();
  app.add_option("--flood-seconds", o.floodSeconds, "seconds in a row at the packet bound before a client is cut off")
      ->check(CLI::Range(1, 3600))
      ->capture_default_str();
  app.add_option("--http-head-seconds", o.httpHeadSeconds, "seconds an HTTP client has to send a whole request head")
      ->check(CLI::Range(0.05, 600.0))
      ->capture_default_str();
  app.add_option("--http-max-connections", o.httpMaxConnections, "open content-server connections at once")
      ->check(CLI::Range(1, 1000000))
      ->capture_default_str();
  // The upper bound, 1 << 26, is 64 MiB.
  app.add_option("--send-buffer-bytes", o.sendBufferBytes, "socket send buffer per client (0: the system's)")
      ->check(CLI::Range(0, 1 << 26))
      ->capture_default_str();
  app.add_option("--shutdown-grace", o.shutdownGraceSeconds, "seconds to flush answers when stopping")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();

  app.add_option("--channel-id", o.channelId,
                 "this channel's number in a game of several channels on one PostgreSQL database (0: not listed)")
      ->check(CLI::Range(0, 999999))
      ->capture_default_str();
  app.add_option("--channel-name", o.channelName, "this channel's name in the served channel list (default: Channel N)");
  // At very short intervals the three-heartbeat rule gives way to the one-second minimum in
  // ChannelMaxAgeMs: 0.05 would mean 150 ms but counts as 1000.
  app.add_option("--channel-heartbeat-seconds", o.channelHeartbeatSeconds,
                 "seconds between a channel's heartbeats; a channel silent for three is no longer listed")
      ->check(CLI::Range(0.05, 3600.0))
      ->capture_default_str();

  std::string matchLog;
  app.add_option("--turn-seconds", o.turnSeconds, "seconds per online turn (0: the match table's for the mode)")
      ->check(CLI::Range(0.0, 250.0))
      ->capture_default_str();
  app.add_option("--grace-seconds", o.graceSeconds, "extra seconds before the server plays a connected player's turn")
      ->check(CLI::Range(0.0, 60.0))
      ->capture_default_str();
  app.add_option("--turn-next-seconds", o.turnNextSeconds, "longest wait for the devices' end-of-turn answers")
      ->check(CLI::Range(0.0, 600.0))
      ->capture_default_str();
  app.add_option("--load-seconds", o.loadSeconds, "longest wait for the devices to load a match")
      ->check(CLI::Range(0.0, 600.0))
      ->capture_default_str();
  app.add_option("--auto-seconds", o.autoSeconds, "delay before an auto-play turn is played")
      ->check(CLI::Range(0.0, 60.0))
      ->capture_default_str();
  app.add_option("--max-offences", o.maxOffences, "hostile messages within the offence window before a cut-off")
      ->check(CLI::Range(1, 1000000))
      ->capture_default_str();
  app.add_option("--offence-window", o.offenceWindowSeconds, "seconds an offence counts against a client")
      ->check(CLI::Range(0.1, 86400.0))
      ->capture_default_str();
  app.add_option("--match-log", matchLog, "append every finished online match's events (JSON lines) to FILE");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also reports --help by throwing, with exit code 0. That case returns the help text and
    // 0, while real errors return their message and 2. result.ok is not set on either path.
    result.exitCode = e.get_exit_code() == 0 ? 0 : 2;
    result.message = e.get_exit_code() == 0 ? app.help() : std::string(e.what());
    return result;
  }

  // Returns a copy of the result, so each check below can report and leave in one statement.
  auto fail = [&](std::string message) {
    result.exitCode = 2;
    result.message = std::move(message);
    return result;
  };
  // Tested before ParseEndpoint, which would reject "off" for having no colon. o.listen then keeps
  // its initial value.
  if (listen == "off") {
    o.httpOnly = true;
  } else if (!ParseEndpoint(listen, o.listen)) {
    return fail("--listen: expected ADDR:PORT or off, got " + listen);
  }
  if (http == "off") {
    o.http.reset();
  } else {
    Endpoint e;
    if (!ParseEndpoint(http, e)) return fail("--http: expected ADDR:PORT or off, got " + http);
    o.http = e;
  }
  // Has to be settled before the key path, since the SQLite default below is derived from it.
  o.db = db.empty() ? DefaultDatabasePath() : fs::path(db);
  if (!idKey.empty()) {
    o.idKey = idKey;
  } else if (PostgresStorage::IsConnectionString(db)) {
    // A connection string is not a file that the key could lie beside, so the key goes into the
    // user's data folder.
    o.idKey = Util::UserDataDir() / "server.idkey";
  } else {
    o.idKey = IdSecretPath(o.db);
  }
  o.resources = resources.empty() ? DefaultResourcesPath() : fs::path(resources);
  // Copied only when given, on the command line or in the config file. Otherwise the field stays
  // as it was, which tells later code to use its own default.
  if (pv->count() > 0) o.packetVersion = packetVersion;
  // IsMember has already limited the text to three words, so what is left after off and any is
  // loopback.
  o.pcLogin = pcLogin == "off" ? PcLogin::Off : pcLogin == "any" ? PcLogin::Any : PcLogin::Loopback;
  ParseLogLevel(logLevel, o.logLevel);
  if (mt->count() > 0) o.maintenanceTime = maintenanceTime;
  if (cs->count() > 0) o.checkServer = checkServer;
  if (ch->count() > 0) o.channelHost = channelHost;
  if (gv->count() > 0) o.gameVersion = gameVersion;
  o.matchLog = matchLog;
  // A path keeps its text unchanged on Linux, double slashes included, so the connection string
  // can still be recognised. For example, --channel-id 2 with the default database file stops
  // here.
  if (o.channelId != 0 && !PostgresStorage::IsConnectionString(o.db.string())) {
    return fail("--channel-id: channels share a PostgreSQL database; give --db postgresql://...");
  }
  // These checks need the final http, db and channelId values, so they come after all the
  // conversions. Serving only HTTP needs an HTTP address and a PostgreSQL database, and rules out
  // a channel id.
  if (o.httpOnly) {
    if (!o.http) return fail("--listen off serves only HTTP; give --http ADDR:PORT");
    if (!PostgresStorage::IsConnectionString(o.db.string())) {
      return fail("--listen off lists the channels of a PostgreSQL database; give --db postgresql://...");
    }
    if (o.channelId != 0) return fail("--channel-id: a process with --listen off is not a channel");
  }
  // Id 3 without a name becomes "Channel 3". Id 0 gets a name as well, though it is not listed.
  if (o.channelName.empty()) o.channelName = "Channel " + std::to_string(o.channelId);
  // Set at this one place, after the last check, so a caller can rely on ok before using the
  // options.
  result.ok = true;
  return result;
}

}  // namespace server
