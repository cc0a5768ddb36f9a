/*
 * Checks the coin's flight without any engine objects: a body is reset to a start position and a
 * ground height, pushed once, and advanced in time steps. Positions use a y axis that points down,
 * so the ground has a larger y than the coin in the air, and peaks are found with std::min.
 */
#include "app/stage/coin_physics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using stage::CoinBody;
using stage::CoinPhysicsSettings;

// Runs frames of `dt` until the coin rests (or `maxSeconds` pass); returns the seconds taken.
float RunUntilResting(CoinBody& body, const CoinPhysicsSettings& s, float dt, float maxSeconds = 10.0f) {
  // The time limit keeps a coin that never settles from looping forever, so callers have to check
  // resting() themselves.
  float t = 0.0f;
  while (!body.resting() && t < maxSeconds) {
    body.Advance(dt, s);
    t += dt;
  }
  return t;
}

TEST(CoinPhysics, LaunchDirectionTurnsFromStraightUp) {
  struct Case {
    float angle;
    Vec2 dir;
  };
  // The angle is measured from straight up and positive angles turn to the right. At 45 degrees
  // both parts have the length sqrt(0.5), about 0.707.
  const float h = std::sqrt(0.5f);
  for (const Case& c : {Case{0, {0, -1}}, Case{90, {1, 0}}, Case{-90, {-1, 0}}, Case{45, {h, -h}}, Case{-45, {-h, -h}}}) {
    const Vec2 d = stage::LaunchDirection(c.angle);
    EXPECT_NEAR(d.x, c.dir.x, 1e-5f) << c.angle;
    EXPECT_NEAR(d.y, c.dir.y, 1e-5f) << c.angle;
  }
}

TEST(CoinPhysics, AForceIsAPushScaledByMassAndImpulseTime) {
  CoinPhysicsSettings s;
  s.mass = 2.0f;
  s.impulseTime = 0.5f;
  CoinBody b;
  b.Reset({100, 500}, 500);
  b.AddForce({0, -800}, s);
  // The change of speed is force * impulseTime / mass: -800 * 0.5 / 2 = -200.
  EXPECT_FLOAT_EQ(b.velocity().y, -200.0f);
  EXPECT_FALSE(b.resting());
}

TEST(CoinPhysics, AStraightLaunchRisesToTheBallisticHeightAndFallsBack) {
  CoinPhysicsSettings s;
  CoinBody b;
  b.Reset({360, 600}, 640);
  b.AddForce({0, -1600}, s);  // 800 units/s up
  const float v = 800.0f;
  // The rise is v^2 / (2 * gravity). The tolerance of 3 units covers the stepwise calculation and
  // a peak that falls between two frames.
  const float expectedApex = 600.0f - v * v / (2.0f * s.gravity);
  float highest = 600.0f;
  for (int i = 0; i < 60; ++i) {
    b.Advance(1.0f / 60.0f, s);
    highest = std::min(highest, b.position().y);
  }
  EXPECT_NEAR(highest, expectedApex, 3.0f);
  EXPECT_GT(b.bounces(), 0) << "it came back down to its ground";
}

TEST(CoinPhysics, ACoinSettlesOnItsGroundAndStaysThere) {
  CoinPhysicsSettings s;
  CoinBody b;
  b.Reset({360, 600}, 650);
  b.AddForce(stage::LaunchDirection(30) * 2000.0f, s);
  const float took = RunUntilResting(b, s, 1.0f / 60.0f);
  EXPECT_TRUE(b.resting());
  EXPECT_LT(took, 4.0f) << "settles before its idle time ends";
  EXPECT_FLOAT_EQ(b.position().y, 650.0f);
  EXPECT_EQ(b.velocity(), Vec2{});
  EXPECT_GT(b.position().x, 360.0f) << "a launch to the right lands to the right";
  const Vec2 rest = b.position();
  // A resting coin must ignore further time, even a whole second at once.
  b.Advance(1.0f, s);
  EXPECT_EQ(b.position(), rest);
}

TEST(CoinPhysics, BouncesLoseHeight) {
  CoinPhysicsSettings s;
  s.restitution = 0.5f;
  CoinBody b;
  b.Reset({360, 600}, 600);
  b.AddForce({0, -2000}, s);
  // Record the peak between successive bounces.
  std::vector<float> peaks;
  float peak = 600.0f;
  int bounces = 0;
  for (int i = 0; i < 600 && !b.resting(); ++i) {
    b.Advance(1.0f / 120.0f, s);
    peak = std::min(peak, b.position().y);
    // A new bounce ends the current arc: its height above the ground is stored, and the search for
    // the next peak starts from the ground again.
    if (b.bounces() != bounces) {
      bounces = b.bounces();
      peaks.push_back(600.0f - peak);
      peak = 600.0f;
    }
  }
  ASSERT_GE(peaks.size(), 2u);
  // Half the speed after a bounce means about a quarter of the height, so requiring less than half
  // leaves room for the time steps.
  for (std::size_t i = 1; i < peaks.size(); ++i) EXPECT_LT(peaks[i], peaks[i - 1] * 0.5f) << i;
}

TEST(CoinPhysics, TheScreenSidesKeepCoinsOnScreen) {
  CoinPhysicsSettings s;
  // Almost level launches in both directions reach the sides quickly. The position is checked
  // after every frame, so a coin that leaves the screen and comes back is caught too.
  for (float angle : {-89.0f, 89.0f}) {
    CoinBody b;
    b.Reset({360, 600}, 620);
    b.AddForce(stage::LaunchDirection(angle) * 6000.0f, s);
    for (int i = 0; i < 600; ++i) {
      b.Advance(1.0f / 60.0f, s);
      ASSERT_GE(b.position().x, s.leftWall);
      ASSERT_LE(b.position().x, s.rightWall);
    }
  }
}

TEST(CoinPhysics, TheFlightDoesNotDependOnTheFrameRate) {
  CoinPhysicsSettings s;
  auto flyFor = [&](float dt, float seconds) {
    CoinBody b;
    b.Reset({300, 700}, 760);
    b.AddForce(stage::LaunchDirection(-20) * 1500.0f, s);
    // The small margin keeps rounding in t from adding a frame: 0.4 seconds are 12 steps at 30
    // frames per second and 48 at 120.
    for (float t = 0; t < seconds - 1e-4f; t += dt) b.Advance(dt, s);
    return b.position();
  };
  const Vec2 at30 = flyFor(1.0f / 30.0f, 0.4f);
  const Vec2 at120 = flyFor(1.0f / 120.0f, 0.4f);
  EXPECT_NEAR(at30.x, at120.x, 8.0f);
  EXPECT_NEAR(at30.y, at120.y, 8.0f);
}

TEST(CoinPhysics, AStallDoesNotThrowACoinThroughItsGround) {
  CoinPhysicsSettings s;
  CoinBody b;
  b.Reset({360, 600}, 640);
  b.AddForce({0, -1000}, s);
  b.Advance(5.0f, s);  // one huge frame is cut to maxFrameTime
  EXPECT_LE(b.position().y, 640.0f);
}

}  // namespace
