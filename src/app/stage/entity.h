#pragma once

// A small entity–component–action framework for the stage's effect objects (the capture coins).
// An entity owns three holder objects: resources (its looks), components and actions. The action
// component runs one action at a time (spawn, idle, …).
//
//   entity object            IEntity (Coin)
//     ├ "Res"                m_resTF: the pictures
//     ├ "Comp"               m_compTF: IComponent-s (Comp_Action, …)
//     └ "Action"             m_actionTF: IEntityAction-s (ActCoin_SPAWN, …)

#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"

enum class ACTIONTYPE {
  SPAWN = 0,
  RESPAWN = 1,
  IDLE = 2,
  IDLE_SIT = 3,
  JUMP = 4,
  DIE = 5,
  DIE_LOOP = 6,
  MOVE = 7,
  KNOCKBACK = 8,
  STUN = 9,
  MAGICCIRCLE = 10,
  ATTACK_1 = 11,
  ATTACK_2 = 12,
  ATTACK_3 = 13,
  SKILL_1 = 14,
  SKILL_2 = 15,
  SKILL_3 = 16,
  SKILL_4 = 17,
  SKILL_5 = 18,
  __MAX__ = 19,
};

enum class ENTITYTYPE {
  COIN = 0,
  __MAX__ = 1,
};

class IComponent;
class Comp_Action;

class IEntity : public eng::Component {
 public:
  virtual ENTITYTYPE GetEntityType() const = 0;
  // Collects the components under the component holder and starts each with this entity.
  virtual void StartEx();
  // Restarts every component (taking the entity out of its pool).
  virtual void ReStartEx();
  // Updates every component; called each frame while the entity is shown.
  virtual void UpdateEx();
  virtual void SetPos(Vec2 position);

  eng::Handle<eng::GameObject> m_resTF;
  eng::Handle<eng::GameObject> m_compTF;
  eng::Handle<eng::GameObject> m_actionTF;
  eng::Handle<Comp_Action> action;
  std::vector<eng::Handle<IComponent>> m_comps;

  void Update() override { UpdateEx(); }

  // Makes the three holders as children of this entity's object (used by the templates).
  void MakeHolders();
};

class IComponent : public eng::Component {
 public:
  virtual void StartEx(IEntity* owner) { m_owner = eng::HandleOf(owner); }
  virtual void ReStartEx() {}
  virtual void UpdateEx() {}
  virtual void FixedUpdateEx() {}

  eng::Handle<IEntity> m_owner;
};

class IEntityAction : public eng::Component {
 public:
  virtual ACTIONTYPE GetActType() const = 0;
  virtual void StartEx(IEntity* owner) { m_owner = eng::HandleOf(owner); }
  virtual void ReStartEx() {}
  virtual void ActionEnter() {}
  virtual void ActionExit() {}
  virtual void UpdateEx() {}
  virtual void FixedUpdateEx() {}

  eng::Handle<IEntity> m_owner;
};

class Comp_Action : public IComponent {
 public:
  // Collects the actions under the owner's action holder and starts each with the owner.
  void StartEx(IEntity* owner) override;
  // Forgets the current action and restarts every action.
  void ReStartEx() override;
  void UpdateEx() override;
  void FixedUpdateEx() override;

  // The first action of that type, or null.
  IEntityAction* GetAction(ACTIONTYPE type) const;
  // Leaves the current action and enters the one of that type; false (with a warning) if the entity
  // has none of that type, changing nothing.
  bool ChangeAction(ACTIONTYPE type);
  IEntityAction* current() const { return m_actionNow.Get(); }

  std::vector<eng::Handle<IEntityAction>> m_actionList;
  eng::Handle<IEntityAction> m_actionNow;
};
