#include "level_objects/tools/rotation_tools.h"

#include <cmath>
#include <numbers>

#include "framework/testing/tree_test.h"
#include "tests/mechanics/objects/objects_fixture.h"

namespace level_objects_test {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using level_objects::DragToRotate;
using level_objects::GetTimeInsideArea;
using level_objects::RotateAccordingToFinger;
using level_objects::RotateUpdate;

constexpr float kFrame = engine::testing::WorldTest::kFrame;

// Degrees on the -180..180 scale.
float Signed(float degrees) { return degrees > 180.f ? degrees - 360.f : degrees; }

struct AngleCase {
  Vector2 from, to;
  float degrees;
};

TEST(DragToRotateAngleTest, SizeFromTheDotProductSenseFromTheCrossProduct) {
  const AngleCase cases[] = {
      {{1, 0}, {0, 1}, 90.f},         // counter-clockwise
      {{1, 0}, {0, -1}, -90.f},       // clockwise
      {{0, 2}, {-3, 3}, 45.f},        // lengths do not matter
      {{1, 0}, {1, 0}, 0.f},          // no turn
      {{1, 0}, {-1, 0}, 180.f},       // a cross product of 0 counts as counter-clockwise
      {{0, 0}, {0, 1}, 0.f},          // the finger on the centre
      {{1e-8f, 0}, {0, 1e-8f}, 0.f},  // below the length floor
  };
  for (const AngleCase& c : cases)
    EXPECT_NEAR(DragToRotate::SignedAngle(c.from, c.to), c.degrees, 1e-3f)
        << "(" << c.from.x << ", " << c.from.y << ") to (" << c.to.x << ", " << c.to.y << ")";
}

// A dial at (0, 2) with a 2x2 press box, turning at 90 degrees a second and feeding a meter whose
// own area test never passes.
class DragToRotateTest : public mechanics_test::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    box = Area("Dial", {0.f, 2.f, 0.f}, {2.f, 2.f});
    face = Node("Face", box->gameObject());
    face->transform()->SetLocalPosition({0.f, 0.f, 0.f});
    meter = Add<GetTimeInsideArea>("Meter");
    meter->targetArea = Area("Nowhere", {0.f, -30.f, 0.f}, {0.1f, 0.1f});
    meter->insideObject = face;
    dial = box->gameObject()->AddComponent<DragToRotate>();
    dial->selectArea = box;
    dial->rotationSpeed = 90.f;
    dial->rotatedTransform = face->transform();
    dial->timeProgress = meter;
    Wake();
  }
  // Presses at `start` (a world point) and circles round the dial by `step` degrees a frame.
  void Circle(const Vector3& start, float step, int frames) {
    fingers->Down(0, ScreenOf(start));
    Step();
    const Vector3 c = box->transform()->position();
    const float r = (start - c).magnitude();
    float a = std::atan2(start.y - c.y, start.x - c.x);
    for (int i = 0; i < frames; ++i) {
      a += step * std::numbers::pi_v<float> / 180.f;
      fingers->Move(0, ScreenOf({c.x + r * std::cos(a), c.y + r * std::sin(a), 0.f}));
      Step();
    }
  }
  float Z() const { return Signed(face->transform()->eulerAngles().z); }

  scripting::BoxArea* box = nullptr;
  GameObject* face = nullptr;
  GetTimeInsideArea* meter = nullptr;
  DragToRotate* dial = nullptr;
};

TEST_F(DragToRotateTest, CirclingFastOrSlowTurnsAtTheDialsOwnPaceInTheCirclingSense) {
  struct Case {
    float step;
    float z;
  };
  // 30 moving frames at 90 degrees a second: 45 degrees, counter-clockwise positive.
  for (const Case c : {Case{3.f, 45.f}, Case{20.f, 45.f}, Case{-3.f, -45.f}, Case{-20.f, -45.f}}) {
    face->transform()->SetLocalEulerAngles({0.f, 0.f, 0.f});
    meter->insideTime = 0.f;
    Circle({0.8f, 2.f, 0.f}, c.step, 30);
    EXPECT_NEAR(Z(), c.z, 0.05f) << "step " << c.step;
    EXPECT_NEAR(meter->insideTime, 30 * kFrame, 1e-4f) << "step " << c.step;
    fingers->Up(0);
    Step();
  }
}

TEST_F(DragToRotateTest, AStillFingerAddsNothingAndAPressOutsideTheBoxTurnsNothing) {
  Circle({0.8f, 2.f, 0.f}, 0.f, 20);
  EXPECT_EQ(Z(), 0.f);
  EXPECT_EQ(meter->insideTime, 0.f);
  fingers->Up(0);
  Step();
  // Outside the 2x2 box, then round the dial at a distance of 1.5.
  Circle({1.5f, 2.f, 0.f}, 10.f, 20);
  EXPECT_FALSE(dial->touchedInside);
  EXPECT_EQ(Z(), 0.f);
  EXPECT_EQ(meter->insideTime, 0.f);
  fingers->Up(0);
  Step();
  // A lift disarms it: moving a finger that went down elsewhere turns nothing.
  Circle({0.5f, 2.f, 0.f}, 10.f, 3);
  fingers->Up(0);
  Step();
  const float z = Z();
  fingers->Move(0, ScreenOf({0.f, 2.5f, 0.f}));
  Step();
  EXPECT_EQ(Z(), z);
  EXPECT_EQ(Problems(), 0);
}

// An object at (0, 0) in a 2x2 area; the finger is anywhere (the events only drive the test).
class TimeInsideAreaTest : public mechanics_test::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    object = Node("Object");
    meter = Add<GetTimeInsideArea>("Meter");
    meter->targetArea = Area("Area", {0.f, 0.f, 0.f}, {2.f, 2.f});
    meter->insideObject = object;
    meter->soundFx = "tick";
    Wake();
  }
  GameObject* object = nullptr;
  GetTimeInsideArea* meter = nullptr;
};

TEST_F(TimeInsideAreaTest, CountsUpdatesInsideOnlyMovingOnesWhenAskedAndNeverResets) {
  struct Case {
    bool moveInsideArea;
    int counted;  // of 10 still updates, then 5 moving ones, inside
  };
  for (const Case c : {Case{false, 15}, Case{true, 5}}) {
    meter->moveInsideArea = c.moveInsideArea;
    meter->insideTime = 0.f;
    audio.played.clear();
    fingers->Down(0, {900.f, 300.f});
    Step(10);  // the down frame's update is still, and so are the next nine
    for (int i = 1; i <= 5; ++i) {
      fingers->Move(0, {900.f + 10.f * i, 300.f});
      Step();
    }
    EXPECT_NEAR(meter->insideTime, c.counted * kFrame, 1e-4f) << c.moveInsideArea;
    EXPECT_EQ(audio.played.size(), static_cast<size_t>(c.counted)) << "a sound per counting update";
    // Outside, moving or not, nothing more; lifting keeps what was counted.
    object->transform()->SetPosition({5.f, 0.f, 0.f});
    fingers->Move(0, {500.f, 300.f});
    Step(3);
    fingers->Up(0);
    Step();
    EXPECT_NEAR(meter->insideTime, c.counted * kFrame, 1e-4f);
    EXPECT_FLOAT_EQ(meter->InsideTime(), meter->insideTime);
    object->transform()->SetPosition({0.f, 0.f, 0.f});
  }
}

// A lever at the origin tilted within -30..30 by its selectable at (0, -3).
class RotateAccordingToFingerTest : public mechanics_test::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    handle = Pickable("Handle", {0.f, -3.f, 0.f});
    lever = Node("Lever");
    tilt = Add<RotateAccordingToFinger>("Tilt");
    tilt->_selectable = handle->GetComponent<engine::SelectableObject>();
    tilt->target = lever->transform();
    tilt->SetMinZ(-30.f);
    tilt->SetMaxZ(30.f);
    Wake();
  }
  float Z() const { return Signed(lever->transform()->eulerAngles().z); }
  GameObject* handle = nullptr;
  GameObject* lever = nullptr;
  RotateAccordingToFinger* tilt = nullptr;
};

TEST_F(RotateAccordingToFingerTest, SlidingTiltsWithinTheLimitsAndLiftingLetsGo) {
  EXPECT_EQ(RotateAccordingToFinger().rotationSpeed, 100.f);
  struct Case {
    float startZ;
    float dx;  // world units a frame, 4 frames
    float z;
  };
  const Case cases[] = {
      {0.f, 0.05f, -20.f},    // right turns clockwise
      {0.f, -0.05f, 20.f},    // left counter-clockwise
      {0.f, 0.2f, -30.f},     // stops at minZ
      {0.f, -0.2f, 30.f},     // and at maxZ
      {350.f, 0.01f, -14.f},  // 350 is -10, not 350 clamped to 30
  };
  for (const Case& c : cases) {
    lever->transform()->SetEulerAngles({0.f, 0.f, c.startZ});
    fingers->Down(0, ScreenOf({0.f, -3.f, 0.f}));
    Step();
    ASSERT_TRUE(tilt->_selectable->isSelected());
    for (int i = 1; i <= 4; ++i) {
      fingers->Move(0, ScreenOf({c.dx * i, -3.f, 0.f}));
      Step();
    }
    EXPECT_NEAR(Z(), c.z, 0.01f) << "from " << c.startZ << " by " << c.dx;
    fingers->Up(0);
    Step();
    EXPECT_FALSE(tilt->_selectable->isSelected());
  }
  // Not held: the finger slides, the lever stays.
  lever->transform()->SetEulerAngles({0.f, 0.f, 0.f});
  fingers->Down(0, ScreenOf({3.f, 3.f, 0.f}));
  Step();
  fingers->Move(0, ScreenOf({4.f, 3.f, 0.f}));
  Step();
  EXPECT_EQ(Z(), 0.f);
}

class RotateUpdateTest : public mechanics_test::ObjectsTest {};

TEST_F(RotateUpdateTest, SpinsAboutItsLocalZOnlyWhileOn) {
  GameObject* wheel = Node("Wheel");
  wheel->transform()->SetEulerAngles({0.f, 0.f, 10.f});
  auto* spin = Add<RotateUpdate>("Spin");
  spin->speedRotate = 90.f;
  spin->target = wheel->transform();
  Wake();
  Step(30);
  EXPECT_NEAR(wheel->transform()->eulerAngles().z, 10.f, 1e-3f);
  spin->SetIsRotate(true);
  Step(30);
  EXPECT_NEAR(wheel->transform()->eulerAngles().z, 55.f, 0.01f);
  spin->SetIsRotate(false);
  Step(30);
  EXPECT_NEAR(wheel->transform()->eulerAngles().z, 55.f, 0.01f);
}

class RotationToolsContentTest : public framework::testing::TreeTest {};

TEST_F(RotationToolsContentTest, DialsMetersLeversAndSpinnersLoadFromContent) {
  GameObject* tree = Place(nlohmann::json::parse(R"({"name": "Root", "children": [
      {"name": "Dial", "components": [{"type": "BoxArea", "fields": {"size": [2, 2]}},
         {"type": "DragToRotate", "fields": {"selectArea": {"ref": "Dial", "component": "BoxArea"},
            "rotationSpeed": 45, "rotatedTransform": {"ref": "Dial"},
            "timeProgress": {"ref": "Meter", "component": "GetTimeInsideArea"}}},
         {"type": "SelectableObject"},
         {"type": "RotateAccordingToFinger", "fields": {
            "_selectable": {"ref": "Dial", "component": "SelectableObject"}, "target": {"ref": "Dial"},
            "minZ": -15, "maxZ": 15}},
         {"type": "RotateUpdate", "fields": {"speedRotate": 30, "target": {"ref": "Dial"}}}]},
      {"name": "Meter", "components": [{"type": "GetTimeInsideArea", "fields": {
         "targetArea": {"ref": "Dial", "component": "BoxArea"}, "insideObject": {"ref": "Dial"},
         "moveInsideArea": true, "soundFx": "tick"}}]}]})"));
  ASSERT_NE(tree, nullptr);
  auto* dial = At<DragToRotate>(tree, "Dial");
  auto* meter = At<GetTimeInsideArea>(tree, "Meter");
  EXPECT_EQ(dial->timeProgress.get(), meter);
  EXPECT_EQ(dial->rotationSpeed, 45.f);
  EXPECT_TRUE(meter->moveInsideArea);
  EXPECT_EQ(meter->soundFx, "tick");
  EXPECT_EQ(At<RotateAccordingToFinger>(tree, "Dial")->rotationSpeed, 100.f);
  EXPECT_EQ(At<RotateAccordingToFinger>(tree, "Dial")->minZ, -15.f);
  EXPECT_EQ(At<RotateUpdate>(tree, "Dial")->speedRotate, 30.f);
  EXPECT_FALSE(At<RotateUpdate>(tree, "Dial")->isRotate);
}

}  // namespace
}  // namespace level_objects_test
