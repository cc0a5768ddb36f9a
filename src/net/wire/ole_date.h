#pragma once

// OLE Automation dates (days since 1899-12-30 as a double, the time of day as the fraction's
// magnitude), the date form of the wire toolkit's WriteDateTime / ReadDateTime.

#include <chrono>

namespace wire {

using SysTime = std::chrono::system_clock::time_point;

double ToOleDate(SysTime time);
// Values that are not finite or lie beyond the representable range give the epoch 1899-12-30.
SysTime FromOleDate(double oleDate);

}  // namespace wire
