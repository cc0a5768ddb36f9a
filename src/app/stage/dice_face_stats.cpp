/*
 * Keeps running totals of the faces an account threw, as two comma-separated strings per account
 * in the plain store: six counts, and the ids of matches already counted. AddMatch checks the
 * record against the second list, adds its faces to the first and writes both back together.
 */
#include "app/stage/dice_face_stats.h"

#include <sstream>
#include <vector>

#include "engine/settings_store.h"

namespace DiceFaceStats {

namespace {

constexpr std::size_t kMatchesRemembered = 64;  // matches already counted, newest last

std::string FacesKey(std::int64_t uid) { return "DiceFaces." + std::to_string(uid); }
std::string MatchesKey(std::int64_t uid) { return "DiceFacesMatches." + std::to_string(uid); }

// Empty items are dropped, so a missing key's empty text gives no items, and "1,,2" gives two.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    if (!item.empty()) out.push_back(item);
  }
  return out;
}

}  // namespace

std::array<int, 6> Load(std::int64_t uid) {
  std::array<int, 6> counts{};
  const std::vector<std::string> items = Split(eng::Stores::Plain().GetString(FacesKey(uid)));
  // Anything but six items counts as nothing stored.
  if (items.size() != counts.size()) return counts;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    try {
      counts[i] = std::max(0, std::stoi(items[i]));
    } catch (const std::exception&) {
      // One unreadable number discards the faces parsed before it too, so a caller gets a whole
      // set or zeros.
      return {};
    }
  }
  return counts;
}

bool AddMatch(std::int64_t uid, const rules::DiceRecord& record) {
  if (!record.over) return false;
  // 0 stands for "not among the players"; a match needs a non-zero order to be counted.
  int order = 0;
  for (const rules::DicePlayer& p : record.facts.players) {
    if (p.uid == uid) order = p.order;
  }
  if (order == 0) return false;
  // Room numbers start again with each server run; the commitment names the match.
  std::vector<std::string> matches = Split(eng::Stores::Plain().GetString(MatchesKey(uid)));
  // The first 16 characters serve as the id, which keeps the stored list short.
  const std::string id = record.commitment.substr(0, 16);
  for (const std::string& m : matches) {
    if (m == id) return false;
  }
  std::array<int, 6> counts = Load(uid);
  const std::array<int, 6> added = rules::DiceFaceCounts(record.rolls, order, true);
  std::string faces;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    counts[i] += added[i];
    faces += (i ? "," : "") + std::to_string(counts[i]);
  }
  matches.push_back(id);
  // At most 64 ids remain: adding a 65th drops the oldest, at the front.
  if (matches.size() > kMatchesRemembered) matches.erase(matches.begin());
  std::string list;
  for (const std::string& m : matches) list += (list.empty() ? "" : ",") + m;
  eng::Stores::Plain().SetString(FacesKey(uid), faces);
  eng::Stores::Plain().SetString(MatchesKey(uid), list);
  eng::Stores::Plain().Save();
  return true;
}

}  // namespace DiceFaceStats
