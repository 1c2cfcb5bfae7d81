#include <functional>
#include <string>
#include <vector>

#include "engine/input/touch.h"
#include "mechanics/areas/area_completion.h"
#include "mechanics/gesture/swipe_steps.h"
#include "mechanics/gesture/tap_hold.h"
#include "mechanics/gesture/tap_steps.h"
#include "mechanics/path/drag_rotate.h"
#include "mechanics/tap/tap_to_transform.h"
#include "tests/mechanics/gesture/gesture_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::CompleteWhenFingerInsideArea;
using mechanics::DragRotate;
using mechanics::HoldToGivenTimeInterval;
using mechanics::Swipe;
using mechanics::TapArea;
using mechanics::TapToScale;

const Vector3 kAt{0.f, 1.f, 0.f};
const Vector3 kAside{0.3f, 1.4f, 0.f};
const Vector3 kFar{0.f, -3.f, 0.f};

std::size_t TouchHandlers() {
  using engine::TouchInput;
  return TouchInput::OnFingerDown.Count() + TouchInput::OnFingerUpdate.Count() +
         TouchInput::OnFingerUp.Count() + TouchInput::OnFingerTap.Count() + TouchInput::OnFingerSwipe.Count();
}

class StepDestructionTest : public GestureTest {
 protected:
  // The step on its own object, inactive until its fields are set (some read them when created).
  template <typename T>
  T* Inactive(const std::string& name) {
    GameObject* holder = Node(name);
    holder->SetActive(false);
    return holder->AddComponent<T>();
  }

  // A finger held down on the shared area and moved about, lifted, tapped and swiped there and
  // far away: whatever any of the steps below would hear.
  void Play() {
    fingers->Down(0, ScreenOf(kAt));
    Step();
    for (int i = 0; i < 4; ++i) {
      fingers->Move(0, ScreenOf(i % 2 == 0 ? kAside : kAt));
      Step();
    }
    fingers->Up(0);
    Step();
    Tap(kAt);
    Tap(kFar);
    fingers->Down(0, ScreenOf(kAt));
    Step();
    fingers->Move(0, ScreenOf(kAt) + Vector2(0.f, 300.f));
    Step();
    fingers->Up(0);
    Step(3);
  }

  int HapticCalls() const { return static_cast<int>(platform::Haptics::Recorder().Calls().size()); }
};

// A step of each family destroyed in the middle of its run (the finger down and moving on its
// area): it lets go of the touch facility at once, its run ends cancelled, and no later touch
// reaches it. Once its run has ended nothing holds it any more, so a stray call would also be a
// use after free under the sanitizers.
TEST_F(StepDestructionTest, AStepDestroyedMidRunLeavesNothingOnTheTouchFacility) {
  Wake();
  scripting::BoxArea* shared = Area("Shared", kAt, {2.f, 2.f});
  scripting::BoxArea* far = Area("Far", kFar, {1.f, 1.f});
  struct Case {
    const char* name;
    std::function<scripting::VisualAction*()> make;
  };
  const std::vector<Case> cases = {
      {"drag: rotate about a pivot",
       [&] {
         auto* s = Inactive<DragRotate>("Rotate");
         s->selectArea = shared;
         s->rotatedTransform = Node("Dial")->transform();
         s->dragSound = "turn";
         return s;
       }},
      {"tap: an area, completing nothing",
       [&] {
         auto* s = Inactive<TapArea>("TapArea");
         s->target = shared;
         s->notCompleteActionWhenTap = true;
         s->tapSound = "tap";
         return s;
       }},
      {"tap: scale away",
       [&] {
         auto* s = Inactive<TapToScale>("Scale");
         s->tapArea = shared;
         s->scaleObject = Node("Thing")->transform();
         s->scaleSound = "shrink";
         s->tweenDuration = 5.f;
         return s;
       }},
      {"hold: a long time",
       [&] {
         auto* s = Inactive<HoldToGivenTimeInterval>("Hold");
         s->targetArea = shared;
         s->timeInterval = 100.f;
         return s;
       }},
      {"gesture: a swipe down",
       [&] {
         auto* s = Inactive<Swipe>("Swipe");
         s->startingArea = shared;
         s->direction = scripting::SwipeDirection::Down;
         return s;
       }},
      {"area: a finger in the far area",
       [&] {
         auto* s = Inactive<CompleteWhenFingerInsideArea>("Inside");
         s->targetArea = far;
         return s;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t idle = TouchHandlers();
    scripting::VisualAction* step = c.make();
    step->gameObject()->SetActive(true);
    engine::Task<> run = Run(step);
    EXPECT_GT(TouchHandlers(), idle);
    fingers->Down(0, ScreenOf(kAt));
    Step();
    fingers->Move(0, ScreenOf(kAside));
    Step(2);
    ASSERT_FALSE(run.IsCompleted());

    engine::Object::DestroyImmediate(step->gameObject());
    EXPECT_EQ(TouchHandlers(), idle) << "unhooked when destroyed";
    fingers->Up(0);
    Step();
    EXPECT_TRUE(run.IsCanceled()) << "the run ends with its step";

    audio.calls.clear();
    platform::Haptics::Reset();
    const int problems = Problems();
    Play();
    EXPECT_TRUE(audio.calls.empty());
    EXPECT_EQ(HapticCalls(), 0);
    EXPECT_EQ(Problems(), problems);
    EXPECT_EQ(TouchHandlers(), idle);
  }
}

}  // namespace
}  // namespace mechanics_test
