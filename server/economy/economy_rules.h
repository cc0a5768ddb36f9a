#pragma once

// The economy's decisions, without storage or sockets: from an account's state, the server's clock
// and the tables, what a request grants and how the state changes. A request that is early, repeated
// or past the day's limit changes nothing and grants nothing; its code says why.

#include <cstdint>
#include <string_view>

#include "economy/economy_tables.h"
#include "storage/storage.h"

namespace server::economy {

// The calendar day (days since 1970-01-01 in the server's time zone) of a unix time.
int32_t CalendarDay(int64_t unixNow, int32_t utcOffsetMinutes);
// The unix time at which the day after that of unixNow begins.
int64_t NextDayStart(int64_t unixNow, int32_t utcOffsetMinutes);

// Brings the per-day counts and the daily-bonus offer up to the day of `now`; true when it changed
// the state (the caller stores it).
bool Refresh(EconomyState& state, const EconomyTables& tables, int64_t now);

struct Grant {
  int16_t code = 0;  // 0: granted; otherwise why nothing was
  int32_t gameMoney = 0;
  int32_t cash = 0;
  std::string_view reason;  // the ledger's reason
  bool stateChanged = false;
};

struct DailyBonusAnswer {
  Grant grant;
  int32_t bonusCoin = 0;      // the amount paid, or on offer after a doubling that did not pay yet
  int32_t nextBonusCoin = 0;  // tomorrow's bonus
  uint8_t viewCount = 0;      // doubling videos counted for this bonus
  uint8_t remainView = 0;     // doublings still possible (the bonus is still on offer)
};
// watchedVideo: the doubling video was watched. A doubling that uses the last view pays at once.
DailyBonusAnswer ClaimDailyBonus(EconomyState& state, const EconomyTables& tables, int64_t now, bool watchedVideo);

// A coin (crystal false) or crystal video watched to the end. rewardCoin and rewardCrystal are the
// amounts one video pays.
Grant WatchVideo(EconomyState& state, const EconomyTables& tables, int64_t now, bool crystal, int32_t rewardCoin,
                 int32_t rewardCrystal);

struct SpinAnswer {
  Grant grant;
  uint8_t slot = 0;  // the winning slot, from 1
};
// spinType 0 a free spin, 2 a spin paid by a video; roll is uniform in [0, the spin table's weight).
SpinAnswer Spin(EconomyState& state, const EconomyTables& tables, int64_t now, uint8_t spinType, uint32_t roll);

// Seconds from now until `at`, never below 0.
int32_t WaitSeconds(int64_t at, int64_t now);

}  // namespace server::economy
