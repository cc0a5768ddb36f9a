#pragma once

// The states the login scene is built with.
//
// Until the sign-in routes exist the login scene walks through its states at once and signs in on the
// device: the logo and the configuration check hand straight over to the login state, which does the
// login state's own start-up (game tables, stored options), gives a first-time user a local profile
// and enters the lobby.

#include "app/scene/login_state.h"

namespace LoginStates {

LoginStateArray MakeDefault();

// The login state's own start-up without a server: loads the game tables (once per run), applies the
// stored options and gives a user without a profile a local one.
void PrepareLocalUser();

}  // namespace LoginStates
