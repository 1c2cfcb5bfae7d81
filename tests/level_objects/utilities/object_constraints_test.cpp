/*
 * Checks small components that adjust an object or a line: a sagging rope, position limits, a
 * fixed world rotation, a bone that follows a target, a scale for wide screens, a polygon outline
 * and a log call. Most tests build the objects, set the fields, step a frame and read the result
 * from the transform, line or bone. Expected values are in world space unless a bone is involved,
 * whose x and y are in the skeleton's space. The last test looks methods up by name, as content
 * does.
 */
#include "level_objects/utilities/object_constraints.h"

#include <string>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"

namespace level_objects_test {
namespace {

using engine::GameObject;
using engine::Vector3;
using level_objects::DebugLog;
using level_objects::FixedWorldRotation;
using level_objects::IKSpine;
using level_objects::ObjectMovementLimit;
using level_objects::ScreenSizeScaler;
using level_objects::SpriteBorderHint;
using level_objects::WavyLine;

class ConstraintsTest : public engine::testing::WorldTest {
 protected:
  static GameObject* At(const std::string& name, Vector3 p) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(p);
    return go;
  }
  // Compares each component with a tolerance, because the results come from float arithmetic and
  // may differ in the last digits.
  static void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
  }
};

TEST_F(ConstraintsTest, TheRopeSagsBetweenItsEndsAndFollowsThem) {
  GameObject* a = At("HookA", {-2.f, 1.f, 0.f});
  GameObject* b = At("HookB", {4.f, 3.f, 0.f});
  GameObject* go = GameObject::Create("Rope");
  // Kept inactive until the end points are set, so the rope does not wake with empty references.
  // Other tests here build components the same way.
  go->SetActive(false);
  auto* line = go->AddComponent<engine::LineRenderer>();
  auto* rope = go->AddComponent<WavyLine>();
  rope->startPoint = a->transform();
  rope->endPoint = b->transform();
  go->SetActive(true);
  EXPECT_EQ(rope->segments, 20);
  EXPECT_EQ(rope->sagFactor, 1.5f);
  Step(1);
  // 20 segments need 21 points, as both ends are drawn.
  ASSERT_EQ(line->positionCount(), 21);
  ExpectNear(line->GetPosition(0), {-2.f, 1.f, 0.f});
  // Halfway along, the straight line is at (1, 2) and the sag is at its full 1.5, which gives y
  // 0.5.
  ExpectNear(line->GetPosition(10), {1.f, 2.f - 1.5f, 0.f});
  ExpectNear(line->GetPosition(20), {4.f, 3.f, 0.f});
  // Point 5 of 20 is a quarter of the way: the straight line gives x -2 + 6 * 0.25 = -0.5 and y
  // 1.5, and the sine gives a sag of about 1.06, so y is about 0.44.
  ExpectNear(line->GetPosition(5), {-0.5f, 1.5f - 1.5f * std::sin(3.14159265f / 4.f), 0.f});
  // Redrawn every frame.
  b->transform()->SetPosition({4.f, 1.f, 0.f});
  Step(1);
  // Both ends are now at y 1, so the middle hangs at 1 - 1.5 = -0.5.
  ExpectNear(line->GetPosition(10), {1.f, -0.5f, 0.f});
}

TEST_F(ConstraintsTest, LimitsApplyRightLeftUpperLowerInThatOrder) {
  struct Case {
    Vector3 start;
    float right, left, upper, lower;
    Vector3 expected;
  };
  const std::vector<Case> cases = {
      {{5.f, 0.f, 7.f}, 3.f, -3.f, 2.f, -2.f, {3.f, 0.f, 7.f}},    // past the right: clamped, z kept
      {{-5.f, 9.f, 0.f}, 3.f, -3.f, 2.f, -2.f, {-3.f, 2.f, 0.f}},  // left and above
      {{1.f, -4.f, 0.f}, 3.f, -3.f, 2.f, -2.f, {1.f, -2.f, 0.f}},  // below
      {{1.f, 1.f, 0.f}, 3.f, -3.f, 2.f, -2.f, {1.f, 1.f, 0.f}},    // inside: untouched
      {{5.f, 0.f, 0.f}, 1.f, 2.f, 2.f, -2.f, {2.f, 0.f, 0.f}},     // left above right: right, then left
      {{0.f, 5.f, 0.f}, 3.f, -3.f, 1.f, 2.f, {0.f, 2.f, 0.f}},     // lower above upper: lower wins
  };
  for (const Case& c : cases) {
    // The parent stands away from the origin to prove that the limits apply to world positions. In
    // the first case x ends at 3 in the world, which is 2 relative to the shelf.
    GameObject* parent = At("Shelf", {1.f, 1.f, 0.f});
    GameObject* go = GameObject::Create("Jar");
    go->transform()->SetParent(parent->transform());
    go->transform()->SetPosition(c.start);
    // The limiter lives on a different object from the one it clamps, and works through its go
    // reference.
    auto* limit = GameObject::Create("Limit")->AddComponent<ObjectMovementLimit>();
    limit->go = go->transform();
    limit->rightPositionLimit = c.right;
    limit->leftPositionLimit = c.left;
    limit->upperPositionLimit = c.upper;
    limit->lowerPositionLimit = c.lower;
    Step(1);
    ExpectNear(go->transform()->position(), c.expected);
  }
}

TEST_F(ConstraintsTest, AWorldRotationStaysWhileTheParentTurns) {
  GameObject* parent = GameObject::Create("Wheel");
  GameObject* go = GameObject::Create("Seat");
  go->transform()->SetParent(parent->transform());
  go->transform()->SetEulerAngles({0.f, 0.f, 30.f});
  go->SetActive(false);
  auto* fixed = go->AddComponent<FixedWorldRotation>();
  go->SetActive(true);
  // Waking copies the object's world rotation into target, so the 30 degrees had to be set before
  // the activation.
  EXPECT_NEAR(fixed->target.z, 30.f, 1e-3f);
  for (int i = 1; i <= 3; ++i) {
    // The wheel turns to 40, 80 and 120 degrees, so the seat's local angle has to become -10, -50
    // and -90 to stay at 30 in the world.
    parent->transform()->SetEulerAngles({0.f, 0.f, 40.f * static_cast<float>(i)});
    Step(1);
    EXPECT_NEAR(go->transform()->eulerAngles().z, 30.f, 1e-3f);
  }
}

constexpr const char* kArm =
    R"({"name": "arm", "bones": [{"name": "root"}, {"name": "hand", "parent": "root", "x": 1}],
  "animations": {"idle": {"duration": 1.0}}})";

TEST_F(ConstraintsTest, TheBoneFollowsItsTargetOnlyWhileActive) {
  // The skeleton stands at x 2, so world and skeleton coordinates differ and a missing conversion
  // would show: the target at world x 5 must become 5 - 2 = 3.
  GameObject* skelGo = At("Arm", {2.f, 0.f, 0.f});
  skelGo->SetActive(false);
  auto* skeleton = skelGo->AddComponent<engine::SkeletonAnimation>();
  skeleton->skeletonJson = kArm;
  skelGo->SetActive(true);
  GameObject* target = At("Ball", {5.f, 3.f, 0.f});
  auto makeIk = [&](const std::string& bone) {
    GameObject* go = GameObject::Create("IK");
    go->SetActive(false);
    auto* ik = go->AddComponent<IKSpine>();
    ik->skeletonAnimation = skeleton;
    ik->ikBoneName = bone;
    ik->target = target->transform();
    go->SetActive(true);
    return ik;
  };
  IKSpine* ik = makeIk("hand");
  engine::Bone* hand = skeleton->skeleton()->FindBone("hand");
  Step(2);
  EXPECT_EQ(ik->targetBone, hand);
  EXPECT_EQ(ik->skeletonTrans.get(), skelGo->transform());
  EXPECT_FALSE(ik->active);
  EXPECT_FLOAT_EQ(hand->x, 1.f);  // left to the animation

  ik->SetIKActive(true);
  Step(1);
  EXPECT_FLOAT_EQ(hand->x, 3.f);  // (5, 3) in the skeleton's space
  EXPECT_FLOAT_EQ(hand->y, 3.f);
  EXPECT_FLOAT_EQ(hand->worldX, 3.f);

  ik->SetIKActive(false);
  target->transform()->SetPosition({9.f, 9.f, 0.f});
  Step(1);
  // The moved target would put the hand at 9 - 2 = 7 if it were still followed.
  EXPECT_NE(hand->x, 7.f);

  // A bone the skeleton lacks: named, and nothing follows.
  IKSpine* lost = makeIk("tail");
  lost->SetIKActive(true);
  Step(1);
  // The failed lookup leaves a null bone, so the frame stepped with IK active has to cope with it,
  // and it adds just one error to the log.
  EXPECT_EQ(lost->targetBone, nullptr);
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 1);
}

TEST_F(ConstraintsTest, OnlyVeryWideScreensScaleUp) {
  struct Case {
    int width, height;
    float scale;
  };
  // The rule is width divided by height, from 2 to 2.35 with both ends included: 2340 / 1080 is
  // 2.17 and scales, 2400 / 1000 is 2.4 and does not.
  const std::vector<Case> cases = {
      {2340, 1080, 1.15f},  // 2.17
      {2000, 1000, 1.15f},  // 2: the lower end
      {2350, 1000, 1.15f},  // 2.35: the upper end
      {2400, 1000, 1.f},    // beyond
      {1920, 1080, 1.f},    // 16:9
      {1024, 768, 1.f},     // 4:3
      {1080, 1920, 1.f},    // portrait
  };
  for (const Case& c : cases) {
    engine::Screen::SetResolution(c.width, c.height);
    GameObject* go = GameObject::Create("Board");
    // Starting at 3 shows that the scaler overwrites the scale rather than multiplying it: an
    // ordinary screen ends at 1, not 3.
    go->transform()->SetLocalScale({3.f, 3.f, 3.f});
    go->AddComponent<ScreenSizeScaler>();
    Step(1);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, c.scale) << c.width << "x" << c.height;
    EXPECT_FLOAT_EQ(go->transform()->localScale().z, c.scale);
  }
}

TEST_F(ConstraintsTest, TheBorderTracesThePolygonInTheWorldAsALoop) {
  GameObject* go = At("Picture", {1.f, 2.f, 5.f});
  go->transform()->SetLocalScale({2.f, 2.f, 1.f});
  auto* polygon = go->AddComponent<engine::PolygonCollider2D>();
  polygon->SetPoints({{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}});
  auto* line = go->AddComponent<engine::LineRenderer>();
  // Starts in local space, so the check at the end proves that the call itself switches to world
  // space, which the world points require.
  line->SetUseWorldSpace(false);
  auto* border = go->AddComponent<SpriteBorderHint>();
  border->lineRenderer = line;
  border->polygonCollider = polygon;
  border->SetUpLineRenderer();
  ASSERT_EQ(line->positionCount(), 3);
  ExpectNear(line->GetPosition(0), {1.f, 2.f, 5.f});
  // Point (1, 0) is scaled by 2 and moved by (1, 2) to (3, 2); z comes from the object, as the
  // polygon is flat.
  ExpectNear(line->GetPosition(1), {3.f, 2.f, 5.f});
  ExpectNear(line->GetPosition(2), {1.f, 4.f, 5.f});
  // The loop flag closes the outline, so three points are enough and the first is not repeated.
  EXPECT_TRUE(line->loop());
  EXPECT_TRUE(line->useWorldSpace());
}

TEST_F(ConstraintsTest, BoundMethodsRunFromContent) {
  const auto& ik = engine::TypeOf<IKSpine>();
  const auto& border = engine::TypeOf<SpriteBorderHint>();
  const auto& debug = engine::TypeOf<DebugLog>();
  // A method that is renamed or not registered would come back null here.
  EXPECT_NE(ik.FindMethod("SetIKActive"), nullptr);
  EXPECT_NE(border.FindMethod("SetUpLineRenderer"), nullptr);
  EXPECT_NE(debug.FindMethod("Log"), nullptr);
  GameObject::Create("Debug")->AddComponent<DebugLog>()->Log("pot boiling");
  EXPECT_TRUE(log->Contains("pot boiling"));
}

}  // namespace
}  // namespace level_objects_test
