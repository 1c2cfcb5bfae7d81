/*
 * Checks components that show an object while a held one is moved or lies inside an area, play a
 * sound when a held object is released over its matching slot, and switch reported objects on or
 * off. The behaviour tests build small scenes, fill in the component's fields, call Wake and only
 * then send finger input or events. Finger changes are followed by a Step, so the components have
 * run a frame before the result is read. The last test loads some of the same components from JSON
 * and checks their references and values.
 */
#include "level_objects/triggers/area_triggers.h"

#include "framework/testing/tree_test.h"
#include "mechanics/slots/drop_slots.h"
#include "tests/mechanics/objects/objects_fixture.h"

namespace level_objects_test {
namespace {

using engine::GameObject;
using engine::Vector3;
using level_objects::ActiveWhenInsideArea;
using level_objects::ActiveWhileMoving;
using level_objects::PlayCorrectSound;
using level_objects::SetActiveListenerAnyObjectsCollide;

// A held object at (0, -3) whose marker (moved by the test) must lie in a 2x2 area at the origin
// for the indicator to show.
class ActiveWhileMovingTest : public mechanics_test::ObjectsTest {
 protected:
  // The marker is separate from the held object, so a test can take it out of the area without
  // disturbing the press. The indicator starts hidden, so showing it has to be the component's
  // doing.
  void SetUp() override {
    ObjectsTest::SetUp();
    held = Pickable("Held", {0.f, -3.f, 0.f});
    marker = Node("Marker");
    indicator = Node("Indicator");
    indicator->SetActive(false);
    watch = Add<ActiveWhileMoving>("Watch");
    watch->moveArea = Area("Area", {0.f, 0.f, 0.f}, {2.f, 2.f});
    watch->selectable = held->GetComponent<engine::SelectableObject>();
    watch->insideObject = marker->transform();
    watch->activeTarget = indicator;
    Wake();
  }
  // The finger goes down on the held object itself, which is what arms the watch. Resetting x
  // makes the next Move start from the press point.
  void Press() {
    fingers->Down(0, ScreenOf({0.f, -3.f, 0.f}));
    Step();
    x = 0.f;
  }
  // One update with the finger a little further on.
  void Move() {
    // x keeps growing because a finger sent to the same point twice would count as still.
    x += 0.1f;
    fingers->Move(0, ScreenOf({x, -3.f, 0.f}));
    Step();
  }
  void Lift() {
    fingers->Up(0);
    Step();
  }
  bool Shown() const { return indicator->activeSelf(); }

  GameObject* held = nullptr;
  GameObject* marker = nullptr;
  GameObject* indicator = nullptr;
  ActiveWhileMoving* watch = nullptr;
  float x = 0.f;
};

TEST_F(ActiveWhileMovingTest, ShownWhileMovingInsideUntilStillForTheLimitAndHiddenAtTheLift) {
  Press();
  EXPECT_TRUE(watch->touched);
  EXPECT_FALSE(Shown()) << "not moved yet";
  Move();
  EXPECT_TRUE(Shown());
  Step(60);  // one still second: still moving
  EXPECT_TRUE(Shown());
  EXPECT_NEAR(watch->holdTime, 1.f, 1e-3f);
  // That makes 91 still frames, about 1.517 s, so the limit is passed by one frame at most.
  Step(31);  // 1.5 s still (90 float sixtieths fall a hair short of it): stopped
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(watch->moving);
  // Reaching the limit also restarts the still time; otherwise it would read about 1.5 here.
  EXPECT_LT(watch->holdTime, 0.1f);
  Move();
  EXPECT_TRUE(Shown()) << "moving again";
  marker->transform()->SetPosition({3.f, 0.f, 0.f});
  // The finger moves again in this frame, so only the marker's place at x = 3, beyond the area's
  // edge at 1, can hide the indicator.
  Move();
  EXPECT_FALSE(Shown()) << "outside the area";
  marker->transform()->SetPosition({0.f, 0.f, 0.f});
  Move();
  EXPECT_TRUE(Shown());
  // The marker is inside and the finger has just moved, so the lift alone must hide the indicator.
  Lift();
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(watch->touched);
  EXPECT_FALSE(watch->moving);
}

TEST_F(ActiveWhileMovingTest, StillTimeAddsUpAcrossPressesAndAnUnheldPressIsNotWatched) {
  Press();
  Move();
  Step(60);
  Lift();
  // The tolerance is a little over one frame (0.0167 s), which leaves room for a still frame
  // counted at the press or the lift.
  EXPECT_NEAR(watch->holdTime, 1.f, 0.02f);
  // The object left where it was, not held: a press elsewhere arms nothing.
  held->GetComponent<engine::SelectableObject>()->Deselect();
  fingers->Down(0, ScreenOf({4.f, 4.f, 0.f}));
  Step(10);
  EXPECT_FALSE(watch->touched);
  Lift();
  Press();
  Move();
  // 1.0 s kept from the first press plus 25/60 s gives about 1.42 s, still under the limit.
  Step(25);
  EXPECT_TRUE(Shown()) << "1.0 + 25 frames is not yet 1.5 s";
  // 31 still frames in this press are only 0.52 s; with the earlier second they make about 1.52 s
  // and pass the limit.
  Step(6);
  EXPECT_FALSE(Shown()) << "the earlier second counted";
  Lift();
}

// The held object at (0, -3) and two 1x1 areas at (-2, 0) and (2, 0).
class ActiveWhenInsideAreaTest : public mechanics_test::ObjectsTest {};

TEST_F(ActiveWhenInsideAreaTest, ShownExactlyWhileHeldInsideOneOfTheAreas) {
  GameObject* held = Pickable("Held", {0.f, -3.f, 0.f});
  GameObject* light = Node("Light");
  auto* show = Add<ActiveWhenInsideArea>("Show");
  show->selectable = held->GetComponent<engine::SelectableObject>();
  show->targetAreas = {Area("Left", {-2.f, 0.f, 0.f}, {1.f, 1.f}),
                       Area("Right", {2.f, 0.f, 0.f}, {1.f, 1.f})};
  show->targetTransform = held->transform();
  show->activateTarget = light;
  Wake();
  struct Case {
    bool selected;
    Vector3 at;
    bool shown;
  };
  // Areas reach 0.5 from their centres, so (2.3, 0.3) is inside the right one, which spans 1.5 to
  // 2.5 in x. The last case follows a shown one and stays in that area, so only the lost selection
  // can hide the light.
  const Case cases[] = {
      {false, {0.f, -3.f, 0.f}, false}, {true, {0.f, -3.f, 0.f}, false}, {true, {-2.f, 0.f, 0.f}, true},
      {true, {2.3f, 0.3f, 0.f}, true},  {false, {2.f, 0.f, 0.f}, false},
  };
  for (const Case& c : cases) {
    // Selection is set directly, with no finger involved, so each case controls it apart from the
    // position.
    if (c.selected)
      show->selectable->Select();
    else
      show->selectable->Deselect();
    held->transform()->SetPosition(c.at);
    Step();
    EXPECT_EQ(light->activeSelf(), c.shown) << c.selected << " at " << c.at.x << ", " << c.at.y;
  }
  show->targetAreas.clear();
  show->selectable->Select();
  held->transform()->SetPosition({2.f, 0.f, 0.f});
  Step();
  EXPECT_FALSE(light->activeSelf()) << "no areas: hidden";
}

// A held object released over slots on layer 8; the component faces the screen (a point test).
class PlayCorrectSoundTest : public mechanics_test::ObjectsTest {
 protected:
  // Makes a 1x1 slot on layer 8, the layer the tests' mask picks. A slot holds its match when its
  // label equals its group.
  mechanics::TargetArea* Slot(const std::string& name, const Vector3& at, const std::string& group,
                              const std::string& label) {
    GameObject* go = Node(name);
    go->transform()->SetPosition(at);
    go->SetLayer(8);
    go->AddComponent<engine::BoxCollider2D>()->SetSize({1.f, 1.f});
    auto* slot = go->AddComponent<mechanics::TargetArea>();
    slot->areaGroup = group;
    slot->objectLabel = label;
    return slot;
  }
};

TEST_F(PlayCorrectSoundTest, ASoundOnlyForAReleaseOverTheSlotHoldingItsMatch) {
  GameObject* held = Pickable("Held", {0.f, -3.f, 0.f});
  // On layer 9 the held object is outside the mask, so it cannot be found in place of the slot it
  // is dropped on.
  held->SetLayer(9);
  Slot("Match", {-3.f, 0.f, 0.f}, "fruit", "fruit");
  Slot("Other", {0.f, 0.f, 0.f}, "fruit", "stone");
  GameObject* plain = Node("Plain");
  plain->transform()->SetPosition({3.f, 0.f, 0.f});
  plain->SetLayer(8);
  plain->AddComponent<engine::BoxCollider2D>()->SetSize({1.f, 1.f});
  // Its label and group match, so moving it to layer 10 is the only reason it must stay silent.
  Slot("Hidden", {0.f, 3.f, 0.f}, "fruit", "fruit")->gameObject()->SetLayer(10);
  auto* sound = Add<PlayCorrectSound>("Sound");
  sound->targetTransform = held->GetComponent<engine::SelectableObject>();
  sound->nameMusic = "yes";
  sound->layerMask = 1 << 8;
  Wake();
  struct Case {
    Vector3 at;
    bool held;
    size_t plays;
  };
  const Case cases[] = {
      {{-3.f, 0.f, 0.f}, true, 1},   // the matching slot
      {{-3.f, 0.f, 0.f}, false, 0},  // not held
      {{0.f, 0.f, 0.f}, true, 0},    // its label differs from its group
      {{3.f, 0.f, 0.f}, true, 0},    // a collider without a slot
      {{0.f, 3.f, 0.f}, true, 0},    // a slot off the mask
      {{5.f, 5.f, 0.f}, true, 0},    // nothing there
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the size counts the sounds of one release.
    audio.played.clear();
    if (c.held)
      sound->targetTransform->Select();
    else
      sound->targetTransform->Deselect();
    held->transform()->SetPosition(c.at);
    // The press lands away from the objects, so it does not change the selection set above; it is
    // there to give the component a release to react to.
    fingers->Down(0, ScreenOf({4.f, -6.f, 0.f}));
    Step();
    fingers->Up(0);
    Step();
    EXPECT_EQ(audio.played.size(), c.plays) << c.at.x << ", " << c.at.y;
  }
}

TEST_F(PlayCorrectSoundTest, ATiltedComponentLooksFiveUnitsAlongItsForward) {
  GameObject* held = Pickable("Held", {0.f, -3.f, 0.f});
  held->SetLayer(9);
  // The slot is level with the held object and its near edge is at x = 3.5, within five units of
  // the object at x = 0. A point test at the object would miss it.
  Slot("Ahead", {4.f, -3.f, 0.f}, "key", "key");
  auto* sound = Add<PlayCorrectSound>("Sound");
  sound->targetTransform = held->GetComponent<engine::SelectableObject>();
  sound->nameMusic = "yes";
  sound->layerMask = 1 << 8;
  // Forward turned to +x.
  sound->transform()->SetEulerAngles({0.f, 90.f, 0.f});
  Wake();
  sound->targetTransform->Select();
  fingers->Down(0, ScreenOf({-4.f, -6.f, 0.f}));
  Step();
  fingers->Up(0);
  Step();
  EXPECT_EQ(audio.played, std::vector<std::string>{"yes"});
}

class SetActiveListenerTest : public mechanics_test::ObjectsTest {};

TEST_F(SetActiveListenerTest, EachReportedObjectTakesTheTargetStatusWhileEnabled) {
  auto* collide = Add<mechanics::CompleteWhenAnyObjectCollide>("Collide");
  auto* listener = Add<SetActiveListenerAnyObjectsCollide>("Listener");
  listener->completeWhenAnyObjectCollide = collide;
  GameObject* a = Node("A");
  GameObject* b = Node("B");
  b->SetActive(false);
  Wake();
  collide->OnObjectCollide.Invoke(a);
  EXPECT_FALSE(a->activeSelf());
  // Changed after Wake, so the status has to be read at each report and not remembered from the
  // start.
  listener->targetStatus = true;
  collide->OnObjectCollide.Invoke(b);
  EXPECT_TRUE(b->activeSelf());
  // Nothing is asserted for a null report; the test only has to get past it.
  collide->OnObjectCollide.Invoke(nullptr);
  listener->SetEnabled(false);
  // With false, a listener still hooked up would switch b off, so b staying active proves it was
  // unhooked.
  listener->targetStatus = false;
  collide->OnObjectCollide.Invoke(b);
  EXPECT_TRUE(b->activeSelf()) << "unhooked while disabled";
}

class AreaTriggersContentTest : public framework::testing::TreeTest {};

TEST_F(AreaTriggersContentTest, TriggersLoadFromContent) {
  // "Light" comes after the object that refers to it and is inactive, so references must resolve
  // in both situations.
  GameObject* tree = Place(nlohmann::json::parse(R"({"name": "Root", "children": [
      {"name": "Box", "components": [{"type": "BoxArea", "fields": {"size": [2, 2]}},
         {"type": "SelectableObject"},
         {"type": "ActiveWhileMoving", "fields": {
            "moveArea": {"ref": "Box", "component": "BoxArea"},
            "selectable": {"ref": "Box", "component": "SelectableObject"},
            "insideObject": {"ref": "Box"}, "activeTarget": {"ref": "Light"}}},
         {"type": "ActiveWhenInsideArea", "fields": {
            "selectable": {"ref": "Box", "component": "SelectableObject"},
            "targetAreas": [{"ref": "Box", "component": "BoxArea"}],
            "targetTransform": {"ref": "Box"}, "activateTarget": {"ref": "Light"}}},
         {"type": "PlayCorrectSound", "fields": {
            "targetTransform": {"ref": "Box", "component": "SelectableObject"},
            "nameMusic": "yes", "layerMask": 256}}]},
      {"name": "Light", "active": false}]})"));
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(At<ActiveWhileMoving>(tree, "Box")->activeTarget.get(), Find(tree, "Light"));
  EXPECT_EQ(At<ActiveWhenInsideArea>(tree, "Box")->targetAreas.size(), 1u);
  // 256 is 1 << 8: content gives the mask as a plain number with bit 8 set for layer 8.
  EXPECT_EQ(At<PlayCorrectSound>(tree, "Box")->layerMask.value, 256);
}

}  // namespace
}  // namespace level_objects_test
