#pragma once

// The small 2D physics of the capture coins: a launch push, gravity, bounces on the ground below the
// launch place and on the screen sides, ground friction, and settling to rest. Positions are in
// logical screen units (y grows downwards). Integration runs in fixed sub-steps so a coin flies the
// same way at any frame rate.

#include "util/vec2.h"

namespace stage {

struct CoinPhysicsSettings {
  float gravity = 3600.0f;         // units/s², downwards
  float mass = 1.0f;
  // A launch force F changes the velocity by F / mass × impulseTime (a push over one short step).
  float impulseTime = 0.5f;
  float restitution = 0.35f;       // share of the vertical speed kept by a bounce
  float bounceFriction = 0.75f;    // share of the horizontal speed and spin kept by a bounce
  float rollingFriction = 2400.0f; // deceleration while sliding on the ground, units/s²
  float sleepSpeed = 18.0f;        // below this speed a coin on the ground comes to rest
  float leftWall = 16.0f;
  float rightWall = 704.0f;
  float fixedStep = 1.0f / 120.0f;
  float maxFrameTime = 0.1f;       // longer frames are cut, so a stall does not tunnel coins
  float spinPerSpeed = 0.9f;       // degrees of spin per unit of horizontal launch speed
};

// The direction of a launch turned `angleDegrees` from straight up (negative: to the left).
Vec2 LaunchDirection(float angleDegrees);

class CoinBody {
 public:
  // Places the coin at rest; it lands on the ground `groundY` (the height it falls back to).
  void Reset(Vec2 position, float groundY);
  // A push: velocity += force / mass × impulseTime. Wakes the coin.
  void AddForce(Vec2 force, const CoinPhysicsSettings& settings);
  // Advances by a frame of `dt` seconds.
  void Advance(float dt, const CoinPhysicsSettings& settings);

  Vec2 position() const { return m_position; }
  Vec2 velocity() const { return m_velocity; }
  float rotation() const { return m_rotation; }
  float groundY() const { return m_groundY; }
  bool resting() const { return m_resting; }
  int bounces() const { return m_bounces; }

 private:
  void Step(float h, const CoinPhysicsSettings& s);

  Vec2 m_position;
  Vec2 m_velocity;
  float m_groundY = 0.0f;
  float m_rotation = 0.0f;  // degrees, for drawing
  float m_spin = 0.0f;      // degrees per second
  float m_accumulator = 0.0f;
  bool m_resting = true;
  bool m_onGround = false;
  int m_bounces = 0;
};

}  // namespace stage
