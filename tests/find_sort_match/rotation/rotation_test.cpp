/*
 * Checks the parts that turn objects by touch and the conditions that judge the result. Steps are
 * started as tasks after Wake() and fed with taps or drags; they end through their trigger, a
 * cancel or, for the object swap, the first accepted tap. The piece that straightens when picked
 * up works without a task, and conditions are simply asked through Check(). Several of these read
 * the quaternion's z, the sine of half the angle for a turn about z, so expected values and limits
 * are often given in that measure rather than in degrees.
 */
#include <cmath>
#include <vector>

#include "engine/input/selectable_object.h"
#include "engine/math/quaternion.h"
#include "engine/physics/physics2d.h"
#include "find_sort_match/rotation/rotation_conditions.h"
#include "find_sort_match/rotation/rotation_steps.h"
#include "tests/find_sort_match/premium/premium_visuals_fixture.h"

namespace find_sort_match_test {
namespace {

using engine::Quaternion;
using engine::Transform;
using find_sort_match::IsAllCorrectRotation;
using find_sort_match::IsAllCorrectRotationDrag;
using find_sort_match::IsCorrectRotationUpsideDown;
using find_sort_match::IsRotateToCorrectAngle;
using find_sort_match::RotateAfterSelect;
using find_sort_match::RotateDetect;
using find_sort_match::TapToRotate;
using find_sort_match::TapToTransform;
using platform::HapticStrength;

class RotationTest : public PremiumTest {
 protected:
  Transform* Piece(const std::string& name, float eulerZ = 0.f) {
    GameObject* go = Node(name);
    go->transform()->SetEulerAngles({0.f, 0.f, eulerZ});
    return go->transform();
  }

  // Builds a step that is ready to run, with its 2 x 2 tap area centred on the origin, where
  // Tap({}) lands. The area is separate from the turned piece, so it stays put while the piece
  // turns.
  TapToRotate* Rotator(Transform* piece) {
    auto* step = Add<TapToRotate>("Rotate");
    step->tapArea = Area("Pad", {}, {2.f, 2.f});
    step->rotateObject = piece;
    step->tweenDuration = 0.25f;
    step->rotateSound = "turn";
    return step;
  }

  // Gives up after 60 frames, well beyond the 0.25 s of a turn. ASSERT_TRUE needs a function
  // returning void, and on failure it leaves only this helper, so the calling test goes on.
  void WaitTurn(TapToRotate* step) {
    ASSERT_TRUE(StepUntil([&] { return !step->isRotate; }, 60));
  }
};

TEST_F(RotationTest, QuarterTurnsLandOnTheExactQuaternionsOfTheirTargets) {
  Transform* lid = Piece("Lid");
  TapToRotate* step = Rotator(lid);
  auto* upright = Add<IsAllCorrectRotation>("Upright");
  upright->rotateObjects = {lid};
  auto* either = Add<IsCorrectRotationUpsideDown>("Either");
  either->rotateObjects = {lid};
  Wake();
  Task<> run = Run(step);

  struct Turn {
    float z;       // quaternion z after the turn
    float eulerZ;  // world Euler z read back
    bool upright, upsideDownOrUpright;
  };
  // A quarter turn has z = sin(45°) = 0.7071. The sign matters: each tap turns by -90°, yet the
  // targets read -0.7071, 1, 0.7071 and 0, so landing on the negated quaternion would fail
  // although it looks the same on screen.
  const float s = std::sqrt(0.5f);
  const Turn turns[] = {
      {-s, 270.f, false, false}, {1.f, 180.f, false, true}, {s, 90.f, false, false}, {0.f, 0.f, true, true}};
  int n = 0;
  for (const Turn& t : turns) {
    SCOPED_TRACE(++n);
    Tap({});
    WaitTurn(step);
    EXPECT_NEAR(lid->rotation().z, t.z, 1e-6f);
    EXPECT_NEAR(lid->eulerAngles().z, t.eulerZ, 1e-3f);
    // Upright accepts only an exact 0, so the turn has to end on its target itself; a rounding
    // remainder from the tween would fail the last row.
    EXPECT_EQ(upright->Check(), t.upright);
    EXPECT_EQ(either->Check(), t.upsideDownOrUpright);
    EXPECT_EQ(Haptics(HapticStrength::Medium), n);
  }
  EXPECT_EQ(audio.Count("play turn"), 4);
  EXPECT_FALSE(run.IsCompleted());  // nothing completes it
  cancel.Cancel();
  Step();
  EXPECT_TRUE(run.IsCompleted());
  EXPECT_EQ(Problems(), 0);
}

TEST_F(RotationTest, TapsDuringATurnOutsideTheAreaOrOverTheInterfaceAreDropped) {
  Transform* lid = Piece("Lid");
  TapToRotate* step = Rotator(lid);
  Wake();
  Task<> run = Run(step);

  Tap({});
  Tap({});  // the first turn (0.25 s) is still under way
  WaitTurn(step);
  // One turn for two taps: had the second been queued instead of dropped, the lid would go on to
  // 180.
  EXPECT_NEAR(lid->eulerAngles().z, 270.f, 1e-3f);
  Tap({3.f, 3.f, 0.f});
  Tap({}, /*overInterface=*/true);
  // Twenty frames are longer than a whole turn, so one wrongly started by either tap would show in
  // the angle.
  Step(20);
  EXPECT_NEAR(lid->eulerAngles().z, 270.f, 1e-3f);
  // Three taps in all, each after the last turn, leave it at 90.
  for (int i = 0; i < 2; ++i) {
    // From 270 these two turns lead to 180 and then 90.
    Tap({});
    WaitTurn(step);
  }
  EXPECT_NEAR(lid->eulerAngles().z, 90.f, 1e-3f);
  EXPECT_EQ(Haptics(HapticStrength::Medium), 3);
}

TEST_F(RotationTest, TheTriggerEndsARunAndEveryRunClearsItsCompletion) {
  TapToRotate* step = Rotator(Piece("Lid"));
  step->completedTrigger = true;
  step->complete = true;
  Wake();
  Task<> run = Run(step);
  // Cleared as soon as the run starts, before any frame is stepped. The trigger set above is kept,
  // and it ends the run.
  EXPECT_FALSE(step->complete);
  Step(2);
  EXPECT_TRUE(run.IsCompleted());
}

TEST_F(RotationTest, ATwistTurnsWithTheFingerOnTheGripOnly) {
  Transform* dial = Piece("Dial");
  auto* grip = dial->gameObject()->AddComponent<engine::BoxCollider2D>();
  grip->SetSize({2.f, 2.f});
  auto* step = Add<RotateDetect>("Twist");
  step->col = grip;
  step->rotateObject = dial;
  // The band is measured in quaternion z, not in degrees: 0.1 corresponds to about 11.5° either
  // side of upright.
  step->startAngle = -0.1f;
  step->endAngle = 0.1f;
  Wake();
  Task<> run = Run(step);

  // Grabbed right of the centre (angle 0, the object's own angle 0): the offset is 0.
  fingers->Down(0, ScreenOf({0.8f, 0.f, 0.f}));
  Step();
  EXPECT_NEAR(step->angleOffset, 0.f, 1e-3f);
  // Still on the grip, which reaches 1 unit from the centre. The finger's angle seen from the
  // centre goes from 0 to 90°, and with an offset of 0 the dial takes that angle.
  fingers->Move(0, ScreenOf({0.f, 0.8f, 0.f}));
  Step();
  EXPECT_NEAR(dial->eulerAngles().z, 90.f, 1e-2f);
  // Off the collider it stays.
  fingers->Move(0, ScreenOf({-3.f, 0.f, 0.f}));
  Step();
  EXPECT_NEAR(dial->eulerAngles().z, 90.f, 1e-2f);
  fingers->Up(0);
  Step();
  EXPECT_NEAR(dial->eulerAngles().z, 90.f, 1e-2f);  // outside the band: no snap

  // Released inside the band it snaps upright; just outside it does not.
  struct Release {
    float degrees;
    bool snaps;
  };
  // For 10° z is sin(5°) = 0.087, inside the band; for 12° it is sin(6°) = 0.105, just outside.
  for (const Release& r : {Release{10.f, true}, Release{-10.f, true}, Release{12.f, false}}) {
    SCOPED_TRACE(r.degrees);
    dial->SetLocalEulerAngles({0.f, 0.f, r.degrees});
    // Pressed away from the grip so that the finger turns nothing: the release alone decides about
    // the snap.
    fingers->Down(0, ScreenOf({3.f, 3.f, 0.f}));
    Step();
    fingers->Up(0);
    Step();
    // Compared exactly, because a snap sets the rotation to upright instead of easing towards it.
    EXPECT_EQ(dial->localRotation().z == 0.f, r.snaps);
  }
  EXPECT_FALSE(run.IsCompleted());
  step->SetCompleteTrigger(true);
  Step(2);
  EXPECT_TRUE(run.IsCompleted());
  EXPECT_TRUE(step->CompleteTrigger());  // never cleared: a later run ends at once
  EXPECT_EQ(Problems(), 0);
}

TEST_F(RotationTest, APickedUpPieceStraightensAndTurnsBackUnlessDroppedInPlace) {
  struct Case {
    const char* what;
    bool multi;
    bool slotUnder;  // a slot collider (multi) or the target area (single) under the piece
    float endZ;
  };
  const Case cases[] = {{"area holds it", false, true, 0.f},
                        {"area elsewhere", false, false, 30.f},
                        {"slot under it", true, true, 0.f},
                        {"no slot", true, false, 30.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpriteRenderer* piece = BoxSprite(std::string("Piece ") + c.what, {}, {1.f, 1.f});
    auto* selectable = piece->gameObject()->AddComponent<engine::SelectableObject>();
    // Tilted before the component is added, since startRotation is taken from this angle and is
    // where a piece dropped out of place returns to.
    piece->transform()->SetEulerAngles({0.f, 0.f, 30.f});
    GameObject* slot = Node(std::string("Slot ") + c.what);
    // Layer 8 matches the mask 1 << 8 below, which is how the multi-target case finds the slot.
    slot->SetLayer(8);
    slot->transform()->SetPosition(c.slotUnder ? Vector3{} : Vector3{4.f, 4.f, 0.f});
    auto* box = slot->AddComponent<engine::BoxCollider2D>();
    box->SetSize({1.f, 1.f});
    box->SetIsTrigger(true);
    auto* rotate = piece->gameObject()->AddComponent<RotateAfterSelect>();
    rotate->isMultiTarget = c.multi;
    rotate->layerMask = engine::LayerMask(1 << 8);
    rotate->targetArea =
        Area(std::string("Area ") + c.what, c.slotUnder ? Vector3{} : Vector3{-4.f, 4.f, 0.f}, {2.f, 2.f});
    Wake();
    EXPECT_NEAR(rotate->startRotation.z, 30.f, 1e-3f);

    fingers->Down(0, ScreenOf({}));
    // Upright must be reached while the finger is still down; where the piece is dropped matters
    // only after the release.
    Step(FramesFor(0.2f) + 1);
    EXPECT_TRUE(selectable->isSelected());
    EXPECT_NEAR(piece->transform()->eulerAngles().z, 0.f, 1e-3f);
    fingers->Up(0);
    Step(FramesFor(0.2f));
    EXPECT_FALSE(rotate->isRotating);
    const float z = piece->transform()->eulerAngles().z;
    // Maps the angle into the range around 0, so that a value just under a full circle still
    // counts as 0: 359.9999 becomes 179.9999 - 180 = -0.0001, while 30 stays 210 - 180 = 30.
    EXPECT_NEAR(std::fmod(z + 180.f, 360.f) - 180.f, c.endZ, 1e-3f);

    // Unhooked, a later hold leaves it as it is.
    rotate->Dispose();
    // 45 is neither upright nor the start angle, so both a straightening and a turn back would be
    // noticed.
    piece->transform()->SetEulerAngles({0.f, 0.f, 45.f});
    fingers->Down(0, ScreenOf({}));
    Step(FramesFor(0.2f));
    fingers->Up(0);
    Step(FramesFor(0.2f));
    EXPECT_NEAR(piece->transform()->eulerAngles().z, 45.f, 1e-3f);
    // The next case puts its piece at the same spot, so this one and its slot must be gone before
    // its press.
    piece->gameObject()->SetActive(false);
    slot->SetActive(false);
    Step();
  }
  EXPECT_EQ(Problems(), 0);
}

TEST_F(RotationTest, TheFirstTapInsideTheAreaSwapsTheObjectsEvenOverTheInterface) {
  GameObject* before = Node("Closed");
  GameObject* after = Node("Open");
  after->SetActive(false);
  auto* step = Add<TapToTransform>("Open");
  step->target = Area("Box", {}, {2.f, 2.f});
  step->before = before;
  step->after = after;
  step->tapSound = "pop";
  // Left over as if from an earlier run; the new run has to clear it, or it would end without a
  // tap.
  step->complete = true;
  Wake();
  Task<> run = Run(step);
  EXPECT_FALSE(step->complete);

  Tap({3.f, 3.f, 0.f});
  EXPECT_TRUE(before->activeSelf());
  EXPECT_FALSE(run.IsCompleted());
  // Unlike the turning step, this one accepts a tap that lies over the interface.
  Tap({}, /*overInterface=*/true);
  EXPECT_FALSE(before->activeSelf());
  EXPECT_TRUE(after->activeSelf());
  EXPECT_EQ(audio.Count("play pop"), 1);
  EXPECT_EQ(Haptics(HapticStrength::Medium), 1);
  Step(2);
  EXPECT_TRUE(run.IsCompleted());
}

// The rotation tests read the quaternion's z exactly, and stop at the first failing entry.
TEST_F(RotationTest, RotationConditionsTruthTable) {
  // The pieces' z values are 0 for upright, 1 for half, 0.7071 for quarter and 0.087 for tilted.
  // The level is not woken here, as Check() is called directly.
  Transform* upright = Piece("Upright");
  Transform* half = Piece("Half", 180.f);
  Transform* quarter = Piece("Quarter", 90.f);
  Transform* nearly = Piece("Nearly");
  // Far too small a tilt to see, but not exactly 0, which is what the exact conditions insist on.
  nearly->SetRotation(Quaternion(0.f, 0.f, 1e-7f, 1.f));
  Transform* tilted = Piece("Tilted", 10.f);

  auto* all = Add<IsAllCorrectRotation>("All");
  auto* drag = Add<IsAllCorrectRotationDrag>("Drag");
  auto* flip = Add<IsCorrectRotationUpsideDown>("Flip");
  struct Row {
    std::vector<engine::Ref<Transform>> objects;
    bool all, drag, flip;
  };
  // An empty list passes all three conditions. Flip also takes a z of 1, so upright and half may
  // be mixed, while one piece at any other angle fails the whole list.
  const Row rows[] = {{{}, true, true, true},
                      {{upright}, true, true, true},
                      {{nearly}, false, true, false},
                      {{half}, false, true, true},
                      {{quarter}, false, true, false},
                      {{upright, half}, false, true, true},
                      {{tilted, quarter, nearly}, false, true, false}};
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(n++);
    all->rotateObjects = drag->rotateObjects = flip->rotateObjects = r.objects;
    EXPECT_EQ(all->Check(), r.all);
    EXPECT_EQ(drag->Check(), r.drag);
    EXPECT_EQ(flip->Check(), r.flip);
  }
  // The first failing entry ends the test: an empty entry after it is never read.
  all->rotateObjects = {quarter, nullptr};
  // Quarter fails first, so the empty entry behind it is not reached and no problem is logged.
  EXPECT_FALSE(all->Check());
  EXPECT_EQ(Problems(), 0);
  all->rotateObjects = {upright, nullptr};
  // Upright passes, so the empty entry is read this time: the result is false and one problem is
  // logged.
  EXPECT_FALSE(all->Check());
  EXPECT_EQ(Problems(), 1);

  // The drag band holds for any rotation at all.
  for (float deg = 0.f; deg < 720.f; deg += 7.5f) {
    // The different factors tilt all three axes at once. The z of a unit quaternion lies between
    // -1 and 1, so the drag band must cover that whole range.
    upright->SetEulerAngles({deg * 0.5f, deg, deg * 1.5f});
    drag->rotateObjects = {upright};
    EXPECT_TRUE(drag->Check()) << deg;
  }

  auto* angle = Add<IsRotateToCorrectAngle>("Angle");
  angle->rotateObject = tilted;
  angle->startAngle = -0.1f;
  angle->endAngle = 0.1f;
  for (const auto& [deg, inside] :
       std::vector<std::pair<float, bool>>{{10.f, true}, {-10.f, true}, {12.f, false}, {90.f, false}}) {
    // The same limits as in the twist test, now asked as a condition; 90° gives 0.7071, far
    // outside.
    tilted->SetLocalEulerAngles({0.f, 0.f, deg});
    EXPECT_EQ(angle->Check(), inside) << deg;
  }
  angle->startAngle = 0.f;  // strict: z exactly 0 is outside (0, 0.1)
  tilted->SetLocalEulerAngles({0.f, 0.f, 0.f});
  EXPECT_FALSE(angle->Check());
}

}  // namespace
}  // namespace find_sort_match_test
