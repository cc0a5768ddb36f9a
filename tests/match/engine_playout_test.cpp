// The same seeded match played through the engine (objects, die, routines, frames) and by the pure
// rules gives the same events, and whole engine matches keep every rule.

#include <gtest/gtest.h>

#include "engine/app_runner.h"
#include "match/event_recorder.h"
#include "match/headless_match.h"
#include "match/ingame_manager.h"
#include "match/rules/match_auditor.h"
#include "match/rules/playout.h"

namespace {

using matchtest::EventRecorder;

// Runs one match on the engine in fixed steps and returns its event lines. If ended is given, it
// tells whether the match finished within the limit.
std::vector<std::string> PlayOnEngine(const match::HeadlessMatchOptions& options, float step, bool* ended = nullptr) {
  eng::AppRunner::Options runnerOptions;
  runnerOptions.fixedStep = step;
  eng::AppRunner runner(runnerOptions);
  EventRecorder recorder;
  // The copy takes the pointer to the local recorder, so the caller's options do not keep it after
  // the return.
  match::HeadlessMatchOptions o = options;
  o.eventSink = &recorder;
  {
    // The inner scope destroys the match before the pending scene load is applied, and the
    // recorder outlives the match that writes to it.
    match::HeadlessMatch game(o);
    const bool done = runner.RunUntil([&] { return game.over(); }, 500000);
    if (ended) *ended = done;
  }
  runner.world().ApplyPendingSceneLoad();
  return recorder.lines;
}

std::vector<std::string> PlayOnRules(const match::HeadlessMatchOptions& options) {
  EventRecorder recorder;
  rules::Playout playout(rules::Board::ForPlayerCount(options.playerCount));
  // The playout's settings are derived from the same options as the engine match, so a difference
  // in the events comes from how the match is played and not from its setup.
  playout.Run(match::HeadlessPlayoutConfig(options), &recorder);
  return recorder.lines;
}

struct AgreementCase {
  GameType type;
  int players;
};

class EngineAgreesWithPlayoutTest : public ::testing::TestWithParam<AgreementCase> {};

TEST_P(EngineAgreesWithPlayoutTest, SameSeedSameMovesAndRanks) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    match::HeadlessMatchOptions options;
    options.type = GetParam().type;
    options.playerCount = GetParam().players;
    options.signedInUserId = GetParam().type == GameType::AI ? 100 : 0;
    options.playerColor = 1;
    options.diceSeed = rules::MatchSeed(42, seed);
    bool ended = false;
    const auto engine = PlayOnEngine(options, 1.0f, &ended);
    const auto pure = PlayOnRules(options);
    ASSERT_TRUE(ended);
    // Two empty or cut-off recordings would also be equal, so a minimum length is required before
    // comparing.
    ASSERT_GT(engine.size(), 20u);
    EXPECT_EQ(engine, pure) << "seed " << seed;
    // True when the last line starts with "end", which means the recording runs to the end of the
    // match.
    EXPECT_EQ(engine.back().rfind("end", 0), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Seats, EngineAgreesWithPlayoutTest,
                         ::testing::Values(AgreementCase{GameType::Local, 2}, AgreementCase{GameType::Local, 3},
                                           AgreementCase{GameType::Local, 4}, AgreementCase{GameType::Local, 5},
                                           AgreementCase{GameType::Local, 6}, AgreementCase{GameType::AI, 2},
                                           AgreementCase{GameType::AI, 4}),
                         [](const auto& info) {
                           // Joins the type's text and the player count, which keeps the test
                           // names distinct.
                           return std::string(IngameVariables::ToString(info.param.type)) +
                                  std::to_string(info.param.players);
                         });

// The frame time changes how long a match takes, never what happens in it.
TEST(EnginePlayout, FrameTimeDoesNotChangeTheMatch) {
  match::HeadlessMatchOptions options;
  options.playerCount = 3;
  options.diceSeed = 99;
  const auto coarse = PlayOnEngine(options, 1.0f);
  // This takes 60 frames where the coarse run takes one. If a random draw were tied to the frame
  // count, the two event lists would drift apart.
  const auto fine = PlayOnEngine(options, 1.0f / 60.0f);
  EXPECT_EQ(coarse, fine);
}

// Whole engine matches over many seeds keep every rule (the auditor checks each event).
TEST(EnginePlayout, EngineMatchesKeepEveryRule) {
  eng::AppRunner::Options runnerOptions;
  runnerOptions.fixedStep = 1.0f;
  eng::AppRunner runner(runnerOptions);
  // One runner and one auditor serve all matches, so anything a match leaves behind can show up in
  // the next one or in the final object count.
  rules::MatchAuditor auditor;
  auditor.SetExpectComputerChoice(true);
  auditor.SetSignedInSeat(0);
  int matches = 0;
  for (int players = 2; players <= 6; ++players) {
    for (GameType type : {GameType::Local, GameType::AI}) {
      // Computer matches are played here with up to four players. That makes 5 local and 3
      // computer setups with 12 matches each, 96 in all.
      if (type == GameType::AI && players > 4) continue;
      for (int m = 0; m < 12; ++m) {
        match::HeadlessMatchOptions options;
        options.type = type;
        options.playerCount = players;
        options.signedInUserId = type == GameType::AI ? 100 : 0;
        // The first number depends on the player count and the second on the match, so local and
        // computer matches with the same players share their seeds.
        options.diceSeed = rules::MatchSeed(static_cast<std::uint64_t>(players * 100), static_cast<std::uint64_t>(m));
        options.eventSink = &auditor;
        {
          match::HeadlessMatch game(options);
          // A match that does not end stops the whole test here, before the violations are listed.
          ASSERT_TRUE(runner.RunUntil([&] { return game.over(); }, 200000)) << players << " players, match " << m;
        }
        runner.world().ApplyPendingSceneLoad();
        ++matches;
      }
    }
  }
  for (const auto& v : auditor.violations()) ADD_FAILURE() << v;
  // Guards against a silent pass: the auditor must have seen each match end, and at least one
  // capture must have put the capture rules to use.
  EXPECT_EQ(auditor.matchesEnded(), matches);
  EXPECT_GT(auditor.captures(), 0);
  // The world must be empty once the last match is destroyed and the pending load applied.
  EXPECT_EQ(runner.world().ObjectCount(), 0u);
}

}  // namespace
