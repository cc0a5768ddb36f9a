/*
 * Checks the helpers that switch, layer and attach game objects, together with the transform and
 * parenting rules they rest on. Most checks read the object's state straight after the call, with
 * no frame in between. Null objects and unknown layer names are passed on purpose and must leave
 * everything as it was.
 */
#include <gtest/gtest.h>

#include "engine/app_runner.h"
#include "engine/game_object.h"
#include "engine/layers.h"
#include "engine/object_util.h"
#include "recording_component.h"
#include "util/debug_util.h"

namespace {

using engine_test::Log;
using engine_test::Recorder;

class ObjectUtil : public ::testing::Test {
 protected:
  Log log;  // outlives the world
  eng::AppRunner runner;
};

TEST_F(ObjectUtil, SetActiveObjectChangesOnlyWhenTheStateDiffers) {
  Util::SetActiveObject(nullptr, true);  // nothing happens
  auto o = eng::GameObject::Create("o");
  o->AddComponent<Recorder>(&log, "");
  // Drops whatever the recorder logged on being added, so only calls caused by SetActiveObject are
  // compared.
  log.clear();
  Util::SetActiveObject(o.Get(), true);
  EXPECT_TRUE(log.empty());
  Util::SetActiveObject(o.Get(), false);
  // The second call finds the object already inactive, so a single OnDisable is logged.
  Util::SetActiveObject(o.Get(), false);
  EXPECT_EQ(log, (Log{"OnDisable"}));
  EXPECT_FALSE(o->activeSelf());
}

TEST_F(ObjectUtil, SetLayerReachesDescendantsOnlyWhenAsked) {
  auto root = eng::GameObject::Create("root");
  auto child = eng::GameObject::Create("child", root.Get());
  auto grandchild = eng::GameObject::Create("grandchild", child.Get());
  Util::SetLayer(root.Get(), 3, false);
  EXPECT_EQ(root->layer, 3);
  EXPECT_EQ(child->layer, 0);
  // The name "UI" resolves to layer 5 without being defined here, and the flag carries it down to
  // the grandchild.
  Util::SetLayer(root.Get(), "UI", true);
  EXPECT_EQ(root->layer, 5);
  EXPECT_EQ(grandchild->layer, 5);
  // None of the next three calls may change a layer: the name is empty, the name is unknown, or
  // the object is null.
  Util::SetLayer(root.Get(), "", true);
  Util::SetLayer(root.Get(), "No Such Layer", true);
  Util::SetLayer(nullptr, "UI", true);
  EXPECT_EQ(grandchild->layer, 5);
  // Gives layer 8 a name, after which the lookup by name finds it like the others.
  EXPECT_TRUE(eng::Layers::Define(8, "Board"));
  Util::SetLayer(child.Get(), "Board", false);
  EXPECT_EQ(child->layer, 8);
  EXPECT_EQ(grandchild->layer, 5);
}

TEST_F(ObjectUtil, PrefabAddChildResetsTheTransformAndTakesTheParentsLayer) {
  auto parent = eng::GameObject::Create("parent");
  parent->layer = 5;
  parent->localPosition = {100.0f, 50.0f};
  auto obj = eng::GameObject::Create("obj");
  obj->localPosition = {7.0f, 8.0f};
  obj->localRotation = 30.0f;
  obj->localScale = {3.0f, 3.0f};
  auto objChild = eng::GameObject::Create("objChild", obj.Get());
  Util::PrefabAddChild(obj.Get(), parent.Get());
  EXPECT_EQ(obj->parent(), parent.Get());
  EXPECT_EQ(obj->localPosition, (eng::Vec2{0.0f, 0.0f}));
  EXPECT_EQ(obj->localRotation, 0.0f);
  EXPECT_EQ(obj->localScale, (eng::Vec2{1.0f, 1.0f}));
  EXPECT_EQ(obj->layer, 5);
  EXPECT_EQ(objChild->layer, 0);  // the object only
  // With a zero local position under an unscaled, unrotated parent, the object sits exactly where
  // the parent is.
  EXPECT_EQ(obj->WorldPosition(), (eng::Vec2{100.0f, 50.0f}));
  // A null on either side leaves the existing parent in place.
  Util::PrefabAddChild(nullptr, parent.Get());
  Util::PrefabAddChild(obj.Get(), nullptr);
  EXPECT_EQ(obj->parent(), parent.Get());
}

TEST_F(ObjectUtil, TransformsComposeParentFirst) {
  auto parent = eng::GameObject::Create("parent");
  parent->localPosition = {100.0f, 100.0f};
  parent->localScale = {2.0f, 2.0f};
  parent->localRotation = 90.0f;
  auto child = eng::GameObject::Create("child", parent.Get());
  child->localPosition = {10.0f, 0.0f};
  // The parent scales (10, 0) to (20, 0), turns it by 90 degrees to (0, 20), then adds its own
  // position, giving (100, 120).
  const eng::Vec2 w = child->WorldPosition();
  EXPECT_NEAR(w.x, 100.0f, 1e-4f);
  EXPECT_NEAR(w.y, 120.0f, 1e-4f);
  const eng::Vec2 back = parent->InverseTransformPoint(w);
  EXPECT_NEAR(back.x, 10.0f, 1e-4f);
  EXPECT_NEAR(back.y, 0.0f, 1e-4f);

  auto other = eng::GameObject::Create("other");
  other->localPosition = {-50.0f, 0.0f};
  // To stay in place, the child must take the old parent's scale 2 and rotation 90 into its own
  // local values, since the new parent has neither.
  child->SetParent(other.Get(), false);  // keeps its place on screen
  EXPECT_NEAR(child->WorldPosition().x, 100.0f, 1e-4f);
  EXPECT_NEAR(child->WorldPosition().y, 120.0f, 1e-4f);
  EXPECT_NEAR(child->localScale.x, 2.0f, 1e-6f);
  EXPECT_NEAR(child->localRotation, 90.0f, 1e-6f);
}

TEST_F(ObjectUtil, SetParentRefusesCycles) {
  auto a = eng::GameObject::Create("a");
  auto b = eng::GameObject::Create("b", a.Get());
  // Collects the reported errors so they can be counted: one for the descendant as parent, one for
  // the object itself.
  DebugUtil::ScopedErrorCapture errors;
  a->SetParent(b.Get());
  a->SetParent(a.Get());
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(b->parent(), a.Get());
  EXPECT_EQ(errors.Count(), 2u);
}

}  // namespace
