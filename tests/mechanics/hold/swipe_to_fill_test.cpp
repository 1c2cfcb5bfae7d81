/*
 * Drags a simulated finger up a glass and checks how the stroke turns into a fill amount and what
 * lifting the finger does with it. Make builds the glass and its step under the current root, and
 * Wake must follow before the image sizes are read or a run starts. Stroke leaves the finger down
 * so that a test can look at the fill, or move on, before Release decides between completing and
 * emptying.
 */
#include "mechanics/hold/swipe_to_fill.h"

#include <string>
#include <vector>

#include "engine/scene/rect_transform.h"
#include "tests/mechanics/tap/tap_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::SwipeToFill;
using Direction = SwipeToFill::SwipeDirection;

// A glass whose base image is 200 x 400 pixels (2 x 4 world units): strokes start at its foot,
// (0, -3), inside a start area there, and fill while inside the swipe area over the glass.
class SwipeToFillTest : public TapTest {
 protected:
  SwipeToFill* Make(Direction direction, float threshold) {
    GameObject* canvas = GameObject::CreateUI("Glass");
    canvas->transform()->SetParent(root->transform());
    auto* base = canvas->AddComponent<engine::Image>();
    // The cast relies on CreateUI giving the object a RectTransform. At 100 pixels a unit the size
    // becomes 2 x 4.
    static_cast<engine::RectTransform*>(canvas->transform())->SetSizeDelta({200.f, 400.f});
    GameObject* fill = GameObject::CreateUI("Fill");
    fill->transform()->SetParent(canvas->transform());
    auto* step = Add<SwipeToFill>("Fill");
    step->baseImage = base;
    step->fillImage = fill->AddComponent<engine::Image>();
    // Starts empty, because the case with an unknown direction expects an image that the stroke
    // never fills to read 0.
    step->fillImage->SetFillAmount(0.f);
    step->startArea = Area("Start", {0.f, -3.f, 0.f}, {1.f, 1.f});
    // Reaches from -4 to 4 in height, so it also covers the start area, and a finger at 4.5 is
    // outside.
    step->swipeArea = Area("Swipe", {0.f, 0.f, 0.f}, {5.f, 8.f});
    GameObject* foot = Node("Foot");
    foot->transform()->SetPosition({0.f, -3.f, 0.f});
    step->startPoint = foot->transform();
    step->swipeDirection = direction;
    step->fillPercentage = threshold;
    return step;
  }
  void Stroke(const Vector3& from, const Vector3& to) {
    fingers->Down(0, ScreenOf(from));
    // The finger needs a frame at its starting point, or the step would first see it where the
    // stroke ends.
    Step();
    fingers->Move(0, ScreenOf(to));
    Step();
  }
  void Release() {
    fingers->Up(0);
    Step();
  }
};

TEST_F(SwipeToFillTest, FillIsTheStrokeLengthOverTheBaseImagesSize) {
  struct Case {
    const char* name;
    Direction direction;
    Vector3 to;
    // The step's own unclamped amount. From (0, -3) to (1.5, -1) is 1.5 across and 2 up, a
    // distance of 2.5, which over the width of 2 gives 1.25.
    float fill;
  };
  const std::vector<Case> cases = {
      {"vertical: the height", Direction::Vertical, {1.f, -1.f, 0.f}, 2.f / 4.f},
      {"horizontal: the width", Direction::Horizontal, {1.f, -1.f, 0.f}, 1.f / 2.f},
      {"2D: the distance over the width", Direction::Default, {1.5f, -1.f, 0.f}, 2.5f / 2.f},
      {"another value: nothing changes", static_cast<Direction>(3), {1.f, -1.f, 0.f}, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root = GameObject::Create("Level");
    root->SetActive(false);
    SwipeToFill* step = Make(c.direction, 2.f);  // out of reach: every release empties it
    Wake();
    EXPECT_FLOAT_EQ(step->imageWidth, 2.f);
    EXPECT_FLOAT_EQ(step->imageHeight, 4.f);
    engine::Task<> run = Run(step);
    Stroke({0.f, -3.f, 0.f}, c.to);
    EXPECT_NEAR(step->fillAmount, c.fill, 1e-3f);
    EXPECT_NEAR(step->fillImage->fillAmount(), std::min(c.fill, 1.f), 1e-3f);  // the image clamps
    Release();
    EXPECT_EQ(step->fillAmount, 0.f);
    EXPECT_EQ(step->fillImage->fillAmount(), 0.f);
    EXPECT_FALSE(run.IsCompleted());
    // Puts this row's glass out of play, as the next one is built in the same place under a new
    // root.
    root->SetActive(false);
    cancel.Cancel();
    Step();
    cancel = engine::CancellationTokenSource();
  }
}

// Calls the release handler directly with the fill set by hand, since a stroke through screen
// pixels could round away from exactly 0.5.
TEST_F(SwipeToFillTest, AReleaseAtOrAboveTheThresholdCompletes) {
  struct Case {
    const char* name;
    float fill;
    bool completes;
  };
  const std::vector<Case> cases = {
      {"below", 0.49f, false}, {"exactly at it", 0.5f, true}, {"above", 0.8f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root = GameObject::Create("Level");
    root->SetActive(false);
    SwipeToFill* step = Make(Direction::Vertical, 0.5f);
    Wake();
    step->startedFilling = true;
    step->fillAmount = c.fill;
    engine::Finger finger;
    step->FingerUpHandler(&finger);
    EXPECT_EQ(step->completed, c.completes);
    // A release that completes fills the image to the top, even from 0.5; one that falls short
    // empties it.
    EXPECT_EQ(step->fillImage->fillAmount(), c.completes ? 1.f : 0.f);
    EXPECT_FALSE(step->startedFilling);
  }
}

TEST_F(SwipeToFillTest, OnlyAStrokeFromTheStartAreaFillsAndLeavingTheSwipeAreaKeepsTheFill) {
  SwipeToFill* step = Make(Direction::Vertical, 0.5f);
  Wake();
  engine::Task<> run = Run(step);
  // Ends inside the swipe area, 4 units up: had it counted, the fill would be 1.
  Stroke({2.f, -3.f, 0.f}, {0.f, 1.f, 0.f});  // starts beside the start area
  EXPECT_EQ(step->fillAmount, 0.f);
  Release();

  Stroke({0.f, -3.f, 0.f}, {0.f, -0.6f, 0.f});   // 2.4 of 4: 0.6
  fingers->Move(0, ScreenOf({0.f, 4.5f, 0.f}));  // out of the swipe area
  Step();
  // The last amount inside the area stands. Measured to 4.5 the stroke would be 7.5 of 4.
  EXPECT_NEAR(step->fillAmount, 0.6f, 1e-3f);
  // The finger is lifted outside the swipe area, yet the kept 0.6 is tested against 0.5 and
  // completes.
  Release();
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(step->fillImage->fillAmount(), 1.f);
  // Never reset: a second run ends at its first frame test.
  engine::Task<> again = Run(step);
  Step();
  EXPECT_TRUE(again.IsCompletedSuccessfully());
}

}  // namespace
}  // namespace mechanics_test
