/*
 * Plays scripted finger drags against three physics drag steps and checks gravity, colliders, body
 * types, slot claims, sounds and completion at chosen frames. A test builds a body with its slots
 * or areas, wires a step by hand, calls Wake, starts the run and then alternates finger moves with
 * Step. Expectations therefore depend on frame counts at 60 frames a second, where a 0.25 s tween
 * takes 15 frames. The runs share the fixture's cancellation source, so a test that cancels and
 * then starts another run has to replace it.
 */
#include "mechanics/slots/physics_drags.h"

#include <string>
#include <vector>

#include "engine/tween/tweens.h"
#include "tests/mechanics/slots/slots_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::CheckAllInside;
using mechanics::DragPhysicToMultiTarget;
using mechanics::PhysicDragToArea;
using mechanics::PhysicDragWithSnap;
using mechanics::TargetArea;
using platform::HapticStrength;

// A labelled physics box that floats until the step takes it over (content keeps it on a shelf).
class PhysicsDragTest : public SlotsTest {
 protected:
  // Labelled already supplies the box, the selectable, the drag component and the label, so only
  // the rigid body is added here.
  GameObject* Body(const std::string& name, const Vector3& at, const std::string& label) {
    GameObject* go = Labelled(name, at, label);
    go->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0.f);
    return go;
  }
  // Expects an object from Body, because the selectable, rigid body and collider are looked up on
  // it. The mask holds just the bit of the layer Slot puts its boxes on (1 << 8 = 256). The three
  // sounds differ so that their counts tell a pick-up, a plain drop and a snap apart.
  DragPhysicToMultiTarget* MultiTarget(GameObject* object) {
    auto* step = Add<DragPhysicToMultiTarget>("Sort " + object->name());
    step->targetTransform = object->transform();
    step->selectable = object->GetComponent<engine::SelectableObject>();
    step->dragTargetRb = object->GetComponent<engine::Rigidbody2D>();
    step->col = object->GetComponent<engine::Collider2D>();
    step->snapDuration = 0.25f;
    step->startDragSound = "pick";
    step->endDragSound = "drop";
    step->nameMusic = "snap";
    step->layerMask = kSlotMask;
    return step;
  }
  Vector3 At(GameObject* go) const { return go->transform()->position(); }
};

// The label does not decide what the object claims, only where it may come to rest. Over the pear
// slot it marks the slot as taken and writes its own label there, while dropPos keeps its default;
// over the apple slot dropPos becomes that slot's centre, (3, 2).
TEST_F(PhysicsDragTest, CarriedOverTheRowTheObjectClaimsEverySlotAndSnapsIntoItsOwnAtRelease) {
  TargetArea* pear = Slot("PearSlot", {1.f, 2.f, 0.f}, "pear");
  TargetArea* apple = Slot("AppleSlot", {3.f, 2.f, 0.f}, "apple");
  GameObject* fruit = Body("Apple", {-3.f, -3.f, 0.f}, "apple");
  DragPhysicToMultiTarget* step = MultiTarget(fruit);
  EXPECT_EQ(step->releaseGravity, 1.f);
  Wake();
  engine::Task<> run = Run(step);
  Step();

  // The finger stays down after the last point, so the claims can be read in mid-drag.
  Carry(At(fruit), {{1.f, 2.f, 0.f}}, false);
  EXPECT_EQ(audio.Count("play pick"), 1);
  EXPECT_EQ(step->dragTargetRb->gravityScale(), 0.f);
  EXPECT_FALSE(step->col->enabled());
  EXPECT_FALSE(pear->isEmpty);
  EXPECT_EQ(pear->objectLabel, "apple");
  EXPECT_EQ(pear->containedObject.get(), fruit->transform());
  EXPECT_EQ(step->currentArea.get(), pear);
  EXPECT_EQ(step->dropPos, Vector2());

  // The slots span 0.5 to 1.5 and 2.5 to 3.5 in x, so this jump leaves one and enters the other.
  fingers->Move(0, ScreenOf({3.f, 2.f, 0.f}));
  Step(3);
  EXPECT_TRUE(pear->isEmpty);  // left behind: freed by itself
  EXPECT_EQ(pear->objectLabel, "");
  EXPECT_FALSE(apple->isEmpty);
  EXPECT_EQ(step->currentArea.get(), apple);
  EXPECT_EQ(step->dropPos, Vector2(3.f, 2.f));

  // Let go 0.2 off the centre on both axes but within the slot's half width of 0.5, so the final
  // position of (3, 2) has to come from the snap.
  fingers->Move(0, ScreenOf({3.2f, 1.8f, 0.f}));
  Step(2);
  fingers->Up(0);
  Step();
  EXPECT_TRUE(step->completedTrigger);
  EXPECT_TRUE(step->isSnap);
  EXPECT_FALSE(step->selectable->isSelected());
  EXPECT_EQ(audio.Count("play snap"), 1);
  EXPECT_EQ(audio.Count("play drop"), 0);
  Step(20);  // 0.33 s: the snap is over, the body gone, the collider kept
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(step->Completed());
  EXPECT_FALSE(step->isSnap);
  EXPECT_EQ(fruit->GetComponent<engine::Rigidbody2D>(), nullptr);
  EXPECT_NE(fruit->GetComponent<engine::Collider2D>(), nullptr);
  EXPECT_NEAR(At(fruit).x, 3.f, 1e-4f);
  EXPECT_NEAR(At(fruit).y, 2.f, 1e-4f);
  EXPECT_FALSE(apple->isEmpty);
  EXPECT_EQ(apple->containedObject.get(), fruit->transform());
  // The run is over and its selectable switched off.
  EXPECT_FALSE(step->selectable->enabled());
  EXPECT_EQ(Problems(), 0);
}

// One way of letting go that must not end in a snap. Carry holds the finger for two frames at each
// point of the path and lifts it at the last, so the last point is where the release happens.
struct ReleaseCase {
  const char* name;
  Vector3 matchingSlot;
  std::vector<Vector3> path;
  bool takenSlot;  // an occupied slot of another object at (-3, 2)
};

// Passing over the right slot is not enough: the second row enters it at (3, 2) but lets go at (3,
// 4), above its top edge at 2.5. The third row ends at x = -3.2, inside the taken slot's span of
// -3.5 to -2.5. In the last row the label matches and the finger is over the slot, and a fall is
// still expected.
TEST_F(PhysicsDragTest, ReleasesThatDoNotSnapLetTheObjectFallWithReleaseGravity) {
  const std::vector<ReleaseCase> cases = {
      {"over an empty slot of another group", {3.f, 2.f, 0.f}, {{1.f, 2.f, 0.f}}, false},
      {"from its slot into empty space", {3.f, 2.f, 0.f}, {{3.f, 2.f, 0.f}, {3.f, 4.f, 0.f}}, false},
      {"from its slot onto a taken one", {-2.f, 2.f, 0.f}, {{-2.f, 2.f, 0.f}, {-3.2f, 2.f, 0.f}}, true},
      {"its slot at the world origin", {0.f, 0.f, 0.f}, {{0.f, 0.f, 0.f}}, false},
  };
  int n = 0;
  for (const ReleaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = std::to_string(n++);
    // What the round creates is collected here and destroyed at its end, since leftover slots
    // would stand in the same places as the next round's.
    std::vector<GameObject*> made;
    made.push_back(Slot("Match" + id, c.matchingSlot, "apple")->gameObject());
    made.push_back(Slot("Other" + id, {1.f, 2.f, 0.f}, "pear")->gameObject());
    TargetArea* taken = Slot("Taken" + id, {-3.f, 2.f, 0.f}, "pear", !c.takenSlot);
    made.push_back(taken->gameObject());
    GameObject* fruit = Body("Apple" + id, {-3.f, -3.f, 0.f}, "apple");
    made.push_back(fruit);
    DragPhysicToMultiTarget* step = MultiTarget(fruit);
    // Differs from the default of 1, so the gravity read after the release shows that this field
    // is used.
    step->releaseGravity = 2.f;
    made.push_back(step->gameObject());
    // The audio record runs on through the rounds, so a round compares with the count at its
    // start.
    const int drops = audio.Count("play drop");
    Wake();
    engine::Task<> run = Run(step);
    Step();
    Carry(At(fruit), c.path);
    EXPECT_FALSE(step->completedTrigger);
    EXPECT_FALSE(step->isSnap);
    EXPECT_EQ(audio.Count("play drop"), drops + 1);
    EXPECT_EQ(step->dragTargetRb->gravityScale(), 2.f);
    EXPECT_FALSE(step->dragTargetRb->isKinematic());
    EXPECT_TRUE(step->col->enabled());
    if (c.takenSlot) {
      EXPECT_EQ(taken->objectLabel, "");  // never written by this step
    }
    // Read after the release frame; the next 20 frames, a third of a second, must take the object
    // down by more than 0.2.
    const float y = At(fruit).y;
    Step(20);
    EXPECT_LT(At(fruit).y, y - 0.2f);  // falling
    EXPECT_FALSE(run.IsCompleted());
    // A release without a snap leaves the run waiting, so the token has to end it. The source is
    // then replaced, because a cancelled one would also cancel the next round's run.
    cancel.Cancel();
    Step();
    EXPECT_TRUE(run.IsCanceled());
    cancel = engine::CancellationTokenSource();
    for (GameObject* go : made) engine::Object::Destroy(go);
    Step();
  }
  EXPECT_EQ(Problems(), 0);
}

TEST_F(PhysicsDragTest, ACancelledRunLeavesTheHeldObjectFloatingAndItsSelectableOff) {
  GameObject* fruit = Body("Apple", {-3.f, -3.f, 0.f}, "apple");
  DragPhysicToMultiTarget* step = MultiTarget(fruit);
  // Body made the object weightless; with a gravity of 1 here, the 0 read at the end must have
  // been set by the step.
  step->dragTargetRb->SetGravityScale(1.f);
  Wake();
  engine::Task<> run = Run(step);
  Step();
  Carry(At(fruit), {{-2.f, -2.f, 0.f}}, false);
  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_FALSE(step->Completed());
  EXPECT_FALSE(step->selectable->enabled());
  EXPECT_EQ(step->dragTargetRb->gravityScale(), 0.f);
  EXPECT_FALSE(step->col->enabled());
  // Unhooked: the lift changes nothing.
  fingers->Up(0);
  Step();
  EXPECT_EQ(audio.Count("play drop"), 0);
  EXPECT_FALSE(step->col->enabled());
}

TEST_F(PhysicsDragTest, PhysicDragToAreaFloatsWhileHeldFallsAfterAndTracksInside) {
  scripting::BoxArea* left = Area("Left", {-3.f, 0.f, 0.f}, {2.f, 2.f});
  scripting::BoxArea* right = Area("Right", {3.f, 0.f, 0.f}, {2.f, 2.f});
  GameObject* ball = Body("Ball", {0.f, -3.f, 0.f}, "ball");
  auto* step = Add<PhysicDragToArea>("Ball step");
  step->targetTransform = ball->transform();
  step->selectable = ball->GetComponent<engine::SelectableObject>();
  step->rigBody = ball->GetComponent<engine::Rigidbody2D>();
  step->col = ball->GetComponent<engine::Collider2D>();
  step->targetAreas = {left, right};
  // A start value that is neither 0 nor 1 shows that the release sets 1 and does not restore what
  // was there before.
  step->rigBody->SetGravityScale(0.3f);
  step->rigBody->SetIsKinematic(true);
  Wake();
  engine::Task<> run = Run(step);
  Step();

  // The right area spans 2 to 4 in x and -1 to 1 in y: the first point lies outside both areas,
  // the second in the middle of the right one.
  Carry(At(ball), {{1.f, -1.f, 0.f}, {3.f, 0.f, 0.f}}, false);
  EXPECT_EQ(step->rigBody->gravityScale(), 0.f);
  EXPECT_FALSE(step->col->enabled());
  EXPECT_TRUE(step->inside);
  fingers->Up(0);
  Step();
  EXPECT_EQ(step->rigBody->gravityScale(), 1.f);
  EXPECT_TRUE(step->col->enabled());
  EXPECT_TRUE(step->rigBody->isKinematic());  // left as it was
  EXPECT_TRUE(step->inside);

  // Moved out with no finger on the screen: seen at the next touch only.
  ball->transform()->SetPosition({0.f, 4.f, 0.f});
  Step(3);
  EXPECT_TRUE(step->inside);
  // This touch hits neither the ball nor an area. It is enough to have the flag worked out again
  // from where the ball is now.
  Tap({5.f, 5.f, 0.f});
  EXPECT_FALSE(step->inside);
  EXPECT_FALSE(run.IsCompleted());  // never by itself

  // The condition over its steps.
  auto* other = Add<PhysicDragToArea>("Other step");
  auto* all = Add<CheckAllInside>("All inside");
  EXPECT_TRUE(all->Check());  // empty
  // The second step never runs, so its flag stays false until it is set by hand below: the
  // condition goes by the flags alone.
  all->dragObjects = {step, other};
  step->inside = true;
  EXPECT_FALSE(all->Check());
  other->inside = true;
  EXPECT_TRUE(all->Check());
  step->inside = false;
  EXPECT_FALSE(all->Check());

  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_FALSE(step->selectable->enabled());
  EXPECT_EQ(Problems(), 0);
}

// The body type tells the phases apart: Static from waking on, Dynamic in the hand, Static again
// after the release. The completed flag is already set in the release frame, before the glide has
// brought the box home.
TEST_F(PhysicsDragTest, PhysicDragWithSnapIsStaticExceptWhileHeldAndGlidesIntoItsArea) {
  scripting::BoxArea* area = Area("Home", {3.f, 2.f, 0.f}, {2.f, 2.f});
  GameObject* box = Body("Box", {-3.f, -3.f, 0.f}, "box");
  auto* step = Add<PhysicDragWithSnap>("Box step");
  step->targetTransform = box->transform();
  step->selectable = box->GetComponent<engine::SelectableObject>();
  step->dragTargetRb = box->GetComponent<engine::Rigidbody2D>();
  step->dragTargetCol = box->GetComponent<engine::Collider2D>();
  step->targetArea = area;
  step->tweenDuration = 0.25f;
  step->dragTargetRb->SetGravityScale(1.f);
  Wake();
  Step();
  EXPECT_EQ(step->dragTargetRb->bodyType(), engine::RigidbodyType2D::Static);
  EXPECT_EQ(step->dragTargetRb->gravityScale(), 0.f);
  engine::Task<> run = Run(step);
  Step();

  // The area spans 2 to 4 in x and 1 to 3 in y, so the origin is outside it, while (2.5, 1.5)
  // further down is inside but off its centre.
  Carry(At(box), {{0.f, 0.f, 0.f}}, false);
  EXPECT_EQ(step->dragTargetRb->bodyType(), engine::RigidbodyType2D::Dynamic);
  fingers->Up(0);
  Step();
  EXPECT_EQ(step->dragTargetRb->bodyType(), engine::RigidbodyType2D::Static);
  EXPECT_FALSE(step->completed);
  Step(20);
  EXPECT_NEAR(At(box).x, 0.f, 1e-3f);  // frozen where it was let go
  EXPECT_NEAR(At(box).y, 0.f, 1e-3f);

  Carry(At(box), {{2.5f, 1.5f, 0.f}}, false);
  EXPECT_EQ(step->dragTargetRb->bodyType(), engine::RigidbodyType2D::Dynamic);
  fingers->Up(0);
  Step();
  EXPECT_TRUE(step->completed);
  EXPECT_FALSE(step->dragTargetCol->enabled());
  // The glide takes 15 frames: the release frame and these 8 fall short of that, and the next 12
  // go past it. The pulse therefore belongs to the end of the glide, not to the release.
  Step(8);
  EXPECT_EQ(Haptics(HapticStrength::Medium), 0);
  Step(12);
  EXPECT_EQ(Haptics(HapticStrength::Medium), 1);
  EXPECT_NEAR(At(box).x, 3.f, 1e-4f);
  EXPECT_NEAR(At(box).y, 2.f, 1e-4f);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(Problems(), 0);
}

}  // namespace
}  // namespace mechanics_test
