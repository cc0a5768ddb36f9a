#pragma once

// Scripted play of a whole match against the computer, for headless clients and tests:
//
//   play-local PLAYERS [SECONDS]
//
// from the lobby closes the popups the lobby opened on entry, opens Play vs Computer, chooses PLAYERS
// players (2 or 4), starts the match and plays the user's turns by taps: the die when the user may
// roll, then the first highlighted marker when the user must choose. It succeeds when the result
// screen shows, printing one line
//
//   local-result players=N rank=R rolls=K
//
// and fails with the reason when the result has not come within SECONDS (default 60) of real time.
// Headless frames run at the fixed step as fast as they go; only the wait for the server's answer to
// the match's result runs on the wall clock.

namespace LocalScript {
void Register();
}
