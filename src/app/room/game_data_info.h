#pragma once

// Presentation settings of the match that live beside the user data on the object tagged
// "game_info": the capture coin burst, the team colours and the marker body template.

#include <string>
#include <vector>

#include "engine/services.h"
#include "util/color.h"
#include "util/vec2.h"

class GameDataInfo : public eng::Component, public eng::Service<GameDataInfo, "game_info"> {
 public:
  struct CoinSetting {
    Vec2 m_coinTargetPos{3.0f, 5.0f};
    float m_coinFireRandomAngle = 45.0f;  // degrees either side of the launch direction
    float m_coinFireMinPower = 500.0f;
    float m_coinFireMaxPower = 2000.0f;
    float m_coinIdleMinTime = 4.0f;  // seconds
    float m_coinIdleMaxTime = 5.0f;
    float m_rotateSpeed = 7.0f;
    float m_homingStartTime = 0.2f;  // seconds
    float m_moveSpeed = 5.0f;
    float m_accelSpeed = 15.0f;
    std::vector<std::string> m_srcCoinList{"Coin_Gold", "Coin_Gold_Tilt"};  // coin pictures
  };

  CoinSetting m_coinSetting;
  // Per colour index (blue, red, green, yellow, then the fifth and sixth seats of the large boards).
  std::vector<Color> m_teamColor = DefaultTeamColors();
  std::vector<Color> m_teamColor_Tear = DefaultTearColors();
  std::string m_srcBodyData = "MarkerBody";  // the marker body picture
  Vec2 m_srcBodyDataScale{1.0f, 1.0f};

  // The team colour of a colour index (white for an index outside the list).
  Color TeamColor(int colorIndex) const;
  Color TearColor(int colorIndex) const;

  static std::vector<Color> DefaultTeamColors();
  static std::vector<Color> DefaultTearColors();
};
