#pragma once

// The economy in the shell: the reactions to the server's economy answers (net/economy_shell.h),
// the rewarded-video service's screens and counters, and the accessory screens' refresh.

#include <cstdint>

namespace eng {
class GameObject;
}

namespace EconomyShell {

// Puts the video service and the main-thread message queue on the run-long manager object and
// initialises the service (once per run).
void EnsureObjects(eng::GameObject& manager);
// Hands the network manager's receiver the economy reactions.
void WireReceiver(eng::GameObject& networkManager);
// The lobby-enter reply's daily bonus: opens and fills its popup.
void OpenDailyBonus(std::int16_t day, std::int32_t coin, std::int32_t nextCoin);

}  // namespace EconomyShell
