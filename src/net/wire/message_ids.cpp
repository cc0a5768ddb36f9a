/*
 * Maps packet numbers to names, separately per direction: the message lists expand into
 * compile-time tables, and the name and is-known queries share one binary search.
 */
#include "net/wire/message_ids.h"

#include <algorithm>
#include <array>
#include <span>

namespace wire {

namespace {

struct IdName {
  uint16_t id;
  std::string_view name;
};

// A stringized id is a literal, so the views handed out never dangle.
#define WIRE_DETAIL_C2S_NAME(Id, Number, Struct, Answer, Wait) IdName{Number, #Id},
#define WIRE_DETAIL_S2C_NAME(Id, Number, Struct, Delivery) IdName{Number, #Id},
constexpr std::array kC2SNames = {WIRE_CLIENT_MESSAGES(WIRE_DETAIL_C2S_NAME)};
constexpr std::array kS2CNames = {WIRE_SERVER_MESSAGES(WIRE_DETAIL_S2C_NAME)};
#undef WIRE_DETAIL_C2S_NAME
#undef WIRE_DETAIL_S2C_NAME

// The look-up below is a binary search: the list must stay in id order.
constexpr bool InIdOrder(std::span<const IdName> table) {
  for (std::size_t i = 1; i < table.size(); ++i) {
    // Equal neighbours fail too, so no number repeats within one direction.
    if (table[i - 1].id >= table[i].id) return false;
  }
  return true;
}
static_assert(InIdOrder(kC2SNames), "WIRE_CLIENT_MESSAGES must list ids in increasing order");
static_assert(InIdOrder(kS2CNames), "WIRE_SERVER_MESSAGES must list ids in increasing order");

std::string_view Find(std::span<const IdName> table, uint16_t id) {
  const auto it = std::lower_bound(table.begin(), table.end(), id,
                                   [](const IdName& entry, uint16_t value) { return entry.id < value; });
  // The search stops at the first id not below the one sought: client id 75 lands on 101 and must
  // be refused.
  return it != table.end() && it->id == id ? it->name : std::string_view{};
}

}  // namespace

std::string_view C2SName(uint16_t id) { return Find(kC2SNames, id); }
std::string_view S2CName(uint16_t id) { return Find(kS2CNames, id); }
// None (0) and __MAX__ (731) have no table row, so they count as unknown.
bool IsKnownC2S(uint16_t id) { return !C2SName(id).empty(); }
bool IsKnownS2C(uint16_t id) { return !S2CName(id).empty(); }

}  // namespace wire
