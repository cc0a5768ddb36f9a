#include "app/popup/popup_families.h"

#include "app/profile/profile_popups.h"

void PopupFamilies::RegisterAll() {
  SetupPopups::Register();
  SaveGamePopups::Register();
  ProfilePopups::Register();
}
