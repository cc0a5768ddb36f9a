// `ludo simulate`: plays complete local matches headless, every seat by the computer, through the
// engine (board objects, markers, die and routines at a large fixed time step) or with the pure rules
// alone (--playout), and prints each seat's final ranks, the speed and the matches each seat won.
// --ai gives each player's computer level (Normal for all without it). With --replay it plays no
// match but checks a written event log with the auditor.
//
//   ludo simulate --matches N --players P --seed S [--playout] [--ai LEVELS] [--log FILE] [--audit]
//                 [--step SECONDS] [--time-choices]
//   ludo simulate --replay FILE

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/app_runner.h"
#include "engine/world.h"
#include "main/command_registry.h"
#include "match/headless_match.h"
#include "match/ingame_manager.h"
#include "match/rules/computer_levels.h"
#include "match/rules/match_auditor.h"
#include "match/rules/match_events.h"
#include "match/rules/playout.h"
#include <algorithm>
#include <cerrno>
#include <nlohmann/json.hpp>
#include <type_traits>

namespace {

// Plays a batch of matches and reports on them, or checks a written log. RunSimulate parses the
// arguments and takes one of three paths: ReplayLog, a loop over one reused rules::Match, or a
// loop of HeadlessMatch objects stepped by one AppRunner. Both match loops derive each match's
// seed from the run seed and the match index, send events through one shared sink to the log and
// the auditor, and add ranks and rolls to one Tally, from which the report is printed. Bad
// arguments return 2; unfinished matches, reported violations and files that cannot be opened
// return 1.
struct SimulateOptions {
  long long matches = 100;
  int players = 4;
  std::uint64_t seed = 1;
  bool playout = false;
  bool audit = false;
  // Has an effect only together with playout, because the engine path records no choice times.
  bool timeChoices = false;
  std::string logPath;
  std::string replayPath;
  // Read only by the engine path, as the fixed step of its runner.
  float step = 1.0f;
  std::vector<rules::ComputerLevel> levels;  // one per player in seat order; empty: Normal everywhere
};

// The options, after `problem` (an empty problem: asked for with --help, so stdout and success).
int Usage(const std::string& problem) {
  std::FILE* out = problem.empty() ? stdout : stderr;
  if (!problem.empty()) std::fprintf(stderr, "ludo simulate: %s\n", problem.c_str());
  std::fprintf(out,
               "usage: ludo simulate --matches N --players P --seed S [--playout] [--ai LEVELS] [--log FILE] "
               "[--audit] [--step SECONDS] [--time-choices]\n"
               "       ludo simulate --replay FILE\n"
               "  --matches N     complete matches to play (1 or more)\n"
               "  --players P     seats in use, 2 to 6\n"
               "  --seed S        seed of the run (each match's die is seeded from it)\n"
               "  --playout       play with the pure rules alone instead of the engine\n"
               "  --ai LEVELS     the computer level of each player in seat order, comma-separated:\n"
               "                  easy, normal or hard (default normal for every player)\n"
               "  --log FILE      write every event of every match as one JSON object per line\n"
               "  --audit         check every event against the rules; exit 1 on a violation\n"
               "  --step SECONDS  engine frame time (default 1; every state transition still happens)\n"
               "  --time-choices  with --playout: time every choice of a hard seat and print the median,\n"
               "                  99th percentile and longest\n"
               "  --replay FILE   check a log written by --log against the rules (computer-played matches);\n"
               "                  exit 1 on a violation\n");
  return problem.empty() ? 0 : 2;
}

// Converts the whole text or returns false; out may already be overwritten when it does. Integer
// types must be non-negative decimal numbers, and the callers check the range that suits their
// option.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtod and strtoull set errno on a range error but do not clear it on success, so an old value
  // would look like a failure.
  errno = 0;
  if constexpr (std::is_floating_point_v<T>) {
    const double v = std::strtod(text.c_str(), &end);
    // The end pointer stops at the first character not used. "2x" stops at x, and "abc" stops at
    // its start, so both are refused.
    if (errno != 0 || *end != '\0') return false;
    out = static_cast<T>(v);
  } else {
    // strtoull accepts a minus sign and wraps the result: "-1" would become 18446744073709551615.
    if (text[0] == '-') return false;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = static_cast<T>(v);
    // Converting back exposes a value that lost bits. With an int, 4294967298 becomes 2, which
    // differs from the original and is refused. A huge value that turns negative can survive the
    // round trip, so the lower bounds in ParseArgs are needed too.
    if (static_cast<unsigned long long>(out) != v) return false;
  }
  return true;
}

// Returns nullopt with the reason in problem at the first bad argument. A repeated option
// overwrites its earlier value, and options may come in any order.
std::optional<SimulateOptions> ParseArgs(std::span<const std::string> args, std::string& problem) {
  SimulateOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Steps i past the value and returns a pointer into args, or sets problem and returns null
    // when the option is the last argument.
    auto value = [&](const char* name) -> const std::string* {
      if (i + 1 >= args.size()) {
        problem = std::string(name) + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--matches") {
      const std::string* v = value("--matches");
      if (!v) return std::nullopt;
      // The comma operator stores the message first and then yields nullopt as the return value;
      // the checks below use the same form.
      if (!ParseNumber(*v, o.matches) || o.matches < 1) return problem = "--matches must be a whole number of 1 or more", std::nullopt;
    } else if (a == "--players") {
      const std::string* v = value("--players");
      if (!v) return std::nullopt;
      if (!ParseNumber(*v, o.players) || o.players < 2 || o.players > 6) return problem = "--players must be 2 to 6", std::nullopt;
    } else if (a == "--seed") {
      const std::string* v = value("--seed");
      if (!v) return std::nullopt;
      if (!ParseNumber(*v, o.seed)) return problem = "--seed must be a whole number", std::nullopt;
    } else if (a == "--log") {
      const std::string* v = value("--log");
      if (!v) return std::nullopt;
      if (v->empty()) return problem = "--log needs a file name", std::nullopt;
      o.logPath = *v;
    } else if (a == "--replay") {
      const std::string* v = value("--replay");
      if (!v) return std::nullopt;
      if (v->empty()) return problem = "--replay needs a file name", std::nullopt;
      o.replayPath = *v;
    } else if (a == "--step") {
      const std::string* v = value("--step");
      if (!v) return std::nullopt;
      // Written as !(step > 0) so that NaN, which strtod accepts as text, is refused as well;
      // infinity fails the upper bound.
      if (!ParseNumber(*v, o.step) || !(o.step > 0.0f) || o.step > 60.0f) return problem = "--step must be above 0 and at most 60 seconds", std::nullopt;
    } else if (a == "--ai") {
      const std::string* v = value("--ai");
      if (!v) return std::nullopt;
      // A second --ai replaces the first list instead of adding to it.
      o.levels.clear();
      std::size_t from = 0;
      for (;;) {
        // Splits at commas. For "easy,hard" the first comma is at 4, giving "easy" and a new start
        // at 5; the next search finds none, so the rest, "hard", is the last name and the loop
        // ends.
        const std::size_t comma = v->find(',', from);
        const std::string name = v->substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        rules::ComputerLevel level{};
        if (!rules::ParseComputerLevel(name, level)) {
          return problem = "--ai takes easy, normal or hard for each player, not '" + name + "'", std::nullopt;
        }
        o.levels.push_back(level);
        if (comma == std::string::npos) break;
        from = comma + 1;
      }
    } else if (a == "--playout") {
      o.playout = true;
    } else if (a == "--time-choices") {
      o.timeChoices = true;
    } else if (a == "--audit") {
      o.audit = true;
    } else {
      problem = "unknown argument '" + a + "'";
      return std::nullopt;
    }
  }
  // Must wait until all arguments are read, since --players may follow --ai. RunSimulate later
  // indexes levels by player and relies on this count.
  if (!o.levels.empty() && static_cast<int>(o.levels.size()) != o.players) {
    problem = "--ai needs one level per player (" + std::to_string(o.players) + ")";
    return std::nullopt;
  }
  return o;
}

// Sums over all matches of a run. Ranks are counted per seat, so the seat layout must stay the
// same from match to match.
struct Tally {
  std::vector<std::vector<long long>> rankCounts;  // [seat][rank]
  std::vector<bool> occupied;
  long long rolls = 0;
  long long unfinished = 0;

  void Add(std::span<const int> ranks, const std::vector<bool>& seatOccupied, int rollCount) {
    // True on the first match, which sizes the table and fixes which seats are occupied. Each row
    // has 7 columns so that ranks 1 to 6 index it directly; column 0 stays unused.
    if (rankCounts.size() < ranks.size()) {
      rankCounts.resize(ranks.size(), std::vector<long long>(7, 0));
      occupied = seatOccupied;
    }
    for (std::size_t s = 0; s < ranks.size(); ++s) {
      const int r = ranks[s];
      // A seat whose rank is outside 1 to 6 adds nothing to the table, while the match's rolls are
      // still counted.
      if (r >= 1 && r <= 6) ++rankCounts[s][static_cast<std::size_t>(r)];
    }
    rolls += rollCount;
  }
};

void PrintAudit(const rules::MatchAuditor& auditor) {
  std::printf("audit: %zu violations in %lld matches (%lld moves, %lld captures, %lld forfeits)\n",
              auditor.violations().size(), auditor.matches(), auditor.moves(), auditor.captures(), auditor.forfeits());
  for (const auto& v : auditor.violations()) std::printf("  %s\n", v.c_str());
}

// Feeds one logged event to the auditor; false when the line is not an event of the log format.
bool ReplayEvent(const nlohmann::json& e, rules::MatchAuditor& auditor) {
  using nlohmann::json;
  // at() and get() throw a json exception when a field is absent or has the wrong type. ReplayLog
  // catches it and counts the line as unreadable, so no field is checked separately here.
  const std::string ev = e.at("ev").get<std::string>();
  auto cell = [](const json& c) { return rules::CellRef{c.at(0).get<int>(), c.at(1).get<int>()}; };
  auto marker = [](const json& m) { return rules::MarkerRef{m.at("seat").get<int>(), m.at("marker").get<int>()}; };
  if (ev == "match_start") {
    const std::string typeName = e.at("type").get<std::string>();
    GameType type = GameType::Local;
    for (GameType t : {GameType::AI, GameType::Local, GameType::Online, GameType::Friend}) {
      if (typeName == IngameVariables::ToString(t)) type = t;
    }
    std::vector<rules::SeatInfo> seats;
    // Becomes the first occupied seat not marked as a computer's, and stays -1 if there is none.
    int signedIn = -1;
    for (const json& s : e.at("seats")) {
      rules::SeatInfo info{s.at("seat").get<int>(), s.at("user_id").get<int>(), s.at("area").get<int>(),
                           s.at("color").get<int>(), s.at("ai").get<bool>(), s.at("empty").get<bool>()};
      // A seat played at a level other than Normal chooses by its own lights: only legality is checked.
      rules::ComputerLevel level = rules::ComputerLevel::Normal;
      if (s.contains("level") && !rules::ParseComputerLevel(s.at("level").get<std::string>(), level)) return false;
      // Called for each listed seat at every match start, so a setting from an earlier match in
      // the log does not carry over. A seat without a "level" field counts as Normal.
      auditor.SetFreeChoiceSeat(info.seat, level != rules::ComputerLevel::Normal);
      if (signedIn < 0 && !info.empty && !info.isAI) signedIn = info.seat;
      seats.push_back(info);
    }
    // In a match against the computer the one seat no computer plays is the user's.
    auditor.SetSignedInSeat(type == GameType::AI ? signedIn : -1);
    // Comes after the seat settings, so the auditor has them before the match begins.
    auditor.OnMatchStart(type, e.at("players").get<int>(), e.at("areas").get<int>(), seats);
  } else if (ev == "turn") {
    auditor.OnTurn(e.at("seat").get<int>());
  } else if (ev == "roll") {
    auditor.OnRoll(e.at("seat").get<int>(), e.at("value").get<int>(), e.at("weight").get<int>(),
                   e.at("all_home").get<bool>());
  } else if (ev == "forfeit") {
    auditor.OnForfeit(e.at("seat").get<int>());
  } else if (ev == "move") {
    const json& captured = e.at("captured");
    // An empty captured list means no capture and is passed as a default MarkerRef; otherwise the
    // first entry is passed.
    auditor.OnMove({e.at("seat").get<int>(), e.at("marker").get<int>()}, cell(e.at("from")), cell(e.at("to")),
                   captured.empty() ? rules::MarkerRef{} : marker(captured.at(0)));
  } else if (ev == "goal") {
    auditor.OnGoal({e.at("seat").get<int>(), e.at("marker").get<int>()}, e.at("score").get<int>());
  } else if (ev == "home") {
    auditor.OnHome({e.at("seat").get<int>(), e.at("marker").get<int>()});
  } else if (ev == "extra_roll") {
    const std::string reason = e.at("reason").get<std::string>();
    rules::ExtraRollReason r = rules::ExtraRollReason::Six;
    for (rules::ExtraRollReason x : {rules::ExtraRollReason::Capture, rules::ExtraRollReason::Goal, rules::ExtraRollReason::Six}) {
      if (reason == rules::ToString(x)) r = x;
    }
    auditor.OnExtraRoll(e.at("seat").get<int>(), r);
  } else if (ev == "finish") {
    auditor.OnFinish(e.at("seat").get<int>(), e.at("rank").get<int>(), e.at("score").get<int>());
  } else if (ev == "match_end") {
    const auto ranks = e.at("ranks").get<std::vector<int>>();
    const auto scores = e.at("scores").get<std::vector<int>>();
    auditor.OnMatchEnd(ranks, scores, e.at("rolls").get<int>());
  } else if (ev == "time_out") {
    auditor.OnTimeOut(e.at("seat").get<int>());
  } else if (ev == "give_up") {
    auditor.OnGiveUp(e.at("seat").get<int>());
  } else {
    return false;
  }
  return true;
}

// Audits the log line by line with a single auditor, so the lines must be in the order they were
// written. Returns 0 only if the auditor found nothing and every non-empty line was a known event.
int ReplayLog(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "ludo simulate: cannot read %s\n", path.c_str());
    return 1;
  }
  rules::MatchAuditor auditor;
  auditor.SetExpectComputerChoice(true);
  long long lineNumber = 0;
  int unreadable = 0;
  for (std::string line; std::getline(in, line);) {
    // Counted before empty lines are skipped, so the printed numbers match the lines of the file.
    ++lineNumber;
    if (line.empty()) continue;
    bool ok = false;
    // Both a syntax error from parse and a missing field inside ReplayEvent end here as an
    // unreadable line, and the replay goes on with the next one.
    try {
      ok = ReplayEvent(nlohmann::json::parse(line), auditor);
    } catch (const nlohmann::json::exception&) {
      ok = false;
    }
    if (!ok) {
      ++unreadable;
      // Only the first 20 bad lines are printed, so a file of another kind does not flood the
      // output; the rest still affect the exit code.
      if (unreadable <= 20) std::printf("line %lld is not an event of the log\n", lineNumber);
    }
  }
  std::printf("replay: %lld lines of %s\n", lineNumber, path.c_str());
  PrintAudit(auditor);
  return auditor.ok() && unreadable == 0 ? 0 : 1;
}

}  // namespace

int RunSimulate(std::span<const std::string> args) {
  // Looks for help before parsing, so it wins even when other arguments are wrong.
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") return Usage("");
  }
  std::string problem;
  const std::optional<SimulateOptions> parsed = ParseArgs(args, problem);
  if (!parsed) return Usage(problem);
  const SimulateOptions& o = *parsed;
  // Replay returns before the log is opened, so --log beside --replay does not truncate a file.
  if (!o.replayPath.empty()) return ReplayLog(o.replayPath);

  std::FILE* log = nullptr;
  if (!o.logPath.empty()) {
    log = std::fopen(o.logPath.c_str(), "w");
    if (!log) {
      std::fprintf(stderr, "ludo simulate: cannot write %s\n", o.logPath.c_str());
      return 1;
    }
  }
  std::unique_ptr<rules::JsonLinesEventLog> logger = log ? std::make_unique<rules::JsonLinesEventLog>(log) : nullptr;
  rules::MatchAuditor auditor;
  auditor.SetExpectComputerChoice(true);
  // The tee gets null for whichever receiver was not asked for. It keeps pointers to objects of
  // this function, which therefore must outlive the matches.
  rules::TeeEventSink tee(logger.get(), o.audit ? &auditor : nullptr);
  // With neither a log nor an audit the matches get a null sink instead of an empty tee.
  rules::MatchEventSink* sink = (logger || o.audit) ? &tee : nullptr;

  match::HeadlessMatchOptions base;
  base.type = GameType::Local;
  base.playerCount = o.players;
  const rules::SeatPlan seats = match::HeadlessSeatPlan(base);
  std::vector<bool> occupied;
  // Taken once from the seat plan; the report later skips the seats that are false here.
  for (int i = 0; i < seats.count; ++i) occupied.push_back(!seats.seats[static_cast<std::size_t>(i)].empty);
  // The players' levels go to their seats in seat order (the empty seats between them play nobody).
  base.seatLevels = match::DefaultSeatLevels();
  // Does nothing without --ai, leaving the default levels. The variable player advances only on
  // occupied seats: if seats 0 and 2 are the occupied ones, "easy,hard" gives easy to 0 and hard
  // to 2. The plan must not occupy more seats than there are players, or the index would pass the
  // end of levels.
  for (int i = 0, player = 0; i < seats.count && !o.levels.empty(); ++i) {
    if (!occupied[static_cast<std::size_t>(i)]) continue;
    const rules::ComputerLevel level = o.levels[static_cast<std::size_t>(player++)];
    base.seatLevels[static_cast<std::size_t>(i)] = level;
    // The auditor and the log learn of the level here, before the first match, so a later replay
    // can make the same exemption from the logged level.
    auditor.SetFreeChoiceSeat(i, level != rules::ComputerLevel::Normal);
    if (logger) logger->SetSeatLevel(i, rules::ToString(level));
  }

  Tally tally;
  std::vector<double> hardSeconds;  // --time-choices: every choice of a hard seat
  // The measured time includes the setup of the chosen path, but not the report.
  const auto started = std::chrono::steady_clock::now();
  if (o.playout) {
    // The playout's loop, with each seat choosing at its level (every seat Normal: the same throws,
    // moves and events as rules::Playout).
    const rules::PlayoutConfig config = match::HeadlessPlayoutConfig(base);
    rules::MatchSetup setup;
    setup.type = config.type;
    setup.playerCount = config.playerCount;
    setup.seats = config.seats;
    setup.signedInSeat = config.signedInSeat;
    rules::Match game(rules::Board::ForPlayerCount(o.players));
    rules::MatchRandom dice;
    // A view into base.seatLevels cut to the seats of the plan; base must stay unchanged while the
    // matches run.
    const std::span<const rules::ComputerLevel> levels(base.seatLevels.data(), static_cast<std::size_t>(seats.count));
    std::array<int, rules::kMaxSeats> ranks{};
    // Times only Hard choices and passes the others straight through. The clock readings enclose
    // just the ChooseMove call, so growing the vector is not part of the measured time.
    const rules::ChooseFunction timed = [&hardSeconds](rules::ComputerLevel level, const rules::Match& position,
                                                       std::uint64_t choiceSeed) {
      if (level != rules::ComputerLevel::Hard) return rules::ChooseMove(level, position, choiceSeed);
      const auto begin = std::chrono::steady_clock::now();
      const int marker = rules::ChooseMove(level, position, choiceSeed);
      hardSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
      return marker;
    };
    // The conditional makes a temporary, and binding it to this const reference keeps it alive for
    // the whole loop.
    const rules::ChooseFunction& choose = o.timeChoices ? timed : rules::ChooseFunction(rules::ChooseMove);
    for (long long m = 0; m < o.matches; ++m) {
      // Depends only on the run seed and the index, so a match's seed does not depend on the
      // matches before it. The engine path uses the same formula.
      const std::uint64_t seed = rules::MatchSeed(o.seed, static_cast<std::uint64_t>(m));
      // Log numbers start at 1 while seed indexes start at 0. The number is set before Start
      // receives the sink, so the match's events come after it.
      if (logger) logger->SetMatch(m + 1, seed);
      dice.Seed(seed);
      game.Start(setup, sink);
      rules::PlayOutWithLevels(game, dice, levels, seed, config.maxRolls, sink, choose);
      if (!game.over()) ++tally.unfinished;
      // Covers just the seats of this match in the array that all matches share; FinalRanks fills
      // it and the tally reads it before the next match.
      const std::span<int> seatRanks(ranks.data(), static_cast<std::size_t>(game.seatCount()));
      game.FinalRanks(seatRanks);
      tally.Add(seatRanks, occupied, game.rolls());
    }
  } else {
    eng::AppRunner::Options runnerOptions;
    runnerOptions.fixedStep = o.step;
    runnerOptions.seed = o.seed;
    // One runner serves all matches, so what a match leaves in the world has to be cleared between
    // them.
    eng::AppRunner runner(runnerOptions);
    std::vector<int> ranks, scores;
    for (long long m = 0; m < o.matches; ++m) {
      match::HeadlessMatchOptions options = base;
      options.diceSeed = rules::MatchSeed(o.seed, static_cast<std::uint64_t>(m));
      options.eventSink = sink;
      if (logger) logger->SetMatch(m + 1, options.diceSeed);
      bool ended = false;
      int rolls = 0;
      {
        // The inner scope destroys the match before the world is cleaned up below. The result and
        // roll count are therefore copied out while its manager still exists.
        match::HeadlessMatch game(options);
        // Steps the world until the match is over or the limit is reached. A match that hits the
        // limit counts as unfinished, but its ranks and rolls still enter the tally.
        ended = runner.RunUntil([&] { return game.over(); }, 2'000'000);
        game.manager().FinalResult(ranks, scores);
        rolls = game.manager().rollCount();
      }
      // Finishes pending destruction between frames, so objects already marked do not linger into
      // the first frame of the next match.
      runner.world().ApplyPendingSceneLoad();
      if (!ended) ++tally.unfinished;
      tally.Add(ranks, occupied, rolls);
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (log) std::fclose(log);

  std::printf("simulate: %lld matches of %d players, seed %llu, %s\n", o.matches, o.players,
              static_cast<unsigned long long>(o.seed), o.playout ? "pure rules" : "engine");
  // Prints at least four rank columns even for two or three players. The value is at most 6,
  // because ParseArgs limits players, and so stays inside the 7 columns of the table.
  const int maxRank = std::max(4, o.players);
  for (std::size_t s = 0; s < tally.rankCounts.size(); ++s) {
    if (!tally.occupied[s]) continue;
    std::printf("seat %zu (area %zu):", s, s + 1);
    for (int r = 1; r <= maxRank; ++r) std::printf(" rank%d=%lld", r, tally.rankCounts[s][static_cast<std::size_t>(r)]);
    std::printf("\n");
  }
  int status = 0;
  if (tally.unfinished > 0) {
    std::printf("unfinished=%lld\n", tally.unfinished);
    status = 1;
  }
  if (o.audit) {
    PrintAudit(auditor);
    if (!auditor.ok()) status = 1;
  }
  // Empty when no seat played at Hard; at() and back() below need at least one entry.
  if (o.timeChoices && !hardSeconds.empty()) {
    std::sort(hardSeconds.begin(), hardSeconds.end());
    auto at = [&](double q) {
      // Adding 0.5 before truncation rounds to the nearest position in the sorted list. With 100
      // times, q = 0.5 gives 49.5 + 0.5 = 50 and q = 0.99 gives 98.01 + 0.5, so index 98. The min
      // keeps the index within the list, and the factor 1000 turns seconds into milliseconds.
      const auto i = static_cast<std::size_t>(q * static_cast<double>(hardSeconds.size() - 1) + 0.5);
      return 1000.0 * hardSeconds[std::min(i, hardSeconds.size() - 1)];
    };
    std::printf("hard_choices=%zu median_ms=%.3f p99_ms=%.3f max_ms=%.3f\n", hardSeconds.size(), at(0.5), at(0.99),
                1000.0 * hardSeconds.back());
  }
  // The rate is printed as 0 if no time was measured. The average needs no such guard, since
  // matches is at least 1.
  std::printf("matches=%lld seconds=%.3f matches_per_second=%.1f avg_rolls=%.1f\n", o.matches, seconds,
              seconds > 0 ? static_cast<double>(o.matches) / seconds : 0.0,
              static_cast<double>(tally.rolls) / static_cast<double>(o.matches));
  // The matches each player won (ranked first), in seat order.
  std::printf("first_places=");
  // The variable shown counts printed seats, not all seats, so the comma appears only between
  // values even when seat 0 is empty.
  for (std::size_t s = 0, shown = 0; s < tally.rankCounts.size(); ++s) {
    if (!tally.occupied[s]) continue;
    std::printf("%s%lld", shown++ ? "," : "", tally.rankCounts[s][1]);
  }
  std::printf("\n");
  return status;
}

// The registry entry holds string views, which stay valid because these literals last for the
// whole program.
static const CommandRegistration kSimulate{"simulate", "play computer matches headless and print the ranks",
                                           RunSimulate};
