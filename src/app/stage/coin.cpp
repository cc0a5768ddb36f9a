/*
 * Throws the capture burst and recycles its coins. CreateCoin takes a coin from the template's
 * pool or builds one, places it and enters SPAWN, which launches the body. The next update moves
 * on to IDLE, which returns the coin to the pool when its time is up. Meanwhile the body flies
 * independently of the actions, and Rigidbody2D copies its place and rotation to the object.
 * Actions and bodies read the manager's shared settings.
 */
#include "app/stage/coin.h"

#include "engine/random.h"
#include "engine/time.h"

// ---- Rigidbody2D ----------------------------------------------------------------------------------

namespace {
const stage::CoinPhysicsSettings& DefaultPhysics() {
  static const stage::CoinPhysicsSettings settings;
  return settings;
}
}  // namespace

void Rigidbody2D::AddForce(Vec2 force) { body.AddForce(force, settings ? *settings : DefaultPhysics()); }

void Rigidbody2D::Update() {
  // A resting body does not write to its object, so a place set from elsewhere is kept.
  if (body.resting()) return;
  body.Advance(eng::Time::deltaTime(), settings ? *settings : DefaultPhysics());
  gameObject()->localPosition = body.position();
  gameObject()->localRotation = body.rotation();
}

// ---- Coin -----------------------------------------------------------------------------------------

void Coin::SetPos(Vec2 position) {
  IEntity::SetPos(position);
  gameObject()->localRotation = 0.0f;
  // The ground is set at the coin's own height, so it lies still here until SPAWN gives it a lower
  // one.
  if (Rigidbody2D* rb = m_rigid2D.Get()) rb->body.Reset(position, position.y);
}

Coin* ActCoinBase::coin() {
  if (!m_coin) m_coin = eng::DynamicHandleCast<Coin>(m_owner);
  return m_coin.Get();
}

// A coin without a manager gets the shared defaults, so callers can use the result without a
// check.
const CoinBurstSetting& ActCoinBase::setting() {
  static const CoinBurstSetting defaults;
  Coin* c = coin();
  CoinManager* m = c ? c->manager.Get() : nullptr;
  return m ? m->m_coinSetting : defaults;
}

void ActCoin_SPAWN::ActionEnter() {
  Coin* c = coin();
  if (!c) return;
  Rigidbody2D* rb = c->m_rigid2D.Get();
  if (!rb) return;
  const CoinBurstSetting& s = setting();
  const Vec2 start = c->gameObject()->localPosition;
  // Reset clears the velocity, so it must come before the push. With drops of 10 to 70, a launch
  // at y = 300 lands somewhere between 310 and 370.
  rb->body.Reset(start, start.y + eng::Random::Range(s.m_landMinDrop, s.m_landMaxDrop));
  const float angle = eng::Random::Range(-s.m_coinFireRandomAngle, s.m_coinFireRandomAngle);
  const float power = eng::Random::Range(s.m_coinFireMinPower, s.m_coinFireMaxPower);
  rb->AddForce(stage::LaunchDirection(angle) * power);
}

void ActCoin_SPAWN::UpdateEx() {
  if (Coin* c = coin(); c && c->action) c->action->ChangeAction(ACTIONTYPE::IDLE);
}

void ActCoin_IDLE::ActionEnter() {
  const CoinBurstSetting& s = setting();
  // The time counts from the first update after the launch, so it includes the flight.
  m_endTime = eng::Time::time() + eng::Random::Range(s.m_coinIdleMinTime, s.m_coinIdleMaxTime);
}

void ActCoin_IDLE::UpdateEx() {
  if (eng::Time::time() < m_endTime) return;
  Coin* c = coin();
  if (c && c->manager) c->manager->SetPoolObject(c);
}

// ---- CoinManager ----------------------------------------------------------------------------------

void CoinManager::CreateKillCoin(Vec2 worldPosition) {
  // Coins are children of this object, so the world place is converted to its local space once for
  // the whole burst.
  const Vec2 local = gameObject()->InverseTransformPoint(worldPosition);
  for (int i = 0; i < kKillCoinCount; ++i) CreateCoin(local);
}

Coin* CoinManager::MakeCopy(const CoinTemplate& source) {
  eng::Handle<eng::GameObject> object = eng::GameObject::Create(source.name, gameObject());
  Coin* c = object->AddComponent<Coin>();
  c->manager = eng::HandleOf(this);
  c->templateName = source.name;
  // The lines below use the holder objects without a check, so they must be made first.
  c->MakeHolders();
  Rigidbody2D* rb = object->AddComponent<Rigidbody2D>();
  // This points into the manager's own settings, so changing them also affects coins already made.
  rb->settings = &m_coinSetting.physics;
  c->m_rigid2D = eng::HandleOf(rb);
  c->m_compTF->AddComponent<Comp_Action>();
  c->m_actionTF->AddComponent<ActCoin_SPAWN>();
  c->m_actionTF->AddComponent<ActCoin_IDLE>();
  c->m_actionTF->AddComponent<ActCoin_DIE>();
  if (source.buildLooks) source.buildLooks(*c->m_resTF);
  m_all.push_back(eng::HandleOf(c));
  ++m_created;
  return c;
}

Coin* CoinManager::CreateCoin(Vec2 position) {
  const auto& templates = m_coinSetting.m_srcCoinList;
  if (templates.empty()) return nullptr;
  const CoinTemplate& source = templates[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(templates.size())))];
  Coin* c = GetPoolObject(source.name);
  // A copy is built only when the pool has none to give, so repeated bursts reuse earlier coins.
  if (!c) c = MakeCopy(source);
  c->gameObject()->SetActive(true);
  c->StartEx();
  c->ReStartEx();
  // The place must be set before SPAWN, whose entry reads it as the launch point.
  c->SetPos(position);
  if (c->action) c->action->ChangeAction(ACTIONTYPE::SPAWN);
  return c;
}

Coin* CoinManager::GetPoolObject(const std::string& name) {
  auto it = m_pool.find(name);
  if (it == m_pool.end()) return nullptr;
  auto& list = it->second;
  // Handles of coins destroyed while pooled are dropped until a living one turns up.
  while (!list.empty()) {
    eng::Handle<Coin> h = list.front();
    list.erase(list.begin());
    if (Coin* c = h.Get()) return c;
  }
  return nullptr;
}

void CoinManager::SetPoolObject(Coin* coin) {
  if (!coin) return;
  coin->gameObject()->SetActive(false);
  m_pool[coin->templateName].push_back(eng::HandleOf(coin));
}

std::size_t CoinManager::PooledCount(const std::string& name) const {
  auto it = m_pool.find(name);
  // The count includes handles of destroyed coins that GetPoolObject has not yet dropped.
  return it == m_pool.end() ? 0 : it->second.size();
}

std::vector<Coin*> CoinManager::ActiveCoins() const {
  std::vector<Coin*> out;
  for (const auto& h : m_all)
    if (Coin* c = h.Get(); c && c->gameObject()->activeSelf()) out.push_back(c);
  return out;
}
