/*
 * Tests steps that need a finger held on an area: one that completes after a given holding time,
 * and one that scrubs a skeleton animation while the hold lasts. Tests write touches as short
 * strings, one per frame, and Play turns them into finger events, steps the world and reports when
 * the step's flag was set. Finger state carries over between calls to Play, so a hold can go on
 * from one call to the next. The run itself ends a frame after the flag, which is why many
 * sequences have an extra frame at the end.
 */
#include "mechanics/gesture/tap_hold.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.h"
#include "engine/input/touch.h"
#include "tests/mechanics/gesture/gesture_fixture.h"

namespace mechanics_test {
namespace {

using mechanics::BaseTapHold;
using mechanics::HoldToGivenTimeInterval;
using mechanics::HoldToPlaySpineAnimation;

// Three frames of holding, summed as the step sums them, so equality is exact.
float Frames(int n) {
  float t = 0.f;
  for (int i = 0; i < n; ++i) t += engine::testing::WorldTest::kFrame;
  return t;
}

// A 2 x 2 area at the origin (pixels 444..636 by 864..1056); fingers at its centre or 400 pixels to
// its right.
class TapHoldTest : public GestureTest {
 protected:
  void SetUp() override {
    GestureTest::SetUp();
    // With no layer in the mask, touches should select nothing, so the test with a filter decides
    // by itself when its handle is selected.
    engine::TouchInput::settings().selectionLayerMask = 0;
    area = Area("Area", {0.f, 0.f, 0.f}, {2.f, 2.f});
  }

  template <typename T>
  T* Hold(const std::string& name) {
    T* step = Add<T>(name);
    step->targetArea = area;
    Count(step->onStartHold, starts);
    Count(step->onHold, holds);
    return step;
  }

  // One frame per entry; each character is a finger (index 0, 1, ...): 'I' on the area, 'O' off
  // it, '-' not on the screen. Gives the entry after which the step's flag was set, or -1.
  int Play(const BaseTapHold& step, const std::vector<std::string>& frames) {
    int doneAt = -1;
    for (size_t f = 0; f < frames.size(); ++f) {
      for (int k = 0; k < 2; ++k) {
        // A string shorter than two characters leaves the other fingers off the screen, so an
        // empty string lifts both.
        const char c = k < static_cast<int>(frames[f].size()) ? frames[f][k] : '-';
        if (c == '-') {
          if (down[k]) fingers->Up(k);
          down[k] = false;
          continue;
        }
        const Vector2 at = c == 'I' ? kIn : kOut;
        // A finger already on the screen may only move; pressing again would start a second touch.
        if (down[k])
          fingers->Move(k, at);
        else
          fingers->Down(k, at);
        down[k] = true;
      }
      Step();
      // Keeps the first frame on which the flag was set; the remaining entries are still played.
      if (doneAt < 0 && step.IsComplete()) doneAt = static_cast<int>(f);
    }
    return doneAt;
  }

  const Vector2 kIn{540.f, 960.f};
  const Vector2 kOut{940.f, 960.f};
  scripting::BoxArea* area = nullptr;
  // Remembers across calls which fingers are on the screen. It has to match what was sent to the
  // touch input, so tests using Play should not press these fingers in another way.
  bool down[2] = {false, false};
  int starts = 0;
  int holds = 0;
};

TEST_F(TapHoldTest, HoldForATimeFollowsTheFingersFrameByFrame) {
  struct Case {
    const char* name;
    std::vector<std::string> frames;
    Vector2 offset;
    int doneAt;  // -1: never
    int starts;
    int holds;
  };
  // The interval is three frames. In the third case two frames inside are lost when the finger
  // leaves, and three more complete it at entry 5, with 2 starts and 5 holds. With one finger in
  // and one out, each frame starts a hold and ends it again, so the count never gets past one
  // frame. An offset of -400 takes the outside finger from 940 to 540, the centre of the area.
  const std::vector<Case> cases = {
      {"held inside: done on the frame the time equals the interval", {"I", "I", "I", "I"}, {}, 2, 1, 3},
      {"outside only", {"O", "O", "O", "O"}, {}, -1, 0, 0},
      {"out and back in counts from 0 again", {"I", "I", "O", "I", "I", "I"}, {}, 5, 2, 5},
      {"a lift ends nothing: the next touch goes on with the count", {"I", "I", "-", "I"}, {}, 3, 1, 3},
      {"two fingers, one outside, restart the hold every frame",
       {"IO", "IO", "IO", "IO", "IO"},
       {},
       -1,
       5,
       5},
      {"the offset moves the tested point onto the area", {"O", "O", "O"}, {-400.f, 0.f}, 2, 1, 3},
      {"and off it", {"I", "I", "I"}, {-400.f, 0.f}, -1, 0, 0},
  };
  Wake();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Haptics::Reset();
    starts = holds = 0;
    auto* step = Hold<HoldToGivenTimeInterval>(c.name);
    step->timeInterval = Frames(3);
    step->offset = c.offset;
    engine::Task<> run = Run(step);
    EXPECT_EQ(Play(*step, c.frames), c.doneAt);
    EXPECT_EQ(starts, c.starts);
    EXPECT_EQ(holds, c.holds);
    // A pulse at each start of a hold and one at completion.
    EXPECT_EQ(Medium(), c.starts + (c.doneAt >= 0 ? 1 : 0));
    // Lifts all fingers so that the next case starts with none down, and gives the run the frame
    // it needs to finish.
    Play(*step, {"", ""});
    EXPECT_EQ(run.IsCompletedSuccessfully(), c.doneAt >= 0);
    EXPECT_EQ(step->Completed(), c.doneAt >= 0);
    cancel.Cancel();
    Step();
    cancel = engine::CancellationTokenSource();
    engine::Object::Destroy(step->gameObject());
  }
}

TEST_F(TapHoldTest, AnUnselectedFilterIgnoresUpdatesAndAnInactiveAreaEndsTheHold) {
  auto* handle = Node("Handle")->AddComponent<engine::SelectableObject>();
  auto* step = Hold<HoldToGivenTimeInterval>("Hold");
  step->selectable = handle;
  step->timeInterval = Frames(3);
  Wake();
  engine::Task<> run = Run(step);
  Play(*step, {"I", "I"});
  EXPECT_EQ(starts, 0);
  handle->Select();
  Play(*step, {"I"});
  EXPECT_EQ(starts, 1);
  handle->Deselect();
  // The finger is off the area, but the update is dropped before it is looked at because the
  // handle is not selected.
  Play(*step, {"O"});
  EXPECT_TRUE(step->Inside()) << "an ignored update does not end the hold";
  handle->Select();
  Play(*step, {"I"});
  EXPECT_EQ(starts, 1);
  // The area's object switched off: no hold, and the one under way ends.
  area->gameObject()->SetActive(false);
  Play(*step, {"I"});
  EXPECT_FALSE(step->Inside());
  area->gameObject()->SetActive(true);
  // The ended hold had already counted two frames. Had the count been kept, these two would bring
  // it to four and pass the interval of three.
  Play(*step, {"I", "I"});
  EXPECT_EQ(starts, 2);
  EXPECT_FALSE(step->IsComplete()) << "the new hold counts from 0";
  // The third frame of the new hold reaches the interval, and the empty one lets the run finish.
  Play(*step, {"I", ""});
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

TEST_F(TapHoldTest, ACancelledHoldLeavesTheStepUnhookedAndHidesTheEffect) {
  GameObject* fx = Node("Fx");
  auto* step = Hold<HoldToGivenTimeInterval>("Hold");
  // Far longer than the few frames played here, so the hold cannot complete before it is
  // cancelled.
  step->timeInterval = 1.f;
  step->dragFxTrans = fx->transform();
  int exits = 0;
  Count(step->onExit, exits);
  Wake();
  engine::Task<> run = Run(step);
  Play(*step, {"I", "I"});
  cancel.Cancel();
  Play(*step, {"O"});
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_FALSE(step->Completed());
  EXPECT_EQ(exits, 0);
  EXPECT_FALSE(fx->activeSelf());
  // Compared with the count at this point, not with a fixed number, so only calls made after the
  // cancelled run matter.
  const int seen = holds;
  Play(*step, {"I", "I"});
  EXPECT_EQ(holds, seen) << "the handler went with the run";
}

TEST_F(TapHoldTest, ASecondRunKeepsTheHoldThatTheFirstLeftGoing) {
  auto* step = Hold<HoldToGivenTimeInterval>("Hold");
  step->timeInterval = Frames(3);
  Wake();
  engine::Task<> first = Run(step);
  // Three frames set the flag and the fourth lets the run end. The finger is still down on the
  // area afterwards, so the hold is never closed.
  Play(*step, {"I", "I", "I", "I"});
  ASSERT_TRUE(first.IsCompletedSuccessfully());
  ASSERT_TRUE(step->Inside());
  platform::Haptics::Reset();
  engine::Task<> second = Run(step);
  // The step still counts as inside, so the second run raises no new start, and its first frame
  // completes on the old count.
  EXPECT_EQ(Play(*step, {"I"}), 0) << "the old count is already over the interval";
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(Medium(), 1) << "the completion pulse only";
}

// The puppet of content/test/skeletons: "walk" lasts 1.5 s. Held for 0.5 s of holding it plays whole.
class ScrubTest : public TapHoldTest {
 protected:
  void SetUp() override {
    TapHoldTest::SetUp();
    puppet = Add<engine::SkeletonAnimation>("Puppet");
    puppet->skeletonDataAsset = "test/skeletons/puppet";
    step = Hold<HoldToPlaySpineAnimation>("Scrub");
    step->skeletonAnimation = puppet;
    step->animation = "walk";
    step->track = 1;
    // Thirty frames of holding cover the 1.5 s animation, so each frame held moves the pose on by
    // 0.05 s.
    step->completeAnimDuration = Frames(30);
    Wake();
  }
  std::shared_ptr<engine::TrackEntry> Entry() const { return puppet->state()->GetCurrent(1); }

  engine::SkeletonAnimation* puppet = nullptr;
  HoldToPlaySpineAnimation* step = nullptr;
};

TEST_F(ScrubTest, HoldingScrubsAFrozenEntryAndALaterHoldResumesWhereItStopped) {
  const engine::Vector3 centre = area->Center();
  EXPECT_EQ(step->Path(), (std::vector<engine::Vector3>{centre, centre}));
  engine::Task<> run = Run(step);
  // Ten of the thirty frames: 10 / 30 * 1.5 = 0.5 s into the animation.
  Play(*step, std::vector<std::string>(10, "I"));
  const std::shared_ptr<engine::TrackEntry> entry = Entry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->animationName(), "walk");
  EXPECT_FALSE(entry->loop);
  // A time scale of 0 stops the entry from advancing by itself, so only holding moves the pose.
  EXPECT_EQ(entry->timeScale, 0.f);
  EXPECT_EQ(entry->mixDuration, 0.f);
  EXPECT_NEAR(entry->animationStart, 0.5f, 1e-4f);  // a third of the holding time, of 1.5 s
  EXPECT_EQ(entry->animationLast, entry->animationStart);
  EXPECT_NEAR(entry->AnimationTime(), 0.5f, 1e-4f);
  // Let go and come back later: the pose holds, then goes on from there.
  Play(*step, {"-", "-", "-", "O", "I"});
  EXPECT_EQ(starts, 2);
  EXPECT_NE(Entry(), entry) << "the entry is set anew every frame";
  EXPECT_NEAR(Entry()->animationStart, 0.55f, 1e-4f);
  // Eleven frames are already counted, so the nineteenth entry here, index 18, makes thirty. The
  // list is longer than needed to show that the pose then stays at the end.
  const int doneAt = Play(*step, std::vector<std::string>(25, "I"));
  EXPECT_EQ(doneAt, 18) << "30 frames of holding in all";
  EXPECT_EQ(Entry()->animationStart, 1.5f);
  Play(*step, {"I"});
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  // A new run starts from the first pose.
  engine::Task<> again = Run(step);
  // The first entry closes any hold left from the run before. Leaving the area does not rewind the
  // pose, as shown above, so the value for one held frame, 0.05, comes from the new run starting
  // over.
  Play(*step, {"O", "I"});
  EXPECT_NEAR(Entry()->animationStart, 0.05f, 1e-4f);
}

}  // namespace
}  // namespace mechanics_test
