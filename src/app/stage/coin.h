#pragma once

// The capture coin burst: ten coins thrown from a capturing marker's place. Coins are pooled
// entities (entity.h) with a 2D body (coin_physics.h) and three actions: SPAWN (launch, one frame),
// IDLE (lie for a few seconds, then back to the pool) and DIE (nothing).

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/services.h"
#include "app/stage/coin_physics.h"
#include "app/stage/entity.h"

// A coin template: the name its copies and pool share, and what draws it (built under the coin's
// resource holder).
struct CoinTemplate {
  std::string name;
  std::function<void(eng::GameObject& looks)> buildLooks;
};

// The coin settings (the scene copies them from its scene data, GameDataInfo).
struct CoinBurstSetting {
  Vec2 m_coinTargetPos{3.0f, 5.0f};
  float m_coinFireRandomAngle = 45.0f;  // half-width in degrees of the spread around straight up
  float m_coinFireMinPower = 500.0f;
  float m_coinFireMaxPower = 2000.0f;
  float m_coinIdleMinTime = 4.0f;  // seconds a coin stays after landing
  float m_coinIdleMaxTime = 5.0f;
  float m_rotateSpeed = 7.0f;
  float m_homingStartTime = 0.2f;
  float m_moveSpeed = 5.0f;
  float m_accelSpeed = 15.0f;
  std::vector<CoinTemplate> m_srcCoinList;
  // How far below its launch place a coin lands (its ground), drawn per coin.
  float m_landMinDrop = 10.0f;
  float m_landMaxDrop = 70.0f;
  stage::CoinPhysicsSettings physics;
};

// The coin's 2D body: advances every frame while shown and moves its object.
class Rigidbody2D : public eng::Component {
 public:
  stage::CoinBody body;
  const stage::CoinPhysicsSettings* settings = nullptr;

  void AddForce(Vec2 force);
  void Update() override;
};

class CoinManager;

class Coin : public IEntity {
 public:
  ENTITYTYPE GetEntityType() const override { return ENTITYTYPE::COIN; }
  void SetPos(Vec2 position) override;

  eng::Handle<Rigidbody2D> m_rigid2D;
  eng::Handle<CoinManager> manager;
  std::string templateName;
};

// Actions see their owner as a coin (cached on first use).
class ActCoinBase : public IEntityAction {
 protected:
  Coin* coin();
  const CoinBurstSetting& setting();

 private:
  eng::Handle<Coin> m_coin;
};

class ActCoin_SPAWN : public ActCoinBase {
 public:
  ACTIONTYPE GetActType() const override { return ACTIONTYPE::SPAWN; }
  // Launches the coin: a random angle around straight up, a random force.
  void ActionEnter() override;
  // The first update after the launch changes to IDLE.
  void UpdateEx() override;
};

class ActCoin_IDLE : public ActCoinBase {
 public:
  ACTIONTYPE GetActType() const override { return ACTIONTYPE::IDLE; }
  void ActionEnter() override;
  // After the end time the coin goes back to its pool.
  void UpdateEx() override;

  float m_endTime = 0.0f;
};

class ActCoin_DIE : public ActCoinBase {
 public:
  ACTIONTYPE GetActType() const override { return ACTIONTYPE::DIE; }
};

// Makes and pools the coins. Found through the stage object tagged "Manager". Coins are children of
// the manager's object, which lies in board space (so they zoom with the board).
class CoinManager : public eng::Component, public eng::Service<CoinManager, "Manager"> {
 public:
  static constexpr int kKillCoinCount = 10;

  CoinBurstSetting m_coinSetting;

  // The burst: ten coins at a world position.
  void CreateKillCoin(Vec2 worldPosition);
  // One coin of a random template at a position in the manager's space; null without templates.
  Coin* CreateCoin(Vec2 position);
  // The first hidden coin of that template, taken out of its pool; null if none.
  Coin* GetPoolObject(const std::string& name);
  // Hides a coin and puts it back in the pool of its name.
  void SetPoolObject(Coin* coin);

  std::size_t PooledCount(const std::string& name) const;
  std::size_t CreatedCount() const { return m_created; }
  // Coins currently shown.
  std::vector<Coin*> ActiveCoins() const;

 private:
  Coin* MakeCopy(const CoinTemplate& source);

  std::map<std::string, std::vector<eng::Handle<Coin>>> m_pool;
  std::vector<eng::Handle<Coin>> m_all;
  std::size_t m_created = 0;
};
