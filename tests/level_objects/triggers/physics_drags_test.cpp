/*
 * Drives two ways of dragging a bolt with a finger: along one axis, and by setting the velocity of
 * a physics body. The tests attach a drag to the bolt, wake the world, then press, move and lift
 * the finger while frames are stepped. The axis drag returns to its start after the release,
 * whereas the physics drag stays where it was let go. A last test loads both drags from JSON
 * content and checks their fields.
 */
#include "level_objects/triggers/physics_drags.h"

#include <cmath>

#include "framework/testing/tree_test.h"
#include "tests/mechanics/objects/objects_fixture.h"

namespace level_objects_test {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using level_objects::DraggableObjectByPhysics;
using level_objects::DraggableObjectMoveAxis;
using Direction = level_objects::DraggableObjectMoveAxis::EDirection;

// A bolt at the origin that a press picks up.
class PhysicsDragsTest : public mechanics_test::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    bolt = Pickable("Bolt", {0.f, 0.f, 0.f});
  }
  // Attaches a drag of either type to the bolt and fills the fields both share. Call it before
  // Wake(), so that the component wakes with its selectable and transform already set.
  template <typename T>
  T* Make() {
    T* d = bolt->AddComponent<T>();
    d->selectable = bolt->GetComponent<engine::SelectableObject>();
    d->go = bolt->transform();
    d->dragSound = "slide";
    return d;
  }
  // A finger at the world point, as the handlers see it.
  engine::Finger FingerAt(const Vector3& world) const {
    engine::Finger f;
    // Last and current position are equal, so the finger shows no movement and a lock check can
    // depend only on where it is.
    f.screenPosition = f.lastScreenPosition = ScreenOf(world);
    return f;
  }
  Vector3 Bolt() const { return bolt->transform()->position(); }

  GameObject* bolt = nullptr;
};

TEST_F(PhysicsDragsTest, TheLockForbidsTheSideOppositeTheDirection) {
  auto* axis = Make<DraggableObjectMoveAxis>();
  axis->offset = {0.f, 0.f, 0.f};
  Wake();
  const Vector3 right{1.f, 0.f, 0.f}, left{-1.f, 0.f, 0.f}, up{0.f, 1.f, 0.f}, down{0.f, -1.f, 0.f};
  struct Case {
    Direction direction;
    bool right, left, up, down;  // locked with the finger on that side
  };
  const Case cases[] = {
      {Direction::Left, true, false, false, false},
      {Direction::Right, false, true, false, false},
      {Direction::Up, false, false, false, true},
      {Direction::Down, false, false, true, false},
  };
  for (const Case& c : cases) {
    axis->axisMove = c.direction;
    const int d = static_cast<int>(c.direction);
    EXPECT_EQ(axis->CheckLock(FingerAt(right)), c.right) << d;
    EXPECT_EQ(axis->CheckLock(FingerAt(left)), c.left) << d;
    EXPECT_EQ(axis->CheckLock(FingerAt(up)), c.up) << d;
    EXPECT_EQ(axis->CheckLock(FingerAt(down)), c.down) << d;
    EXPECT_TRUE(axis->CheckLockDirection(c.direction));
  }
  // The offset moves the point that is judged: a finger just left with an offset of 2 to the right.
  axis->axisMove = Direction::Right;
  // With the finger at x -1 the judged point is -1 + 2 = 1, on the allowed side, so the Right lock
  // that held above lets go.
  axis->offset = {2.f, 0.f, 0.f};
  EXPECT_FALSE(axis->CheckLock(FingerAt(left)));
  // Content stores the direction as a number, so reordering the enum would change what saved
  // levels mean.
  EXPECT_EQ(static_cast<int>(Direction::Down), 3);
}

TEST_F(PhysicsDragsTest, ARightBoltMovesOnlyRightAndOnlyAlongXThenFliesHome) {
  auto* axis = Make<DraggableObjectMoveAxis>();
  axis->axisMove = Direction::Right;
  Wake();
  Press(Bolt(), {{-2.f, 0.f, 0.f}, {-2.f, 1.f, 0.f}}, false);
  Step(30);
  EXPECT_EQ(Bolt(), Vector3(0.f, 0.f, 0.f)) << "a finger to its left leaves it";
  // Only the press frame, with the finger on the bolt itself, was not locked.
  EXPECT_EQ(audio.Count("play slide"), 1);
  // The target is off the axis on purpose: x must reach 2 while the y of 1.5 is ignored.
  fingers->Move(0, ScreenOf({2.f, 1.5f, 0.f}));
  Step(60);
  EXPECT_NEAR(Bolt().x, 2.f, 1e-2f);
  EXPECT_EQ(Bolt().y, 0.f) << "only along its axis";
  // One sound from the press frame plus at least one for each of the 60 unlocked frames gives 61.
  EXPECT_GE(audio.Count("play slide"), 61);
  fingers->Up(0);
  Step(15);  // the base's return over 0.2 s
  EXPECT_EQ(Bolt(), Vector3(0.f, 0.f, 0.f));
  EXPECT_FALSE(axis->selectable->isSelected());
}

TEST_F(PhysicsDragsTest, ThePhysicsDragHeadsForTheFingerAndStopsDeadAtRelease) {
  // Without gravity the drag is the only source of velocity, so the y check below can expect zero.
  bolt->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0.f);
  auto* pull = Make<DraggableObjectByPhysics>();
  pull->speed = 4.f;
  Wake();
  // The test never assigns rb: the drag finds the body on its own object while waking, which is
  // why the body is added before Wake().
  ASSERT_NE(pull->rb.get(), nullptr);
  Press(Bolt(), {{3.f, 0.f, 0.f}}, false);
  // The finger's point lies at the camera's depth (z -10): the pull is along (3, 0, -10).
  const float expected = 4.f * 3.f / std::sqrt(109.f);
  // The direction is normalised over all three axes, so x gets 3 / 10.44 of the speed 4, about
  // 1.149, and not the full 4.
  EXPECT_NEAR(pull->rb->velocity().x, expected, 1e-3f);
  EXPECT_NEAR(pull->rb->velocity().y, 0.f, 1e-4f);
  Step(10);
  const float moved = Bolt().x;
  EXPECT_GT(moved, 0.f);
  fingers->Up(0);
  Step();
  EXPECT_EQ(pull->rb->velocity(), Vector2(0.f, 0.f));
  EXPECT_FALSE(pull->selectable->isSelected());
  const Vector3 stopped = Bolt();
  Step(30);
  EXPECT_NEAR(Bolt().x, stopped.x, 1e-4f) << "no return to the start";
  EXPECT_NEAR(stopped.x, moved, 0.1f);
}

TEST_F(PhysicsDragsTest, APhysicsDragWithoutABodySaysSoAndStaysPut) {
  auto* pull = Make<DraggableObjectByPhysics>();
  pull->speed = 4.f;
  Wake();
  EXPECT_EQ(Problems(), 1);
  Press(Bolt(), {{3.f, 0.f, 0.f}});
  EXPECT_EQ(Bolt(), Vector3(0.f, 0.f, 0.f));
}

class PhysicsDragsContentTest : public framework::testing::TreeTest {};

TEST_F(PhysicsDragsContentTest, BothDragsLoadFromContent) {
  GameObject* tree = Place(nlohmann::json::parse(R"({"name": "Root", "children": [
      {"name": "Ball", "components": [{"type": "Rigidbody2D"}, {"type": "SelectableObject"},
         {"type": "DraggableObjectByPhysics", "fields": {
            "selectable": {"ref": "Ball", "component": "SelectableObject"}, "go": {"ref": "Ball"}, "speed": 6}}]},
      {"name": "Bolt", "components": [{"type": "SelectableObject"},
         {"type": "DraggableObjectMoveAxis", "fields": {
            "selectable": {"ref": "Bolt", "component": "SelectableObject"}, "go": {"ref": "Bolt"},
            "axisMove": 2, "smoothTime": 0.2}}]}]})"));
  ASSERT_NE(tree, nullptr);
  auto* ball = At<DraggableObjectByPhysics>(tree, "Ball");
  EXPECT_EQ(ball->speed, 6.f);
  // The JSON gives no rb, so this shows the drag picking up the Rigidbody2D beside it.
  EXPECT_EQ(ball->rb.get(), At<engine::Rigidbody2D>(tree, "Ball"));
  EXPECT_EQ(At<DraggableObjectMoveAxis>(tree, "Bolt")->axisMove, Direction::Up);
  EXPECT_EQ(At<DraggableObjectMoveAxis>(tree, "Bolt")->smoothTime, 0.2f);
}

}  // namespace
}  // namespace level_objects_test
