#pragma once

// A ludo-server process that serves only HTTP (--listen off): the content server with the remote
// configuration, its channel list read from the PostgreSQL database the game's channels register
// in. It is no channel itself: no sessions, no rooms, not listed, not in the sign-in notices; the
// matches' dice records are served by the channels that played them.

#include "config/server_options.h"

namespace server {

// Runs until SIGINT or SIGTERM; the process's exit status.
int RunHttpOnly(const ServerOptions& options);

}  // namespace server
