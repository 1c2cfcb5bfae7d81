/*
 * Runs the tween movement steps on scene nodes, advancing time frame by frame, and checks where
 * objects end up, when each task completes, and which sounds, haptics and log lines appear. Nodes
 * and steps are set up first, then Wake() and Execute() are called, and Step() or StepUntil()
 * carries the tween forward. Sounds and haptics are recorded, the first in a fixture member and
 * the second in a static recorder. The recurring question is whether a step holds its task until
 * arrival or completes it while the object is still travelling.
 */
#include "scripting/movement/tween_move_steps.h"

#include <string>

#include "engine/log/log.h"
#include "engine/math/quaternion.h"
#include "framework/services/service_locator.h"
#include "framework/testing/recording_services.h"
#include "platform/device/vibration.h"
#include "scripting/control_flow/sequence.h"
#include "scripting/objects/game_object_data.h"
#include "tests/scripting/step_fixture.h"

namespace scripting_test {

namespace {

using engine::Quaternion;
using engine::Vector3;
using namespace scripting;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TweenMoveTest : public StepTest {
 protected:
  // The haptics recorder is static, so without the reset a count from one test would leak into the
  // next. The locator receives the address of a fixture member, which is valid only while this
  // fixture lives.
  void SetUp() override {
    StepTest::SetUp();
    platform::Haptics::Reset();
    framework::ServiceLocator::Register<framework::IAudioService>(&audio);
  }
  int Haptics() const { return platform::Haptics::Recorder().Count("Haptic"); }

  framework::testing::RecordingAudio audio;
};

// One box and one step serve all the cases, so each pass clears the log and the recorded sounds
// and sets the start again. The third case goes from (-3, 5, 1) by (0, 2, 0) to (-3, 7, 1),
// showing that the distance is added to the current position.
TEST_F(TweenMoveTest, MoveByDistanceEndsAtOnceOrOnArrival) {
  struct Case {
    bool completeAfterMove;
    Vector3 start;
    Vector3 distance;
  };
  const Case cases[] = {
      {false, {0.f, 0.f, 0.f}, {0.f, 2.f, 0.f}},
      {true, {0.f, 0.f, 0.f}, {0.f, 2.f, 0.f}},
      {true, {-3.f, 5.f, 1.f}, {0.f, 2.f, 0.f}},
      {false, {1.f, 1.f, 4.f}, {2.f, 0.f, -4.f}},
  };
  GameObject* box = Node("Box");
  auto* step = Add<MoveGameObjectByTweenDistance>("Move");
  step->SetMoveObject(box->transform());
  step->SetDuration(0.5f);
  step->moveSFX = "slide";
  Wake();
  EXPECT_EQ(step->ease, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.completeAfterMove);
    log->Clear();
    audio.calls.clear();
    box->transform()->SetPosition(c.start);
    step->distance = c.distance;
    step->completeAfterMove = c.completeAfterMove;
    Task<> run = step->Execute({});
    EXPECT_EQ(audio.calls, std::vector<std::string>{"play slide"});
    const Vector3 end = c.start + c.distance;
    if (c.completeAfterMove) {
      EXPECT_FALSE(run.IsCompleted());
      // The end position is logged during Execute(), before any frame has passed, and only when
      // the step waits; the other branch checks that it is absent.
      EXPECT_EQ(log->Count(engine::LogLevel::Info), 1);
      EXPECT_TRUE(log->Contains(engine::LogLevel::Info, end.ToString()));
      ASSERT_TRUE(StepUntil([&] { return run.IsCompleted(); }, 60));
      ExpectNear(box->transform()->position(), end);
    } else {
      EXPECT_TRUE(run.IsCompletedSuccessfully());
      ExpectNear(box->transform()->position(), c.start);
      EXPECT_FALSE(log->Contains(engine::LogLevel::Info, end.ToString()));
      // Forty frames cover the 0.5 second tween. It has to finish here, because a tween still
      // running would pull the box away from the next case's start.
      Step(40);
      ExpectNear(box->transform()->position(), end);
    }
  }
  EXPECT_EQ(Problems(), 0);
}

TEST_F(TweenMoveTest, NextStepOfTheSequenceStartsAfterArrival) {
  GameObject* box = Node("Box");
  auto* seq = Add<Sequence>("Seq");
  auto* move = Add<MoveGameObjectByTweenDistance>("Move", seq->gameObject());
  auto* after = Add<FrameStep>("After", seq->gameObject());
  move->moveObject = box->transform();
  move->distance = {1.f, 0.f, 0.f};
  move->duration = 0.25f;
  move->completeAfterMove = true;
  after->frames = 0;
  Wake();
  Task<> run = seq->Execute({});
  // The position is tested before each frame, so After must stay unstarted from the moment
  // Execute() returns until x is within 0.0001 of 1.
  while (!run.IsCompleted() && box->transform()->position().x < 1.f - 1e-4f) {
    EXPECT_EQ(after->starts, 0);
    Step();
  }
  ASSERT_TRUE(StepUntil([&] { return run.IsCompleted(); }, 5));
  EXPECT_EQ(after->starts, 1);
}

TEST_F(TweenMoveTest, MoveFromVariableTakesTheDestinationWhenItRuns) {
  GameObject* held = Node("Held");
  GameObject* target = Node("Target");
  auto* data = Node("Var")->AddComponent<GameObjectData>();
  data->SetGameObject(held);
  target->transform()->SetPosition({4.f, 0.f, 0.f});
  auto* step = Add<MoveGameObjectByTweenFromGameObjectData>("Move");
  step->_gameObjectData = data;
  step->targetPos = target->transform();
  step->duration = 0.5f;
  step->vibrateOnMove = true;
  step->completeAfterMove = true;
  step->moveSFX = "whoosh";
  Wake();
  Task<> run = step->Execute({});
  // No frame has passed yet, so the haptic must come from Execute() itself and not from the
  // tween's progress.
  EXPECT_EQ(Haptics(), 1);
  EXPECT_EQ(platform::Haptics::Recorder().Last("Haptic")->args["strength"],
            platform::ToString(platform::HapticStrength::Medium));
  Step();
  // Moving the target one frame into the tween shows that the destination was read at Execute():
  // the object still ends at (4, 0, 0), not (0, 9, 0).
  target->transform()->SetPosition({0.f, 9.f, 0.f});
  ASSERT_TRUE(StepUntil([&] { return run.IsCompleted(); }, 60));
  ExpectNear(held->transform()->position(), {4.f, 0.f, 0.f});
  EXPECT_EQ(audio.calls, std::vector<std::string>{"play whoosh"});

  // Without waiting: ends at once and the move runs on.
  held->transform()->SetPosition({0.f, 0.f, 0.f});
  step->completeAfterMove = false;
  step->vibrateOnMove = false;
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
  // The count is cumulative, so staying at 1 means the second run, with vibrateOnMove off, added
  // nothing.
  EXPECT_EQ(Haptics(), 1);
  Step(40);
  ExpectNear(held->transform()->position(), {0.f, 9.f, 0.f});
}

TEST_F(TweenMoveTest, RotateTakesTheShortWayAndNeverWaits) {
  GameObject* wheel = Node("Wheel");
  GameObject* goal = Node("Goal");
  wheel->transform()->SetEulerAngles({0.f, 0.f, 350.f});
  goal->transform()->SetEulerAngles({0.f, 0.f, 10.f});
  auto* step = Add<RotateGameObjectByTween>("Turn");
  step->moveObject = wheel->transform();
  step->targetPos = goal->transform();
  step->duration = 1.f;
  step->vibrateOnMove = true;
  Wake();
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(Haptics(), 1);
  // Every frame stays within the 20 degrees between the two, passing through 0.
  float closestToZero = 360.f;
  for (int frame = 0; frame < 70; ++frame) {
    Step();
    // This angle is unsigned: 10 at both ends of the short way from 350 to 10 and 0 in the middle.
    // The limit of 10.5 leaves half a degree of slack, while the long way round would climb to
    // 180.
    const float fromZero = Quaternion::Angle(wheel->transform()->rotation(), Quaternion::identity());
    EXPECT_LE(fromZero, 10.5f) << "frame " << frame;
    closestToZero = std::min(closestToZero, fromZero);
  }
  // A jump straight from 350 to 10 would also stay under the limit above; coming within 1 degree
  // of 0 shows that the wheel swept through.
  EXPECT_LT(closestToZero, 1.f);
  EXPECT_NEAR(Quaternion::Angle(wheel->transform()->rotation(), goal->transform()->rotation()), 0.f, 0.05f);
}

// Durations are left at their default, and both waiting moves must still finish within five
// frames. The three steps act on the same box, so its final place is not checked.
TEST_F(TweenMoveTest, SoundAndHapticHappenEvenWithZeroDuration) {
  GameObject* box = Node("Box");
  GameObject* target = Node("Target");
  target->transform()->SetPosition({1.f, 2.f, 0.f});
  auto* data = Node("Var")->AddComponent<GameObjectData>();
  data->SetGameObject(box);
  auto* byDistance = Add<MoveGameObjectByTweenDistance>("ByDistance");
  byDistance->moveObject = box->transform();
  byDistance->distance = {1.f, 0.f, 0.f};
  byDistance->moveSFX = "a";
  byDistance->completeAfterMove = true;
  auto* fromData = Add<MoveGameObjectByTweenFromGameObjectData>("FromData");
  fromData->_gameObjectData = data;
  fromData->targetPos = target->transform();
  fromData->moveSFX = "b";
  fromData->vibrateOnMove = true;
  fromData->completeAfterMove = true;
  auto* turn = Add<RotateGameObjectByTween>("Turn");
  turn->moveObject = box->transform();
  turn->targetPos = target->transform();
  turn->vibrateOnMove = true;
  Wake();
  Task<> first = byDistance->Execute({});
  Task<> second = fromData->Execute({});
  EXPECT_TRUE(turn->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"play a", "play b"}));
  EXPECT_EQ(Haptics(), 2);
  ASSERT_TRUE(StepUntil([&] { return first.IsCompleted() && second.IsCompleted(); }, 5));
  EXPECT_TRUE(first.IsCompletedSuccessfully());
  EXPECT_TRUE(second.IsCompletedSuccessfully());
}

TEST_F(TweenMoveTest, CancelledRunStillEndsNormallyWhenTheMoveDoes) {
  GameObject* box = Node("Box");
  auto* step = Add<MoveGameObjectByTweenDistance>("Move");
  step->moveObject = box->transform();
  step->distance = {0.f, 3.f, 0.f};
  step->duration = 0.2f;
  step->completeAfterMove = true;
  Wake();
  engine::CancellationTokenSource source;
  Task<> run = step->Execute(source.Token());
  Step(2);
  source.Cancel();
  Step();
  // The token was cancelled two frames into a 0.2 second move, yet the task is still pending a
  // frame later and the box goes on to its full distance.
  EXPECT_FALSE(run.IsCompleted());
  ASSERT_TRUE(StepUntil([&] { return run.IsCompleted(); }, 30));
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(step->Completed());
  ExpectNear(box->transform()->position(), {0.f, 3.f, 0.f});
}

}  // namespace
}  // namespace scripting_test
