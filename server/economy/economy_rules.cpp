/*
 * Decides bonuses, videos and spins by changing the caller's EconomyState in place and returning a
 * Grant with the amounts to pay. ClaimDailyBonus, WatchVideo and Spin each call Refresh first, so
 * their checks run on today's counts, and stateChanged tells the caller to store the state even
 * after a refusal. The clock and the spin's roll are passed in, which makes the results
 * repeatable. UseOne holds the count-and-wait rule that videos and spins share.
 */
#include "economy/economy_rules.h"

#include <algorithm>
#include <limits>

#include "economy/economy_codes.h"

namespace server::economy {

namespace {

constexpr int64_t kDay = 86400;

// C++ division rounds toward zero, so 1 is taken off when there is a remainder and the signs
// differ: -1 over 86400 gives -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// With a 7-day table, series 8 becomes 7, so a long run stays on the last day. The clamp needs at
// least one bonus day, which the loader ensures.
int16_t CappedSeries(int32_t series, const EconomyTables& tables) {
  return static_cast<int16_t>(std::clamp<int32_t>(series, 1, tables.DailyBonusDays()));
}

// The bonus on offer: the series day's amount, doubled once per doubling video.
int32_t OfferCoin(int16_t series, uint8_t views, const EconomyTables& tables) {
  // Held in 64 bits so that a doubling cannot overflow before it is capped: 100 coins with 2 views
  // give 200, then 400.
  int64_t coin = tables.DailyBonusCoin(series);
  for (uint8_t i = 0; i < views; ++i) coin = std::min<int64_t>(coin * 2, std::numeric_limits<int32_t>::max());
  return static_cast<int32_t>(coin);
}

// Uses one of a per-day count with a waiting time between uses; the code when none is left or the
// waiting time has not passed.
int16_t UseOne(uint8_t& count, int64_t& nextAt, int32_t waitSec, int64_t now, int32_t utcOffsetMinutes) {
  // An empty count is reported before the wait, so after the day's last use the answer is
  // kNoneLeft although nextAt also lies ahead. A refusal leaves both values untouched.
  if (count == 0) return codes::kNoneLeft;
  if (now < nextAt) return codes::kTooEarly;
  --count;
  // The last one of the day waits for the next day's refill.
  nextAt = count > 0 ? now + waitSec : NextDayStart(now, utcOffsetMinutes);
  return codes::kOk;
}

}  // namespace

// At offset 540, unix time 54000 becomes 86400 local seconds, which is day 1; NextDayStart then
// gives 2 * 86400 - 32400 = 140400.
int32_t CalendarDay(int64_t unixNow, int32_t utcOffsetMinutes) {
  return static_cast<int32_t>(FloorDiv(unixNow + int64_t{utcOffsetMinutes} * 60, kDay));
}

int64_t NextDayStart(int64_t unixNow, int32_t utcOffsetMinutes) {
  return (int64_t{CalendarDay(unixNow, utcOffsetMinutes)} + 1) * kDay - int64_t{utcOffsetMinutes} * 60;
}

// Clamped before narrowing, so a time already past gives 0 and a very distant one the int32
// maximum.
int32_t WaitSeconds(int64_t at, int64_t now) {
  return static_cast<int32_t>(std::clamp<int64_t>(at - now, 0, std::numeric_limits<int32_t>::max()));
}

bool Refresh(EconomyState& state, const EconomyTables& tables, int64_t now) {
  const EconomyState before = state;
  const EconomySettings& s = tables.Settings();
  const int32_t today = CalendarDay(now, s.utcOffsetMinutes);
  LobbyCounters& c = state.counters;
  // Only the counts are refilled; the next-use times stay, so a wait begun shortly before midnight
  // runs on into the new day.
  if (state.countersDate != today) {
    state.countersDate = today;
    c.adsFreeCount = s.adsCoinPerDay;
    c.adsCrystalFreeCount = s.adsCrystalPerDay;
    c.spinFreeCount = s.spinFreePerDay;
    c.spinAdsCount = s.spinAdsPerDay;
    // Doublings belong to one day's offer.
    state.bonusViews = 0;
  }
  if (state.bonusClaimDate == today) {
    c.dailyBonusDay = state.bonusSeries;
    // A zero offer is what ClaimDailyBonus reads as already claimed. An open offer is above 0,
    // since the loader demands at least 1 coin per day.
    c.dailyBonusCoin = 0;
    c.nextDailyBonusCoin = tables.DailyBonusCoin(CappedSeries(state.bonusSeries + 1, tables));
  } else {
    // Consecutive days advance the series; a missed day starts it over.
    const int16_t series =
        state.bonusClaimDate == today - 1 ? CappedSeries(state.bonusSeries + 1, tables) : int16_t{1};
    c.dailyBonusDay = series;
    c.dailyBonusCoin = OfferCoin(series, state.bonusViews, tables);
    c.nextDailyBonusCoin = tables.DailyBonusCoin(CappedSeries(series + 1, tables));
  }
  return !(state == before);
}

DailyBonusAnswer ClaimDailyBonus(EconomyState& state, const EconomyTables& tables, int64_t now, bool watchedVideo) {
  DailyBonusAnswer a;
  a.grant.stateChanged = Refresh(state, tables, now);
  LobbyCounters& c = state.counters;
  a.nextBonusCoin = c.nextDailyBonusCoin;
  a.viewCount = state.bonusViews;
  if (c.dailyBonusCoin <= 0) {
    a.grant.code = codes::kAlreadyClaimed;
    return a;
  }
  const uint8_t maxViews = tables.Settings().dailyBonusMaxViews;
  if (watchedVideo) {
    if (state.bonusViews >= maxViews) {
      a.grant.code = codes::kNoneLeft;
      return a;
    }
    // With 2 views allowed and 100 coins, the first video raises the offer to 200 and returns
    // unpaid with 1 view remaining; the second makes it 400 and falls through to the payment.
    ++state.bonusViews;
    c.dailyBonusCoin = OfferCoin(c.dailyBonusDay, state.bonusViews, tables);
    a.grant.stateChanged = true;
    a.viewCount = state.bonusViews;
    if (state.bonusViews < maxViews) {
      // Still on offer: the user may double again or close to claim.
      a.bonusCoin = c.dailyBonusCoin;
      a.remainView = static_cast<uint8_t>(maxViews - state.bonusViews);
      return a;
    }
  }
  a.bonusCoin = c.dailyBonusCoin;
  a.grant.gameMoney = c.dailyBonusCoin;
  a.grant.reason = state.bonusViews > 0 ? "daily bonus doubled" : "daily bonus";
  a.grant.stateChanged = true;
  // Recording today as the claim day makes a later Refresh offer 0 until the date changes, and
  // lets tomorrow's continue the series. bonusViews is cleared only after the reason and viewCount
  // have used it.
  state.bonusClaimDate = CalendarDay(now, tables.Settings().utcOffsetMinutes);
  state.bonusSeries = c.dailyBonusDay;
  state.bonusViews = 0;
  c.dailyBonusCoin = 0;
  return a;
}

Grant WatchVideo(EconomyState& state, const EconomyTables& tables, int64_t now, bool crystal, int32_t rewardCoin,
                 int32_t rewardCrystal) {
  Grant g;
  g.stateChanged = Refresh(state, tables, now);
  const EconomySettings& s = tables.Settings();
  LobbyCounters& c = state.counters;
  // Each kind has its own count and next-use time, but both share the same waiting time.
  g.code = crystal ? UseOne(c.adsCrystalFreeCount, c.adsCrystalNextAt, s.adsWaitSec, now, s.utcOffsetMinutes)
                   : UseOne(c.adsFreeCount, c.adsNextAt, s.adsWaitSec, now, s.utcOffsetMinutes);
  if (g.code != codes::kOk) return g;
  g.stateChanged = true;
  if (crystal) {
    g.cash = rewardCrystal;
    g.reason = "crystal video";
  } else {
    g.gameMoney = rewardCoin;
    g.reason = "coin video";
  }
  return g;
}

SpinAnswer Spin(EconomyState& state, const EconomyTables& tables, int64_t now, uint8_t spinType, uint32_t roll) {
  SpinAnswer a;
  a.grant.stateChanged = Refresh(state, tables, now);
  const EconomySettings& s = tables.Settings();
  LobbyCounters& c = state.counters;
  switch (spinType) {
    case 0: a.grant.code = UseOne(c.spinFreeCount, c.spinNextAt, s.spinFreeWaitSec, now, s.utcOffsetMinutes); break;
    case 2: a.grant.code = UseOne(c.spinAdsCount, c.spinAdsNextAt, s.spinAdsWaitSec, now, s.utcOffsetMinutes); break;
    default: a.grant.code = codes::kBadKind; break;
  }
  if (a.grant.code != codes::kOk) return a;
  // Reached only once a use has been taken; a refused spin keeps slot 0, which is not on the
  // wheel.
  const SpinSlot& slot = tables.SlotForRoll(roll);
  a.slot = static_cast<uint8_t>(slot.index);
  a.grant.gameMoney = slot.coin;
  a.grant.reason = spinType == 0 ? "free spin" : "video spin";
  a.grant.stateChanged = true;
  return a;
}

}  // namespace server::economy
