/*
 * Checks two drag steps that treat the finger differently: one pushes an object at a fixed speed
 * while the finger moves in a listed direction, the other stretches an object by the finger's
 * distance and resets it on release. Both act once a finger has selected their object by going
 * down on its collider, so the tests press there first and then move frame by frame. The last test
 * builds both steps from content and checks how their fields are read.
 */
#include "mechanics/direction/direction_drags.h"

#include <string>
#include <vector>

#include "engine/runtime/time.h"
#include "framework/testing/tree_test.h"
#include "tests/mechanics/tap/tap_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::DragDirection;
using mechanics::DragToStretch;
using mechanics::MultipleDirectionDrag;

TEST(DragDirectionTest, TheLargerSpanDecidesAndATieIsVertical) {
  struct Case {
    Vector3 to;
    DragDirection direction;
  };
  // A horizontal direction needs the span in x to be strictly larger; otherwise the sign of y
  // decides, with zero counting as up. So (10, -10) is Down, and no movement at all is Up.
  const std::vector<Case> cases = {
      {{10.f, 3.f, 0.f}, DragDirection::Right},  {{-10.f, 3.f, 0.f}, DragDirection::Left},
      {{3.f, 10.f, 0.f}, DragDirection::Up},     {{3.f, -10.f, 0.f}, DragDirection::Down},
      {{10.f, 10.f, 0.f}, DragDirection::Up},    {{-10.f, -10.f, 0.f}, DragDirection::Down},
      {{10.f, -10.f, 0.f}, DragDirection::Down}, {{0.f, 0.f, 0.f}, DragDirection::Up},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.to.x << ", " << c.to.y);
    EXPECT_EQ(MultipleDirectionDrag::GetDragDirection({0.f, 0.f, 0.f}, c.to), c.direction);
  }
  // Content writes directions as these numbers, as the [3, 0] for Right then Up in the last test,
  // so renumbering the enum would change what existing content means.
  EXPECT_EQ(static_cast<int>(DragDirection::Left), 2);
  EXPECT_EQ(static_cast<int>(DragDirection::Right), 3);
}

// A crate at the origin that a finger selects by going down on it; it must reach (1, 0).
class MultiDirectionTest : public TapTest {
 protected:
  void SetUp() override {
    TapTest::SetUp();
    GameObject* crate = Node("Crate");
    crate->AddComponent<engine::BoxCollider2D>()->SetSize({1.f, 1.f});
    GameObject* mark = Node("Mark");
    mark->transform()->SetPosition({1.f, 0.f, 0.f});
    step = Add<MultipleDirectionDrag>("Push");
    step->selectable = crate->AddComponent<engine::SelectableObject>();
    step->moveObject = crate->transform();
    step->target = mark->transform();
    step->dragDirections = {DragDirection::Right};
    step->dragSound = "scrape";
    Wake();
    at = ScreenOf({0.f, 0.f, 0.f});
  }
  float X() const { return step->moveObject->position().x; }
  // Offsets are in screen units and add up in `at`, so each call starts from where the finger last
  // was.
  void MoveBy(float dx, float dy = 0.f) {
    at += Vector2(dx, dy);
    fingers->Move(0, at);
    Step();
  }
  // The current frame's time stands for the earlier frames too, so the sums below hold while
  // frames have equal length.
  float PerUpdate() const { return step->speed * engine::Time::deltaTime(); }

  MultipleDirectionDrag* step = nullptr;
  Vector2 at;
};

TEST_F(MultiDirectionTest, OnlyCountedUpdatesAdvanceBySpeedTimesTheFrameTime) {
  engine::Task<> run = Run(step);
  fingers->Down(0, at);
  Step();
  ASSERT_TRUE(step->selectable->isSelected());
  MoveBy(5.f);
  MoveBy(200.f);  // the finger's speed does not matter
  EXPECT_NEAR(X(), 2.f * PerUpdate(), 1e-6f);
  Step(3);  // held still
  EXPECT_NEAR(X(), 2.f * PerUpdate(), 1e-6f);
  EXPECT_EQ(audio.Count("play scrape"), 2);
  // Left, not counted; then back right but still left of where the left move began.
  MoveBy(-40.f);
  // Counting from the press, the right moves ended at 205 and the left one at 165. This one stops
  // at 195, short of 205; the next reaches 215 and counts.
  MoveBy(30.f);
  EXPECT_NEAR(X(), 2.f * PerUpdate(), 1e-6f);
  MoveBy(20.f);  // now right of it
  EXPECT_NEAR(X(), 3.f * PerUpdate(), 1e-6f);
  EXPECT_EQ(step->moveObject->position().y, 0.f);
  fingers->Up(0);
  Step();
  EXPECT_FALSE(step->selectable->isSelected());
  EXPECT_EQ(audio.calls.back(), "stop scrape");
  EXPECT_FALSE(run.IsCompleted());
}

TEST_F(MultiDirectionTest, CompletesAtTheFirstUpdateWithinReachOfTheTarget) {
  engine::Task<> run = Run(step);
  // A gap of 0.05 is within reach of the target, but without a finger nothing tests it.
  step->moveObject->SetPosition({0.95f, 0.f, 0.f});  // brought there by something else
  Step(2);
  EXPECT_FALSE(run.IsCompleted());
  // Pressed at the crate's new place: its box now spans 0.45 to 1.45 in x, so a press at the
  // origin would miss it.
  fingers->Down(0, ScreenOf({0.95f, 0.f, 0.f}));
  Step();
  Step();  // a still update reaches the test
  EXPECT_TRUE(step->completed);
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(step->Completed());
}

TEST_F(MultiDirectionTest, CancellationLeavesTheStepWithItsHandlersGone) {
  engine::Task<> run = Run(step);
  Step();
  cancel.Cancel();
  Step();
  ASSERT_TRUE(run.IsCompleted());
  EXPECT_FALSE(run.IsCompletedSuccessfully());
  EXPECT_FALSE(step->Completed());
  // If the step were still listening, this drag to the right would move the crate.
  fingers->Down(0, at);
  Step();
  MoveBy(10.f);
  EXPECT_EQ(X(), 0.f);
}

// A spring whose foot stands at (0, -2); the finger selects it just left of and below the foot (so
// that its first update stretches nothing) and pulls.
class StretchTest : public TapTest {
 protected:
  // Waking is left to the tests, because one of them sets completeScaleY first. The scale of 2, 3,
  // 2 differs on each axis from the 1, 1, 1 that a release leaves.
  void SetUp() override {
    TapTest::SetUp();
    GameObject* spring = Node("Spring");
    spring->transform()->SetPosition({0.f, -2.f, 0.f});
    spring->transform()->SetLocalScale({2.f, 3.f, 2.f});
    spring->AddComponent<engine::BoxCollider2D>()->SetSize({1.f, 1.f});
    step = Add<DragToStretch>("Stretch");
    step->selectable = spring->AddComponent<engine::SelectableObject>();
    step->stretchObject = spring->transform();
  }
  Vector3 Scale() const { return step->stretchObject->localScale(); }
  static constexpr Vector3 kGrab{-0.1f, -2.1f, 0.f};
  DragToStretch* step = nullptr;
};

TEST_F(StretchTest, StretchesByTheDistanceUpAndRightAndSpringsBackOnRelease) {
  struct Case {
    const char* name;
    Vector3 to;
    float scaleY;  // 0: unchanged
  };
  // Distances run from startPos at (0, -2), not from the grab. (0.6, -1.2) is 0.6 right and 0.8
  // up, a distance of 1, so 1 / 10 + 1 = 1.1; (0.02, 0) is about 2 away and gives 1.2.
  const std::vector<Case> cases = {
      {"up and right: d / 10 + 1", {0.6f, -1.2f, 0.f}, 1.1f},
      {"(nearly) straight up", {0.02f, 0.f, 0.f}, 1.2f},
      {"left of the start", {-0.5f, 0.f, 0.f}, 0.f},
      {"just below the start", {0.5f, -2.01f, 0.f}, 0.f},
      {"below the start", {0.5f, -2.5f, 0.f}, 0.f},
  };
  Wake();
  EXPECT_EQ(step->startPos, Vector2(0.f, -2.f));
  engine::Task<> run = Run(step);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous release left 1, 1, 1, so the scale is put back to tell an untouched spring from
    // a reset one.
    step->stretchObject->SetLocalScale({2.f, 3.f, 2.f});
    fingers->Down(0, ScreenOf(kGrab));
    Step();
    fingers->Move(0, ScreenOf(c.to));
    Step();
    const Vector3 s = Scale();
    EXPECT_EQ(s.x, 2.f);
    if (c.scaleY == 0.f) {
      EXPECT_EQ(s, Vector3(2.f, 3.f, 2.f));
    } else {
      EXPECT_NEAR(s.y, c.scaleY, 1e-4f);
      // A stretch sets z to 1 and leaves x alone.
      EXPECT_EQ(s.z, 1.f);
    }
    fingers->Up(0);
    Step();
    EXPECT_EQ(Scale(), Vector3(1.f, 1.f, 1.f));
    EXPECT_FALSE(step->selectable->isSelected());
  }
  EXPECT_FALSE(run.IsCompleted());  // no completion rule: it runs until cancelled
  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCompleted());
  EXPECT_FALSE(step->Completed());
}

TEST_F(StretchTest, WithACompletionScaleAReleaseAfterReachingItCompletes) {
  step->completeScaleY = 1.15f;
  Wake();
  engine::Task<> run = Run(step);
  auto pull = [&](const Vector3& to) {
    fingers->Down(0, ScreenOf(kGrab));
    Step();
    fingers->Move(0, ScreenOf(to));
    Step();
    // By the release the finger is close to the foot again, so completing depends on the step
    // remembering that the scale was reached.
    fingers->Move(0, ScreenOf({0.f, -1.9f, 0.f}));  // back down before the release
    Step();
    fingers->Up(0);
    Step(2);
  };
  pull({0.02f, -1.f, 0.f});  // 1.1: short of it
  EXPECT_FALSE(run.IsCompleted());
  pull({0.02f, -0.4f, 0.f});  // 1.16, then eased off: the reach counts
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(Scale(), Vector3(1.f, 1.f, 1.f));
}

class DirectionContentTest : public framework::testing::TreeTest {};

TEST_F(DirectionContentTest, StepsReadTheirFieldsFromContent) {
  // A bare ref fills a transform field with the object's transform, while a ref with a component
  // picks that component on the object. The speed is left out, so the check below can show that a
  // missing field keeps its default.
  GameObject* level = Place(R"({"name": "Level", "children": [
      {"name": "Crate", "components": [{"type": "SelectableObject"}]},
      {"name": "Push", "components": [{"type": "MultipleDirectionDrag", "fields": {
         "selectable": {"ref": "Crate", "component": "SelectableObject"}, "moveObject": {"ref": "Crate"},
         "target": {"ref": "Crate"}, "dragDirections": [3, 0], "dragSound": "scrape"}}]},
      {"name": "Stretch", "components": [{"type": "DragToStretch", "fields": {
         "selectable": {"ref": "Crate", "component": "SelectableObject"}, "stretchObject": {"ref": "Crate"},
         "completeScaleY": 1.5}}]}]})"_json);
  ASSERT_NE(level, nullptr);
  auto* push = At<MultipleDirectionDrag>(level, "Push");
  ASSERT_NE(push, nullptr);
  EXPECT_EQ(push->dragDirections, (std::vector<DragDirection>{DragDirection::Right, DragDirection::Up}));
  EXPECT_EQ(push->speed, 0.2f);  // the default stays
  EXPECT_EQ(push->moveObject.get(), Find(level, "Crate")->transform());
  auto* stretch = At<DragToStretch>(level, "Stretch");
  ASSERT_NE(stretch, nullptr);
  EXPECT_EQ(stretch->completeScaleY, 1.5f);
  EXPECT_EQ(stretch->selectable.get(), At<engine::SelectableObject>(level, "Crate"));
}

}  // namespace
}  // namespace mechanics_test
