/*
 * Wires an entity to the components and actions found under its holder objects, then forwards its
 * calls to them. The entity calls its components; Comp_Action, itself a component, passes updates
 * to the one current action. The holders must exist before StartEx, which fills the lists that
 * restarting, updating and ChangeAction work from.
 */
#include "app/stage/entity.h"

#include "util/debug_util.h"

void IEntity::MakeHolders() {
  m_resTF = eng::GameObject::Create("Res", gameObject());
  m_compTF = eng::GameObject::Create("Comp", gameObject());
  m_actionTF = eng::GameObject::Create("Action", gameObject());
}

void IEntity::StartEx() {
  m_comps.clear();
  action.Reset();
  if (eng::GameObject* holder = m_compTF.Get()) {
    for (IComponent* c : holder->GetComponentsInChildren<IComponent>(true)) {
      m_comps.push_back(eng::HandleOf(c));
      // The first Comp_Action found becomes the entity's action; later ones stay ordinary
      // components.
      if (auto* a = dynamic_cast<Comp_Action*>(c); a && !action) action = eng::HandleOf(a);
    }
  }
  // Components start only after the list and action are complete, so a StartEx can already reach
  // its siblings through the owner.
  for (auto& c : m_comps)
    if (IComponent* comp = c.Get()) comp->StartEx(this);
}

void IEntity::ReStartEx() {
  for (auto& c : m_comps)
    if (IComponent* comp = c.Get()) comp->ReStartEx();
}

void IEntity::UpdateEx() {
  for (auto& c : m_comps)
    if (IComponent* comp = c.Get()) comp->UpdateEx();
}

void IEntity::SetPos(Vec2 position) { gameObject()->localPosition = position; }

void Comp_Action::StartEx(IEntity* owner) {
  IComponent::StartEx(owner);
  m_actionList.clear();
  // No action runs after a start or restart until ChangeAction picks one.
  m_actionNow.Reset();
  if (eng::GameObject* holder = owner->m_actionTF.Get()) {
    for (IEntityAction* a : holder->GetComponentsInChildren<IEntityAction>(true)) {
      m_actionList.push_back(eng::HandleOf(a));
      a->StartEx(owner);
    }
  }
}

void Comp_Action::ReStartEx() {
  // The current action is dropped without its ActionExit, so actions must reset their own state in
  // ReStartEx.
  m_actionNow.Reset();
  for (auto& a : m_actionList)
    if (IEntityAction* act = a.Get()) act->ReStartEx();
}

void Comp_Action::UpdateEx() {
  if (IEntityAction* a = m_actionNow.Get()) a->UpdateEx();
}

void Comp_Action::FixedUpdateEx() {
  if (IEntityAction* a = m_actionNow.Get()) a->FixedUpdateEx();
}

IEntityAction* Comp_Action::GetAction(ACTIONTYPE type) const {
  for (const auto& a : m_actionList)
    if (IEntityAction* act = a.Get(); act && act->GetActType() == type) return act;
  return nullptr;
}

bool Comp_Action::ChangeAction(ACTIONTYPE type) {
  // Looked up before anything is left, so a missing type leaves the running action untouched.
  // Asking for the type already running exits and enters it again.
  IEntityAction* next = GetAction(type);
  if (!next) {
    DebugUtil::Warning("Can not Fine ActionType : {0}", static_cast<int>(type));
    return false;
  }
  if (IEntityAction* now = m_actionNow.Get()) now->ActionExit();
  // Set between the two calls: ActionExit still sees the old action as current, ActionEnter the
  // new one.
  m_actionNow = eng::HandleOf(next);
  next->ActionEnter();
  return true;
}
