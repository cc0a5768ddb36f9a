/*
 * Answers the two colours that belong to a colour index and supplies the six-entry lists a new
 * component starts with.
 */
#include "app/room/game_data_info.h"

namespace {
// The sign is tested first because the cast would turn -1 into a huge index. With six colours, 5
// is the last index found and 6 gives white.
Color Pick(const std::vector<Color>& colors, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= colors.size()) return Color::White();
  return colors[static_cast<std::size_t>(index)];
}
}  // namespace

Color GameDataInfo::TeamColor(int colorIndex) const { return Pick(m_teamColor, colorIndex); }
Color GameDataInfo::TearColor(int colorIndex) const { return Pick(m_teamColor_Tear, colorIndex); }

std::vector<Color> GameDataInfo::DefaultTeamColors() {
  return {Color::FromBytes(0x2F, 0x80, 0xED), Color::FromBytes(0xEB, 0x44, 0x3C),
          Color::FromBytes(0x27, 0xAE, 0x60), Color::FromBytes(0xF2, 0xC2, 0x0F),
          Color::FromBytes(0x9B, 0x51, 0xE0), Color::FromBytes(0xF2, 0x8A, 0x1E)};
}

std::vector<Color> GameDataInfo::DefaultTearColors() {
  return {Color::FromBytes(0x9F, 0xD3, 0xFF), Color::FromBytes(0xFF, 0xB3, 0xAE),
          Color::FromBytes(0xA8, 0xE6, 0xBF), Color::FromBytes(0xFF, 0xEA, 0x9E),
          Color::FromBytes(0xD9, 0xBC, 0xF5), Color::FromBytes(0xFF, 0xCF, 0x9E)};
}
