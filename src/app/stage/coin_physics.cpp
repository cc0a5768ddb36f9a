/*
 * Simulates one coin's flight, bounces and slide. Reset places it at rest and AddForce wakes it;
 * Advance then collects frame time and spends it in fixed steps, each of which moves the coin,
 * then handles the walls and the ground. A coin goes from flying to sliding to resting, and once
 * at rest Advance does nothing until the next push.
 */
#include "app/stage/coin_physics.h"

#include <algorithm>
#include <cmath>

namespace stage {

Vec2 LaunchDirection(float angleDegrees) {
  const float r = angleDegrees * 3.14159265358979f / 180.0f;
  // Straight up is (0, -1) on screen; positive angles lean right.
  return {std::sin(r), -std::cos(r)};
}

void CoinBody::Reset(Vec2 position, float groundY) {
  m_position = position;
  m_velocity = {};
  m_groundY = groundY;
  m_rotation = 0.0f;
  m_spin = 0.0f;
  m_accumulator = 0.0f;
  m_resting = true;
  m_onGround = position.y >= groundY;
  m_bounces = 0;
}

void CoinBody::AddForce(Vec2 force, const CoinPhysicsSettings& s) {
  const float mass = s.mass > 0.0f ? s.mass : 1.0f;
  // With mass 1 and an impulse time of 0.5, a force of 1000 adds 500 units/s.
  m_velocity += force * (s.impulseTime / mass);
  m_spin += m_velocity.x * s.spinPerSpeed;
  m_resting = false;
  // An upward push must clear the ground flag, since gravity is off while it is set.
  if (m_velocity.y < 0.0f) m_onGround = false;
}

void CoinBody::Advance(float dt, const CoinPhysicsSettings& s) {
  if (m_resting || dt <= 0.0f) return;
  const float step = s.fixedStep > 0.0f ? s.fixedStep : 1.0f / 120.0f;
  // Time short of a full step stays for the next call. A frame cut to 0.1 s gives about 12 steps
  // of 1/120 s.
  m_accumulator += std::min(dt, s.maxFrameTime);
  while (m_accumulator >= step && !m_resting) {
    Step(step, s);
    m_accumulator -= step;
  }
  if (m_resting) m_accumulator = 0.0f;
}

void CoinBody::Step(float h, const CoinPhysicsSettings& s) {
  // Exact for constant gravity: x += v h + g h²/2, then v += g h.
  const float g = m_onGround ? 0.0f : s.gravity;
  m_position += m_velocity * h;
  m_position.y += 0.5f * g * h * h;
  m_velocity.y += g * h;
  m_rotation += m_spin * h;

  // Screen sides.
  if (m_position.x < s.leftWall) {
    m_position.x = s.leftWall;
    // Taking the absolute value first makes the speed point away from the wall whatever its sign
    // was.
    m_velocity.x = std::fabs(m_velocity.x) * s.restitution;
    m_spin = -m_spin * s.bounceFriction;
  } else if (m_position.x > s.rightWall) {
    m_position.x = s.rightWall;
    m_velocity.x = -std::fabs(m_velocity.x) * s.restitution;
    m_spin = -m_spin * s.bounceFriction;
  }

  // Ground.
  if (!m_onGround && m_position.y >= m_groundY && m_velocity.y > 0.0f) {
    m_position.y = m_groundY;
    ++m_bounces;
    m_velocity.y = -m_velocity.y * s.restitution;
    m_velocity.x *= s.bounceFriction;
    m_spin *= s.bounceFriction;
    // Too slow to leave the ground again: it slides.
    if (std::fabs(m_velocity.y) < s.sleepSpeed * 4.0f) {
      // With a sleep speed of 18 the limit is 72, so at restitution 0.35 a landing slower than
      // about 206 ends the bouncing.
      m_velocity.y = 0.0f;
      m_onGround = true;
    }
  }

  if (m_onGround) {
    m_position.y = m_groundY;
    // At 1/120 s a step takes off 20 units/s: a slide at 30 drops to 10, which is below 18, and
    // the coin rests.
    const float slow = s.rollingFriction * h;
    if (std::fabs(m_velocity.x) <= slow) {
      m_velocity.x = 0.0f;
    } else {
      m_velocity.x -= std::copysign(slow, m_velocity.x);
    }
    m_spin *= std::max(0.0f, 1.0f - 6.0f * h);
    if (std::fabs(m_velocity.x) < s.sleepSpeed) {
      m_velocity = {};
      m_spin = 0.0f;
      m_resting = true;
    }
  }
}

}  // namespace stage
