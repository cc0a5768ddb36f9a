/*
 * Turns each match event into one line of text and appends it to a public list in the order the
 * events arrive. A test hands the recorder to an engine match or a pure playout as its event sink
 * and compares the lines afterwards. The line formats are therefore part of what the tests expect,
 * and changing one breaks the scripted checks.
 */
#pragma once

// Test helper: records match events as short texts ("roll 0 6", "move 0/1 (1,9)->(1,15)", ...), so
// tests can compare whole matches and check scripted turns line by line.

#include <string>
#include <vector>

#include "match/rules/match_events.h"

namespace matchtest {

class EventRecorder : public rules::MatchEventSink {
 public:
  // Grows until a test clears it, so a recorder used for several matches holds them one after
  // another.
  std::vector<std::string> lines;

  void OnMatchStart(GameType type, int playerCount, int areaCount, std::span<const rules::SeatInfo> seats) override {
    std::string s = "start " + std::string(IngameVariables::ToString(type)) + " " + std::to_string(playerCount) +
                    " " + std::to_string(areaCount);
    for (const auto& seat : seats) {
      // An empty seat is written as a dash, so the position in the line still tells the seat
      // number.
      s += seat.empty ? " -" : " " + std::to_string(seat.userId) + "/" + std::to_string(seat.colorIndex);
    }
    lines.push_back(s);
  }
  void OnTurn(int seat) override { lines.push_back("turn " + std::to_string(seat)); }
  void OnRoll(int seat, int value, int weight, bool allHome) override {
    // A roll of 3 by seat 0 at weight 1 with all markers at home reads "roll 0 3 w1 home".
    lines.push_back("roll " + std::to_string(seat) + " " + std::to_string(value) + " w" + std::to_string(weight) +
                    (allHome ? " home" : ""));
  }
  void OnForfeit(int seat) override { lines.push_back("forfeit " + std::to_string(seat)); }
  void OnMove(rules::MarkerRef m, rules::CellRef from, rules::CellRef to, rules::MarkerRef captured) override {
    std::string s = "move " + Marker(m) + " " + Cell(from) + "->" + Cell(to);
    // A negative seat means that nothing was captured. A capture stays on the move's own line, as
    // in "move 0/1 (2,8)->(2,12) x2/1".
    if (captured.seat >= 0) s += " x" + Marker(captured);
    lines.push_back(s);
  }
  void OnGoal(rules::MarkerRef m, int score) override { lines.push_back("goal " + Marker(m) + " " + std::to_string(score)); }
  void OnHome(rules::MarkerRef m) override { lines.push_back("home " + Marker(m)); }
  void OnExtraRoll(int seat, rules::ExtraRollReason reason) override {
    lines.push_back("extra " + std::to_string(seat) + " " + rules::ToString(reason));
  }
  void OnFinish(int seat, int rank, int score) override {
    lines.push_back("finish " + std::to_string(seat) + " rank" + std::to_string(rank) + " " + std::to_string(score));
  }
  void OnMatchEnd(std::span<const int> ranks, std::span<const int> scores, int rolls) override {
    std::string s = "end";
    // Ranks and scores are paired by position, so scores must be at least as long as ranks. A full
    // line reads "end 1:116 0:0 2:0 rolls1".
    for (std::size_t i = 0; i < ranks.size(); ++i) s += " " + std::to_string(ranks[i]) + ":" + std::to_string(scores[i]);
    s += " rolls" + std::to_string(rolls);
    lines.push_back(s);
  }

  // Lines after the first "start" line, without "turn" lines (for scripted checks).
  std::vector<std::string> Without(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& l : lines) {
      // Searching backwards from position 0 can match at the start of the line alone, so "turn"
      // drops "turn 0" and "turn 2" but keeps a line with that word further on. The recorded list
      // itself is not changed.
      if (l.rfind(prefix, 0) != 0) out.push_back(l);
    }
    return out;
  }

 private:
  static std::string Marker(rules::MarkerRef m) { return std::to_string(m.seat) + "/" + std::to_string(m.marker); }
  static std::string Cell(rules::CellRef c) { return "(" + std::to_string(c.area) + "," + std::to_string(c.index) + ")"; }
};

}  // namespace matchtest
