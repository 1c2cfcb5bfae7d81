/*
 * Checks tools that react to being held: two that turn to an angle when picked up, one that grows,
 * and a script step that switches the ease-back of a turning tool. A press on the tool selects it
 * and starts the tween; what ends it differs by type. One turning tool snaps to zero when a finger
 * lifts, while the other eases back at deselection and the growing tool returns to its size at
 * once. Lifting a finger and deselecting are therefore separate events here, and the tests raise
 * them separately. The last test loads the same components from JSON.
 */
#include "level_objects/tools/held_tools.h"

#include "engine/tasks/tasks.h"
#include "framework/testing/tree_test.h"
#include "tests/mechanics/objects/objects_fixture.h"

namespace level_objects_test {
namespace {

using engine::GameObject;
using engine::Vector3;
using level_objects::RotateAfterSelectTool;
using level_objects::RotateAfterSelectToolResetInitialAngle;
using level_objects::ScaleAfterSelectTool;
using level_objects::VisualFlow::StopRotateInitialAngleFromGameObjectData;

// Maps angles above 180 to their negative equivalent: 315 becomes -45, and 359.999 becomes about
// -0.001. Without this a tool resting a hair below zero would fail a comparison with 0.
float Signed(float degrees) { return degrees > 180.f ? degrees - 360.f : degrees; }

// A tool at (0, -3) that a press picks up, turned at first to world z 20; its turning part is the
// tool itself.
class HeldToolsTest : public mechanics_test::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    tool = Pickable("Tool", {0.f, -3.f, 0.f});
    tool->transform()->SetEulerAngles({0.f, 0.f, 20.f});
  }
  // Adds either turning component to the tool and fills it in before Wake(). The 0.25 s turn is
  // short enough for the tests' Step(20) to finish it.
  template <typename T>
  T* Turner(float angle = 60.f) {
    auto* t = tool->AddComponent<T>();
    t->SetLeanSelectable(Sel());
    t->SetTargetTransform(tool->transform());
    t->SetRotateAngle(angle);
    t->SetDuration(0.25f);
    return t;
  }
  engine::SelectableObject* Sel() const { return tool->GetComponent<engine::SelectableObject>(); }
  float Z() const { return Signed(tool->transform()->eulerAngles().z); }
  void PressTool() {
    fingers->Down(0, ScreenOf({0.f, -3.f, 0.f}));
    Step();
  }

  GameObject* tool = nullptr;
};

TEST_F(HeldToolsTest, APressedToolTurnsToItsAngleAndAnyLiftSnapsItToZero) {
  auto* turner = Turner<RotateAfterSelectTool>();
  EXPECT_EQ(turner->rotateAngle, 60.f);
  EXPECT_EQ(turner->duration, 0.25f);
  Wake();
  // A press elsewhere turns nothing.
  fingers->Down(0, ScreenOf({3.f, 3.f, 0.f}));
  Step(20);
  EXPECT_NEAR(Z(), 20.f, 1e-3f);
  fingers->Up(0);
  Step();
  EXPECT_NEAR(Z(), 0.f, 1e-3f) << "a lift far from the tool snaps it";
  // Back to 20 after the snap, so that reaching 60 below can only come from the new press.
  tool->transform()->SetEulerAngles({0.f, 0.f, 20.f});
  PressTool();
  Step(20);
  EXPECT_NEAR(Z(), 60.f, 1e-3f);
  // A second finger that never touched the tool lifts: the tool snaps, still held. (Its press
  // turns the held tool again, so it lifts once that turn is over.)
  fingers->Down(1, ScreenOf({3.f, 3.f, 0.f}));
  Step(20);
  fingers->Up(1);
  Step();
  EXPECT_NEAR(Z(), 0.f, 1e-3f);
  // Still selected, so the snap came from the lift alone and not from a deselection.
  EXPECT_TRUE(Sel()->isSelected());
}

TEST_F(HeldToolsTest, TheResettingToolEasesBackAtDeselectUnlessTheScriptSaysNo) {
  auto* turner = Turner<RotateAfterSelectToolResetInitialAngle>();
  EXPECT_TRUE(turner->isResetAngle);
  EXPECT_FLOAT_EQ(turner->timeResetAngle, 0.1f);
  Wake();
  PressTool();
  Step(20);
  fingers->Up(0);
  Step();
  EXPECT_NEAR(Z(), 60.f, 1e-3f) << "no snap at the lift";
  // The ease-back runs from 60 to 20 over 0.1 s. Three steps fall inside it, hence an angle
  // strictly between the two; five more carry it past the end.
  Sel()->Deselect();
  Step(3);
  const float midway = Z();
  EXPECT_GT(midway, 20.f);
  EXPECT_LT(midway, 60.f);
  Step(5);
  EXPECT_NEAR(Z(), 20.f, 1e-3f) << "back after 0.1 s";

  // Switched off during an ease-back: it stops where it stands.
  PressTool();
  Step(20);
  Sel()->Deselect();
  Step(3);
  // Switching off must also stop an ease already under way. The angle read next is compared again
  // ten steps later, long enough for a surviving tween to have reached 20.
  turner->SetIsResetAngle(false);
  const float stopped = Z();
  Step(10);
  EXPECT_NEAR(Z(), stopped, 1e-3f);
  // Above 20 shows that the ease was still unfinished when it was stopped; otherwise the check
  // before it would prove nothing.
  EXPECT_GT(stopped, 20.f);

  // Off: a release leaves the tool at its held angle.
  fingers->Up(0);
  Step();
  PressTool();
  Step(20);
  Sel()->Deselect();
  Step(10);
  EXPECT_NEAR(Z(), 60.f, 1e-3f);
}

// Three steps are run: one whose data names the tool, one whose object carries no turning
// component, and one with no data at all. All three must complete without waiting and without
// logging a problem, so a script is not held up by a missing target.
TEST_F(HeldToolsTest, TheStepSwitchesTheEaseBackOfTheNamedToolAndCompletesAtOnce) {
  auto* turner = Turner<RotateAfterSelectToolResetInitialAngle>();
  auto* data = Add<scripting::GameObjectData>("Data");
  data->SetGameObject(tool);
  auto* step = Add<StopRotateInitialAngleFromGameObjectData>("Stop");
  step->gameObjectData = data;
  auto* plain = Add<scripting::GameObjectData>("Plain");
  plain->SetGameObject(Node("NoTool"));
  auto* idle = Add<StopRotateInitialAngleFromGameObjectData>("Idle");
  idle->gameObjectData = plain;
  auto* empty = Add<StopRotateInitialAngleFromGameObjectData>("Empty");
  Wake();
  for (StopRotateInitialAngleFromGameObjectData* s : {step, idle, empty}) {
    engine::Task<> run = Run(s);
    EXPECT_TRUE(run.IsCompleted()) << s->name();
    EXPECT_TRUE(s->Completed()) << s->name();
  }
  EXPECT_FALSE(turner->isResetAngle);
  // The step copies its own flag to the tool on each run, so the same step can switch the
  // ease-back on again.
  step->isResetAngle = true;
  engine::Task<> again = Run(step);
  EXPECT_TRUE(turner->isResetAngle);
  EXPECT_EQ(Problems(), 0);
}

TEST_F(HeldToolsTest, TheGrowingToolIsPutBackAtOnceWhenLetGoMidGrowth) {
  // Set before Wake(), because the component must take 1.5, not 1, as the size to go back to.
  tool->transform()->SetLocalScale({1.5f, 1.5f, 1.5f});
  auto* grow = tool->AddComponent<ScaleAfterSelectTool>();
  grow->SetSelectable(Sel());
  grow->SetTransform(tool->transform());
  grow->SetScaleValue(3.f);
  grow->SetDuration(0.5f);
  Wake();
  EXPECT_EQ(grow->initialScale, 1.5f);
  PressTool();
  Step(10);
  const float growing = tool->transform()->localScale().x;
  EXPECT_GT(growing, 1.5f);
  EXPECT_LT(growing, 3.f);
  // No Step() follows before the check: the size has to be restored inside the Deselect() call
  // itself. The 40 steps after it outlast the 0.5 s growth, so a tween left running would show up
  // as a scale of 3.
  Sel()->Deselect();
  EXPECT_EQ(tool->transform()->localScale(), Vector3(1.5f, 1.5f, 1.5f));
  Step(40);
  EXPECT_EQ(tool->transform()->localScale(), Vector3(1.5f, 1.5f, 1.5f)) << "the grow tween is gone";
  // Finger 0 is still down from the first press and has to lift before it can press again.
  fingers->Up(0);
  Step();
  PressTool();
  Step(40);
  EXPECT_EQ(tool->transform()->localScale(), Vector3(3.f, 3.f, 3.f));
}

// A listener behind the tool's own destroys it inside the press: its end-of-frame reaction must
// find nothing to do (and touch no freed memory).
TEST_F(HeldToolsTest, ATurnPendingWhenTheToolGoesDoesNothing) {
  auto* turner = Turner<RotateAfterSelectTool>();
  auto* grow = tool->AddComponent<ScaleAfterSelectTool>();
  grow->SetSelectable(Sel());
  grow->SetTransform(tool->transform());
  grow->SetScaleValue(3.f);
  grow->SetDuration(0.1f);
  Wake();
  // Added after Wake(), when the components have already subscribed, so it is called after them.
  // From here on turner and grow are dangling, and the checks below read only the tool.
  auto token = engine::TouchInput::OnFingerDown.Add([&](engine::Finger*) {
    engine::Object::DestroyImmediate(turner);
    engine::Object::DestroyImmediate(grow);
  });
  PressTool();
  Step(20);
  EXPECT_NEAR(Z(), 20.f, 1e-3f);
  EXPECT_EQ(tool->transform()->localScale(), Vector3(1.f, 1.f, 1.f));
  // The event is static and outlives the test, while the listener refers to local variables, so it
  // must be removed before they go out of scope.
  engine::TouchInput::OnFingerDown.Remove(token);
  EXPECT_EQ(Problems(), 0);
}

class HeldToolsContentTest : public framework::testing::TreeTest {};

TEST_F(HeldToolsContentTest, ToolsAndTheStepLoadFromContent) {
  GameObject* tree = Place(nlohmann::json::parse(R"({"name": "Root", "children": [
      {"name": "Knife", "components": [{"type": "SelectableObject"},
         {"type": "RotateAfterSelectToolResetInitialAngle", "fields": {
            "selectable": {"ref": "Knife", "component": "SelectableObject"},
            "targetTransform": {"ref": "Knife"}, "rotateAngle": -45, "duration": 0.2}},
         {"type": "ScaleAfterSelectTool", "fields": {
            "selectable": {"ref": "Knife", "component": "SelectableObject"},
            "targetTransform": {"ref": "Knife"}, "scaleValue": 1.2, "duration": 0.3}}]},
      {"name": "Data", "components": [{"type": "GameObjectData", "fields": {"_gameObject": {"ref": "Knife"}}}]},
      {"name": "Stop", "components": [{"type": "StopRotateInitialAngleFromGameObjectData", "fields": {
         "gameObjectData": {"ref": "Data", "component": "GameObjectData"}, "isResetAngle": false}}]}]})"));
  ASSERT_NE(tree, nullptr);
  auto* knife = At<RotateAfterSelectToolResetInitialAngle>(tree, "Knife");
  EXPECT_EQ(knife->rotateAngle, -45.f);
  EXPECT_EQ(At<ScaleAfterSelectTool>(tree, "Knife")->scaleValue, 1.2f);
  // The step is run directly. The flag it clears is on by default, so false on the knife shows
  // that the chain from step to data to knife was resolved.
  engine::Task<> run = At<StopRotateInitialAngleFromGameObjectData>(tree, "Stop")->Execute({});
  EXPECT_FALSE(knife->isResetAngle);
}

}  // namespace
}  // namespace level_objects_test
