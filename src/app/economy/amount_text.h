#pragma once

// Counted amounts of coins and crystals in words: "1 Crystal", "2 Crystals". Each amount has a text
// for any count and one for exactly one (languages without a singular give both the same text).

#include <string>
#include <string_view>

#include "data/localize_manager.h"
#include "util/string_util.h"

namespace AmountText {

inline std::string Of(std::string_view manyKey, std::string_view oneKey, int amount) {
  const LocalizeManager* texts = LocalizeManager::Get();
  if (!texts) return std::to_string(amount);
  const bool one = amount == 1 && texts->HasKey(oneKey);
  return StringUtil::Format(texts->GetTXT(one ? oneKey : manyKey), amount);
}

// "{0:n0} Crystals" / "{0:n0} Crystal".
inline std::string Crystals(int amount) { return Of(LocKey("Daily_0106"), LocKey("Daily_0106_One"), amount); }
// "{0:n0} Coins" / "{0:n0} Coin".
inline std::string Coins(int amount) { return Of(LocKey("Daily_0103"), LocKey("Daily_0103_One"), amount); }
// "Tomorrow: {0:n0} Coins" / "Tomorrow: {0:n0} Coin".
inline std::string TomorrowCoins(int amount) { return Of(LocKey("Daily_0105"), LocKey("Daily_0105_One"), amount); }

}  // namespace AmountText
