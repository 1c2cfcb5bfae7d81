/*
 * Drives draggable objects with scripted fingers and checks the follow, the sounds, the sorting
 * order and the flight back on release. The fixture builds the toy, a test adds the component and
 * wires it before Wake, and positions are then sampled after a set number of frames. Further cases
 * cover a step that halts the return, a subclass that replaces the finger handlers, a variant with
 * its own return position, and loading from JSON.
 */
#include "mechanics/objects/draggable_object.h"

#include "framework/testing/tree_test.h"
#include "mechanics/objects/labeled_object.h"
#include "scripting/objects/game_object_data.h"
#include "tests/mechanics/objects/objects_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::DraggableObject;

// A toy at depth 3 that follows the finger; drawn at order 5 when not held.
class DraggableTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    toy = Pickable("Toy", {1.f, 1.f, 3.f});
    look = toy->AddComponent<engine::SpriteRenderer>();
    look->SetSortingOrder(5);
  }
  // A template so that a subclass can be wired the same way; call it before Wake.
  template <typename T = DraggableObject>
  T* Make() {
    T* d = toy->AddComponent<T>();
    d->selectable = toy->GetComponent<engine::SelectableObject>();
    d->go = toy->transform();
    d->spriteRenderer = look;
    d->selectSound = "pick";
    d->dragSound = "drag";
    d->dropSound = "drop";
    return d;
  }
  Vector3 Toy() const { return toy->transform()->position(); }

  GameObject* toy = nullptr;
  engine::SpriteRenderer* look = nullptr;
};

TEST_F(DraggableTest, TrailsTheFingerAtDepthZeroAndFliesHomeOnRelease) {
  Make();
  Wake();
  Press(Toy(), {}, false);
  EXPECT_EQ(look->sortingOrder(), 30);
  EXPECT_EQ(audio.Count("play pick"), 1);
  fingers->Move(0, ScreenOf({3.f, 2.f, 0.f}));
  Step();
  // One frame after the move the toy must still lag. It began about 3.7 units from the target,
  // counting the difference in depth.
  EXPECT_GT(Vector3::Distance(Toy(), {3.f, 2.f, 0.f}), 0.5f);  // smoothed, not jumped
  Step(60);
  EXPECT_NEAR(Toy().x, 3.f, 1e-2f);
  EXPECT_NEAR(Toy().y, 2.f, 1e-2f);
  // The toy rests at depth 3 but is drawn to depth 0 while held, and the release has to restore
  // the 3.
  EXPECT_NEAR(Toy().z, 0.f, 1e-2f);
  EXPECT_GE(audio.Count("play drag"), 60);

  fingers->Up(0);
  Step();
  EXPECT_FALSE(toy->GetComponent<engine::SelectableObject>()->isSelected());
  EXPECT_EQ(look->sortingOrder(), 5);
  EXPECT_EQ(audio.Count("stop drag"), 1);
  // Being last in the list proves that the drag sound was stopped before the drop sound started.
  EXPECT_EQ(audio.calls.back(), "play drop");
  Step(13);  // 0.2 s
  EXPECT_EQ(Toy(), Vector3(1.f, 1.f, 3.f));
}

TEST_F(DraggableTest, AStepStopsTheReturnWhereItIs) {
  Make();
  auto* data = Add<scripting::GameObjectData>("Data");
  data->SetGameObject(toy);
  auto* stop = Add<mechanics::StopReturnStartPosFromGameObjectData>("Stop");
  stop->gameObjectData = data;
  Wake();
  Press(Toy(), {{-2.f, -2.f, 0.f}}, false);
  // Time for the smoothed follow to get well away from the start, so the return has some distance
  // to cover.
  Step(40);
  fingers->Up(0);
  // Five frames after the lift, about 0.08 s into a 0.2 s return, so the toy is caught in flight.
  Step(4);
  const Vector3 caught = Toy();
  engine::Task<> run = Run(stop);
  // Checked before another frame is stepped: the step finishes within the call that starts it.
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  Step(20);
  EXPECT_EQ(Toy(), caught);
}

class CountingObject : public DraggableObject {
 public:
  int updates = 0;
  int ups = 0;
  // Does not call the base handler, which is why the toy stays where it is even though the finger
  // moves.
  void FingerUpdateHandler(engine::Finger*) override { ++updates; }
  void FingerUpHandler(engine::Finger* finger) override {
    ++ups;
    // The base release still runs, so the drop sound is played once.
    DraggableObject::FingerUpHandler(finger);
  }
};

TEST_F(DraggableTest, SubclassHandlersReplaceTheFollow) {
  auto* d = Make<CountingObject>();
  Wake();
  Press(Toy(), {{-2.f, -2.f, 0.f}});
  // The press and the single move give at least two updates.
  EXPECT_GE(d->updates, 2);
  EXPECT_EQ(d->ups, 1);
  EXPECT_EQ(Toy(), Vector3(1.f, 1.f, 3.f));
  EXPECT_EQ(audio.Count("play drop"), 1);
}

TEST_F(DraggableTest, PausedOrDisabledItStaysPut) {
  DraggableObject* d = Make();
  Wake();
  d->Pause();
  Press(Toy(), {{-2.f, -2.f, 0.f}}, false);
  Step(20);
  EXPECT_EQ(Toy(), Vector3(1.f, 1.f, 3.f));
  fingers->Up(0);
  Step();
  d->Resume();
  // Disabled right after resuming, so the next press tests disabling by itself.
  d->SetEnabled(false);
  Press(Toy(), {{-2.f, -2.f, 0.f}}, false);
  Step(20);
  EXPECT_EQ(Toy(), Vector3(1.f, 1.f, 3.f));
  // Covers both presses above: neither the paused nor the disabled one made a sound.
  EXPECT_EQ(audio.calls.size(), 0u);
  fingers->Up(0);
  Step();
  d->SetEnabled(true);
  Press(Toy(), {{-2.f, -2.f, 0.f}}, false);
  Step(20);
  // The control case: the same press does move the toy once the component is enabled.
  EXPECT_NE(Toy(), Vector3(1.f, 1.f, 3.f));
}

TEST_F(DraggableTest, OffsetAndFlip) {
  DraggableObject* d = Make();
  d->SetOffsetTool({0.5f, -0.5f});
  d->FLipScale();
  EXPECT_EQ(toy->transform()->localScale().x, -1.f);
  Wake();
  Press(Toy(), {{0.f, 0.f, 0.f}}, false);
  Step(60);
  // The offset is added to the finger's place: (0, 0) + (0.5, -0.5).
  EXPECT_NEAR(Toy().x, 0.5f, 1e-2f);
  EXPECT_NEAR(Toy().y, -0.5f, 1e-2f);
}

TEST_F(DraggableTest, DynamicPivotSaysPopAndSendsTheObjectBack) {
  auto* pivot = toy->AddComponent<mechanics::DraggableObjectDynamicPivot>();
  pivot->selectable = toy->GetComponent<engine::SelectableObject>();
  pivot->selectSound = "pick";
  pivot->dragSound = "drag";
  pivot->dropSound = "drop";
  pivot->isReturnPosition = true;
  GameObject* spot = Node("Spot");
  spot->transform()->SetPosition({-1.f, -1.f, 0.f});
  // With isReturnPosition set, the release sends the toy to this spot instead of its start at (1,
  // 1, 3).
  pivot->returnPosition = spot->transform();
  Wake();
  Press(Toy(), {{0.f, 0.f, 0.f}});
  EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "pop"));
  EXPECT_EQ(audio.Count("play pick"), 1);
  EXPECT_GE(audio.Count("play drag"), 2);
  EXPECT_EQ(audio.Count("stop drag"), 1);
  EXPECT_EQ(audio.calls.back(), "play drop");
  Step(13);
  EXPECT_EQ(Toy(), Vector3(-1.f, -1.f, 0.f));
}

class ObjectsContentTest : public framework::testing::TreeTest {};

TEST_F(ObjectsContentTest, LabelsAndDraggablesLoadFromContent) {
  // The reference names the very object that holds the component, so it has to resolve within the
  // tree being loaded.
  engine::GameObject* tree = Place(nlohmann::json::parse(R"({"name": "Root", "children": [
      {"name": "Spoon", "components": [{"type": "LabeledObject", "fields": {"label": "spoon"}},
                                       {"type": "SelectableObject"},
                                       {"type": "DraggableObject", "fields": {
                                          "selectable": {"ref": "Spoon", "component": "SelectableObject"},
                                          "smoothTime": 0.3, "dropSound": "clink"}}]}]})"));
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(At<mechanics::LabeledObject>(tree, "Spoon")->label, "spoon");
  auto* d = At<DraggableObject>(tree, "Spoon");
  EXPECT_EQ(d->smoothTime, 0.3f);
  EXPECT_EQ(d->dropSound, "clink");
  EXPECT_NE(d->selectable.get(), nullptr);
}

}  // namespace
}  // namespace mechanics_test
