/*
 * Turns up to three equipped accessory ids into the shapes and colours drawn on a marker. Of looks
 * up each id's table row, lets the row's slot type choose one of the three name matchers, and
 * stores the shape with the row's colour. The matchers search the object name for known words and
 * fall back to a general shape, so a new row still draws something.
 */
#include "app/stage/accessory_look.h"

#include <string_view>

#include "data/tables/table_extra_equip.h"

namespace AccessoryLook {

namespace {

// The search is case-sensitive: "Sunglasses" does not contain "Glasses", so those two tests in
// FaceOf cannot match the same word.
bool Has(std::string_view name, std::string_view part) { return name.find(part) != std::string_view::npos; }

ui::art::HeadWear HeadOf(std::string_view name) {
  using ui::art::HeadWear;
  // The first match wins, so a name holding both "Crown" and "Bow" becomes a crown.
  if (Has(name, "Crown")) return HeadWear::Crown;
  if (Has(name, "TopHat")) return HeadWear::TopHat;
  if (Has(name, "Cap")) return HeadWear::Cap;
  if (Has(name, "Bunny") || Has(name, "Bow")) return HeadWear::Bow;
  if (Has(name, "Viking") || Has(name, "Horn")) return HeadWear::Horns;
  return HeadWear::Flower;  // party hats and any other head piece
}

ui::art::FaceWear FaceOf(std::string_view name) {
  using ui::art::FaceWear;
  if (Has(name, "Sunglasses")) return FaceWear::Sunglasses;
  if (Has(name, "Glasses")) return FaceWear::Glasses;
  if (Has(name, "EyePatch") || Has(name, "Monocle")) return FaceWear::Monocle;
  return FaceWear::Mask;  // masks, moustaches and any other face piece
}

ui::art::NeckWear NeckOf(std::string_view name) {
  using ui::art::NeckWear;
  if (Has(name, "BowTie")) return NeckWear::BowTie;
  if (Has(name, "Pearl")) return NeckWear::Pearls;
  if (Has(name, "Medal") || Has(name, "Chain")) return NeckWear::Medal;
  return NeckWear::Scarf;  // scarves, leis and any other neck piece
}

}  // namespace

ui::art::Accessories Of(const std::array<int, 3>& equip) {
  ui::art::Accessories wear;
  const Table_ExtraEquip* table = Table_ExtraEquip::Get();
  if (!table) return wear;
  // The row's type decides the slot, not the id's place in the array; if two ids share a slot, the
  // later one replaces the earlier.
  for (int id : equip) {
    const ExtraEquipInfo* row = id > 0 ? table->GetEquipInfo(id) : nullptr;
    if (!row) continue;
    switch (row->EquipType) {
      case EQUIPTYPE::HEAD:
        wear.head = HeadOf(row->PrefabName);
        wear.headColor = row->Color;
        break;
      case EQUIPTYPE::FACE:
        wear.face = FaceOf(row->PrefabName);
        wear.faceColor = row->Color;
        break;
      case EQUIPTYPE::NECKLACE:
        wear.neck = NeckOf(row->PrefabName);
        wear.neckColor = row->Color;
        break;
      default: break;
    }
  }
  return wear;
}

}  // namespace AccessoryLook
