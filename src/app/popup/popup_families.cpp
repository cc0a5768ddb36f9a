#include "app/popup/popup_families.h"

void PopupFamilies::RegisterAll() {
  SetupPopups::Register();
  SaveGamePopups::Register();
}
