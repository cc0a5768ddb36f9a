#pragma once

// The shell's button icons, drawn in code and registered with the sprite library under "icon_<name>":
// friends, profile, shop, bag, store, spin, video, trophy, rate, page, exit, robot, people, globe,
// rules.

namespace ShellIcons {

// Registers every icon (idempotent).
void Register();

}  // namespace ShellIcons
