#pragma once

// The login screen: the game's title over the backdrop. The sign-in buttons and the PC login box
// join it with the sign-in routes.

#include "app/scene/ui_scene.h"

class UIScene_Login : public IUIScene {};
