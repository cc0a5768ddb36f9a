// ludo-bot: signs in N guests to a channel server (registering them the first time) again and again
// for S seconds and prints the sign-in rate and the latency percentiles of key exchange + login +
// lobby enter; with --hold each bot signs in once and stays connected, idle. With --players 2|4 the
// bots queue for online matches and play them (the computer player's choice, at --level), and it prints the
// matches finished, the turn latency (from a roll to its die result), the match messages received and
// every disagreement with the rules.
//
//   ludo-bot --server 127.0.0.1:7000 --bots 100 --seconds 10
//   ludo-bot --server 127.0.0.1:7000 --bots 10000 --seconds 30 --hold
//   ludo-bot --server 127.0.0.1:7000 --bots 400 --seconds 60 --players 4
//   ludo-bot --server 127.0.0.1:7000 --bots 2 --seconds 60 --players 2 --level hard
//   ludo-bot --server 127.0.0.1:7000 --bots 1 --seconds 120 --players 2 --matches 1   (ends after one match)

#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <asio.hpp>

#include <cstdio>
#include <map>
#include <memory>

#include "bot_client.h"
#include "latency_stats.h"

int main(int argc, char** argv) {
  CLI::App app{"ludo-bot: headless guests that sign in to a channel server and measure it"};
  std::string server = "127.0.0.1:7000";
  int bots = 10;
  double seconds = 10;
  int32_t packetVersion = 1;
  std::string prefix = "bot";
  bool hold = false;
  int ramp = 200;
  double rate = 0;
  long long matchLimit = 0;
  app.add_option("--server", server, "channel server ADDR:PORT")->capture_default_str();
  app.add_option("--bots", bots, "concurrent bots")->check(CLI::Range(1, 100000))->capture_default_str();
  app.add_option("--seconds", seconds, "how long to run")->check(CLI::PositiveNumber)->capture_default_str();
  app.add_option("--packet-version", packetVersion, "protocol version to speak")->capture_default_str();
  app.add_option("--id-prefix", prefix, "guest ids are PREFIX-<index> (the same ids sign in again next run)")
      ->capture_default_str();
  app.add_flag("--hold", hold, "sign in once and stay connected (idle) until the time is up");
  app.add_option("--ramp", ramp, "bots started per 10 ms while connecting")->check(CLI::Range(1, 100000))
      ->capture_default_str();
  app.add_option("--rate", rate, "sign-ins per second of all bots together (0: as fast as they go)")
      ->check(CLI::NonNegativeNumber);
  bot::PlaySettings play;
  std::string mode = "classic";
  app.add_option("--players", play.players, "play online matches of this many players (2 or 4)")
      ->check(CLI::IsMember({2, 4}));
  app.add_option("--bet", play.betIndex, "bet row to queue for")->capture_default_str();
  app.add_option("--mode", mode, "rule mode: classic or popular")
      ->check(CLI::IsMember({"classic", "popular"}))
      ->capture_default_str();
  app.add_option("--slow", play.slowSeconds, "seconds to wait before each own action")->check(CLI::NonNegativeNumber);
  app.add_option("--timeout-every", play.timeoutEvery, "let the timer run out every Nth own turn")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--drop-every", play.dropEvery, "drop the connection and rejoin every Nth own turn")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--chat-every", play.chatEvery, "send a quick-chat phrase every Nth own turn")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--matches", matchLimit,
                 "with --players: stop as soon as the bots have seen this many matches end (0: run for --seconds)")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  std::string level = "normal";
  app.add_option("--level", level, "how the bot chooses its markers: easy, normal or hard")
      ->check(CLI::IsMember({"easy", "normal", "hard"}))
      ->capture_default_str();
  CLI11_PARSE(app, argc, argv);
  rules::ParseComputerLevel(level, play.level);
  play.mode = mode == "popular" ? 1 : 0;

  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }

  const auto colon = server.rfind(':');
  asio::error_code ec;
  const auto address = asio::ip::make_address(server.substr(0, colon == std::string::npos ? 0 : colon), ec);
  if (colon == std::string::npos || ec) {
    std::fprintf(stderr, "--server: expected ADDR:PORT, got %s\n", server.c_str());
    return 2;
  }
  asio::io_context io(1);
  bot::BotSettings settings;
  settings.server = asio::ip::tcp::endpoint(address, static_cast<uint16_t>(std::stoi(server.substr(colon + 1))));
  settings.packetVersion = packetVersion;
  settings.idPrefix = prefix;
  settings.hold = hold;
  settings.interval = rate > 0 ? bots / rate : 0;
  settings.play = play;

  bot::LatencyStats stats;
  int registered = 0;
  int failures = 0;
  std::map<std::string, int> failureReasons;
  const auto start = std::chrono::steady_clock::now();
  auto last = start;
  bot::BotReport report;
  report.signedIn = [&](double ms, bool wasRegistered) {
    stats.Add(ms);
    if (wasRegistered) ++registered;
    last = std::chrono::steady_clock::now();
  };
  report.failed = [&](const std::string& reason) {
    ++failures;
    ++failureReasons[reason.substr(0, 60)];
  };

  bot::LatencyStats turnStats;
  long long matchesFinished = 0;
  long long matchMessages = 0;
  long long playErrors = 0;
  std::map<std::string, int> errorReasons;
  bot::LatencyStats reconnectStats;
  long long rejoins = 0;
  report.reconnected = [&](double ms) { reconnectStats.Add(ms); };
  report.play.rejoined = [&] { ++rejoins; };
  asio::steady_timer stop(io);
  // Cancelling the stop timer runs its handler at once: the run ends after the match that reached
  // the limit, without stopping the bots from inside their own handlers.
  report.play.matchFinished = [&] {
    if (++matchesFinished == matchLimit) stop.cancel();
  };
  report.play.turnLatency = [&](double ms) { turnStats.Add(ms); };
  report.play.message = [&] { ++matchMessages; };
  report.play.error = [&](const std::string& what) {
    ++playErrors;
    ++errorReasons[what.substr(0, 60)];
  };

  std::vector<std::unique_ptr<bot::BotClient>> clients;
  for (int i = 0; i < bots; ++i) clients.push_back(std::make_unique<bot::BotClient>(io, settings, report, i));
  // Start the bots in waves so a large number does not arrive as one burst of connects.
  asio::steady_timer rampTimer(io);
  int started = 0;
  std::function<void()> startWave = [&] {
    for (int n = 0; n < ramp && started < bots; ++n) clients[started++]->Start();
    if (started < bots) {
      rampTimer.expires_after(std::chrono::milliseconds(10));
      rampTimer.async_wait([&](const asio::error_code& e) {
        if (!e) startWave();
      });
    }
  };
  if (rate > 0) {
    // Paced bots start spread over one interval, so their sign-ins do not arrive in bursts.
    for (int i = 0; i < bots; ++i) {
      clients[i]->StartAt(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(i / rate)));
    }
    started = bots;
  } else {
    startWave();
  }
  stop.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds)));
  stop.async_wait([&](const asio::error_code&) {
    for (auto& c : clients) c->Stop();
    rampTimer.cancel();
    io.stop();
  });
  io.run();

  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  int holding = 0;
  int inMatch = 0;
  for (auto& c : clients) {
    holding += c->Holding() ? 1 : 0;
    inMatch += c->InMatch() ? 1 : 0;
  }
  std::printf("bots=%d seconds=%.1f logins=%zu registered=%d failures=%d logins_per_second=%.0f\n", bots, elapsed,
              stats.Count(), registered, failures, static_cast<double>(stats.Count()) / elapsed);
  std::printf("latency_ms p50=%.3f p90=%.3f p99=%.3f max=%.3f\n", stats.Percentile(0.5), stats.Percentile(0.9),
              stats.Percentile(0.99), stats.Max());
  if (hold) {
    std::printf("holding=%d all_signed_in_after_s=%.2f\n", holding,
                std::chrono::duration<double>(last - start).count());
  }
  for (const auto& [reason, count] : failureReasons) std::printf("failure %dx: %s\n", count, reason.c_str());
  if (play.players > 0) {
    // Each bot counts the matches it saw end, so a match of N players is counted N times.
    std::printf("matches_finished=%lld (seat-matches; /%d = rooms %.1f) match_messages=%lld messages_per_second=%.0f "
                "errors=%lld\n",
                matchesFinished, play.players, static_cast<double>(matchesFinished) / play.players, matchMessages,
                static_cast<double>(matchMessages) / elapsed, playErrors);
    std::printf("in_match_at_end=%d\n", inMatch);
    std::printf("rejoins=%lld reconnect_ms count=%zu p50=%.0f p90=%.0f max=%.0f\n", rejoins, reconnectStats.Count(),
                reconnectStats.Percentile(0.5), reconnectStats.Percentile(0.9), reconnectStats.Max());
    std::printf("turn_latency_ms count=%zu p50=%.3f p90=%.3f p99=%.3f max=%.3f\n", turnStats.Count(),
                turnStats.Percentile(0.5), turnStats.Percentile(0.9), turnStats.Percentile(0.99), turnStats.Max());
    for (const auto& [reason, count] : errorReasons) std::printf("error %dx: %s\n", count, reason.c_str());
  }
  std::fflush(stdout);
  if (play.players > 0 && playErrors > 0) return 1;
  return failures > 0 && stats.Count() == 0 ? 1 : 0;
}
