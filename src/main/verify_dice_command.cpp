// `ludo verify-dice URL|FILE`: checks the dice record of a finished online match, read from the game
// server's /matches/{room} address or from a saved file. It recomputes the commitment from the revealed
// seed and the match's facts and every ordinary face from the seed, prints the result, and exits 0 when
// everything matches, 1 when something does not (each finding on its own line), 2 when no record could
// be read.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <thread>

#include "engine/http_client.h"
#include "main/command_registry.h"
#include "match/rules/dice_proof.h"

namespace {

// The options, after `problem` (an empty problem: asked for with --help, so stdout and success).
int Usage(const std::string& problem) {
  std::FILE* out = problem.empty() ? stdout : stderr;
  if (!problem.empty()) std::fprintf(stderr, "ludo verify-dice: %s\n", problem.c_str());
  std::fprintf(out,
               "usage: ludo verify-dice URL|FILE\n"
               "  URL   http://HOST:PORT/matches/ROOM on the game server's content address\n"
               "  FILE  a record saved from that address\n");
  return problem.empty() ? 0 : 2;
}

bool IsUrl(const std::string& s) { return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0; }

std::optional<std::string> Fetch(const std::string& url, std::string& error) {
  eng::HttpClient client;
  std::optional<std::string> body;
  bool done = false;
  client.Get(url, [&](const eng::HttpResponse& r) {
    done = true;
    if (r.ok()) {
      body = r.body;
    } else {
      error = r.error.empty() ? "HTTP status " + std::to_string(r.status) : r.error;
    }
  });
  while (!done) {
    client.Poll();
    if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return body;
}

std::optional<std::string> ReadFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int RunVerifyDice(std::span<const std::string> args) {
  if (args.size() != 1) return Usage(args.empty() ? "a URL or a file is needed" : "one URL or file only");
  if (args[0] == "--help" || args[0] == "-h") return Usage("");
  std::string error;
  const std::optional<std::string> text = IsUrl(args[0]) ? Fetch(args[0], error) : ReadFile(args[0], error);
  if (!text) {
    std::fprintf(stderr, "ludo verify-dice: %s\n", error.c_str());
    return 2;
  }
  const std::optional<rules::DiceRecord> record = rules::DiceRecordFromJson(*text, &error);
  if (!record) {
    std::fprintf(stderr, "ludo verify-dice: not a dice record: %s\n", error.c_str());
    return 2;
  }
  const rules::DiceCheck check = rules::CheckDiceRecord(*record);
  std::printf("room %lld: %s\n", static_cast<long long>(record->room), record->over ? "over" : "running");
  std::printf("commitment %s\n", record->commitment.c_str());
  if (record->over) {
    for (const rules::DicePlayer& p : record->facts.players) {
      const auto counts = rules::DiceFaceCounts(record->rolls, p.order, true);
      std::printf("player %d (uid %lld): 1=%d 2=%d 3=%d 4=%d 5=%d 6=%d\n", p.order, static_cast<long long>(p.uid),
                  counts[0], counts[1], counts[2], counts[3], counts[4], counts[5]);
    }
  }
  std::printf("%s\n", rules::DescribeDiceCheck(check).c_str());
  return check.ok() ? 0 : 1;
}

const CommandRegistration kVerifyDice{"verify-dice", "check a finished online match's dice (URL or file)",
                                      RunVerifyDice};

}  // namespace
