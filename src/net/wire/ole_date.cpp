#include "net/wire/ole_date.h"

#include <cmath>

namespace wire {

namespace {
// 1899-12-30 relative to the Unix epoch, in days.
constexpr double kEpochOffsetDays = 25569.0;
constexpr double kSecondsPerDay = 86400.0;
// The range the OLE form defines: years 100 to 9999.
constexpr double kMinOle = -657434.0;
constexpr double kMaxOle = 2958466.0;
}  // namespace

double ToOleDate(SysTime time) {
  using namespace std::chrono;
  const double unixSeconds = duration<double>(time.time_since_epoch()).count();
  const double fromEpoch = unixSeconds / kSecondsPerDay + kEpochOffsetDays;  // linear days
  const double day = std::floor(fromEpoch);
  const double fraction = fromEpoch - day;
  // Before the epoch the integer part counts backwards while the fraction still runs forwards.
  return day >= 0 ? day + fraction : day - fraction;
}

SysTime FromOleDate(double oleDate) {
  using namespace std::chrono;
  if (!std::isfinite(oleDate) || oleDate < kMinOle || oleDate > kMaxOle) {
    oleDate = 0.0;
  }
  const double day = std::trunc(oleDate);
  const double fraction = std::fabs(oleDate - day);
  const double linearDays = day + fraction;
  const double unixSeconds = (linearDays - kEpochOffsetDays) * kSecondsPerDay;
  return SysTime(duration_cast<SysTime::duration>(duration<double>(unixSeconds)));
}

}  // namespace wire
