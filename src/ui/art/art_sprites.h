#pragma once
// Registers the game's pictures in the sprite library (ui::Sprites) under the names the game uses:
// "dice_01".."dice_06", "Marker_01".."Marker_07" (a character in seat colour n-1), "MarkerBG_01"..
// "MarkerBG_07" (a coloured base disc), "Texture/UI_Texture/RankBG_01".."03", prefixes
// "Texture/Flags/<code>" and "Texture/ProfilePic/<n>", "coin", "crystal", "star", "glyph_<name>",
// "panel", "popup", "backdrop". Safe to call more than once.
namespace ui::art {
void RegisterArtSprites();
}
