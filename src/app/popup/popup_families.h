#pragma once

// The popup families of the shell. Each family file registers its popups with PopupCatalog; a new
// family adds its Register call to PopupFamilies::RegisterAll (popup_families.cpp).

namespace PopupFamilies {
void RegisterAll();
}

namespace SetupPopups {
void Register();  // AI_STEP, SETPLAYER_LOCAL, GAMERULE
}

namespace SaveGamePopups {
void Register();  // LOADGAME_LOCAL
}
