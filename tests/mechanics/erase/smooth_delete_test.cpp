/*
 * Runs the SmoothDelete step against a real scratch card and progress meter, with finger input
 * scripted by frame number. The fixture records the step's events, sounds and vibrations. Tests
 * set the step's fields, call Start() to wake the scene and begin a run, then advance frames and
 * compare the counts. Progress rises in Erase mode and falls in Restore mode, and a run completes
 * only at a finger up, once the target and the step's condition are both met. The last part checks
 * two conditions that read the progress of several steps, without running any of them.
 */
#include "mechanics/erase/smooth_delete.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/selectable_object.h"
#include "engine/render/renderer.h"
#include "engine/render/scratch_card.h"
#include "engine/render/sprite.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/testing/fingers.h"
#include "framework/services/service_locator.h"
#include "framework/testing/recording_services.h"
#include "platform/device/vibration.h"
#include "scripting/conditions/basic_conditions.h"
#include "scripting/hints/hint_steps.h"
#include "tests/scripting/step_fixture.h"

namespace mechanics_test {
namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::ScratchMode;
using engine::Vector2;
using engine::Vector3;
using mechanics::SmoothDelete;

// Keeps the length of each vibration and still passes the call to the base class, so its own
// recording goes on as well.
class DurationVibration : public framework::testing::RecordingVibration {
 public:
  std::vector<long long> durations;
  void Play(long long duration) override {
    durations.push_back(duration);
    RecordingVibration::Play(duration);
  }
};

// A condition the test sets.
class Switch : public scripting::VisualCondition {
 public:
  bool value = false;
  bool Check() override { return value; }
};

// An erase step over a 200x200 pixel picture (2x2 world units at the origin) with its card and
// meter; the brush is the card's round one at eraseTextureScale 4 (256 pixels across), so one
// stroke over the centre rubs out most of it.
class SmoothDeleteTest : public scripting_test::StepTest {
 protected:
  // Everything the step needs is in place before Start() wakes it. Tests can still change fields
  // in between, and the run picks those changes up.
  void SetUp() override {
    StepTest::SetUp();
    framework::ServiceLocator::Register<framework::IAudioService>(&audio);
    framework::ServiceLocator::Register<framework::IVibrationService>(&vibration);
    fingers = engine::testing::Fingers::Install();
    picture = Node("Picture");
    renderer = picture->AddComponent<engine::SpriteRenderer>();
    // The rectangle covers the whole texture, so the step uses this sprite directly. A sprite that
    // is only part of a texture is copied first, as the atlas test shows.
    renderer->SetSprite(Picture({200, 200}, engine::Rect(0, 0, 200, 200)));
    GameObject* cardObject = Node("Card");
    card = cardObject->AddComponent<engine::ScratchCard>();
    meter = cardObject->AddComponent<engine::ScratchCardProgress>();
    meter->card = card;
    step = Add<SmoothDelete>("Rub");
    step->maskSpriteRenderer = renderer;
    step->scratchCard = card;
    step->scratchProgress = meter;
    step->eraseTextureScale = 4.f;
    step->soundFX = "Rub";
    // The listeners only record. Tests compare the recorded points and counts, and SetUp's own
    // listener checks the arguments of OnTriggered.
    step->OnStartDelete.Add([this](Vector3 p) { starts.push_back(p); });
    step->OnStopDelete.Add([this] { ++stops; });
    step->OnDeleting.Add([this](Vector3 p) { deleting.push_back(p); });
    step->OnDeleteProgress.Add([this](float) { ++progressEvents; });
    step->OnTriggered.Add([this](scripting::ILoggableAction* s, bool ending) {
      EXPECT_EQ(s, step);
      EXPECT_TRUE(ending);
      ++triggered;
    });
  }

  // A rectangle smaller than textureSize makes the sprite part of an atlas, which sends the step
  // down its copying path.
  static std::shared_ptr<engine::Sprite> Picture(Vector2 textureSize, engine::Rect rect) {
    auto s = engine::Sprite::Create("pictures/cat", textureSize, rect);
    s->SetName("Cat");
    return s;
  }

  // The frame `n` frames from now, as the scripted fingers count them.
  static int F(int n) { return engine::Time::frameCount() + n; }

  // Fingers work in screen points, so the depth of the projected point is dropped.
  Vector2 ScreenOf(const Vector3& world) const {
    const Vector3 p = mainCamera->WorldToScreenPoint(world);
    return {p.x, p.y};
  }

  // Runs one frame between waking and executing, so the scene has been through its first frame
  // when the run begins. Set the step's fields before calling this.
  engine::Task<> Start() {
    Wake();
    Step();
    return step->Execute(cancel.Token());
  }

  // Down at the world point and two small moves: three updates (the down frame's first), then up.
  void Rub(const Vector3& at, int delay = 1, bool overInterface = false) {
    const int frame = F(delay);
    fingers->Down(0, ScreenOf(at), frame, overInterface)
        .Move(0, ScreenOf(at + Vector3(0.1f, 0, 0)), frame + 1)
        .Move(0, ScreenOf(at + Vector3(0.2f, 0, 0)), frame + 2)
        .Up(0, frame + 3);
  }

  // A call counts only if both its name and its strength match. One without a strength reads as an
  // empty string and is passed over.
  int MediumPulses() const {
    int n = 0;
    for (const auto& call : platform::Haptics::Recorder().Calls())
      if (call.name == "Haptic" &&
          call.args.value("strength", "") == platform::ToString(platform::HapticStrength::Medium))
        ++n;
    return n;
  }

  framework::testing::RecordingAudio audio;
  DurationVibration vibration;
  std::shared_ptr<engine::testing::Fingers> fingers;
  engine::CancellationTokenSource cancel;
  GameObject* picture = nullptr;
  engine::SpriteRenderer* renderer = nullptr;
  engine::ScratchCard* card = nullptr;
  engine::ScratchCardProgress* meter = nullptr;
  SmoothDelete* step = nullptr;
  std::vector<Vector3> starts;
  std::vector<Vector3> deleting;
  int stops = 0;
  int progressEvents = 0;
  int triggered = 0;
};

// Follows one full run: the set-up of the card, a rub past the target with the finger held,
// completion at the finger up, and silence afterwards.
TEST_F(SmoothDeleteTest, SetsTheCardUpAndCompletesAtFingerUpOnceRubbedEnough) {
  engine::Task<> run = Start();
  // The card, as the run left it.
  ASSERT_TRUE(card->surfaceMaterial);
  EXPECT_EQ(renderer->sharedMaterial(), card->surfaceMaterial.get());
  EXPECT_EQ(card->brushMaterial->shaderName, engine::ScratchCard::kBrushShader);
  EXPECT_EQ(meter->progressMaterial->shaderName, engine::ScratchCard::kMaskProgressShader);
  EXPECT_TRUE(meter->sampleSourceTexture);
  // The meter measures the card's own render texture. If it pointed at another texture, progress
  // would not follow the rubbing.
  EXPECT_EQ(meter->progressMaterial->mainTexture(), card->renderTexture());
  EXPECT_EQ(card->surface.get(), renderer->transform());
  EXPECT_EQ(card->scratchData.camera, mainCamera);
  EXPECT_EQ(step->MainCamera(), mainCamera);
  EXPECT_EQ(card->brushSize, 4.f);
  EXPECT_EQ(card->mode, ScratchMode::Erase);
  // In Erase mode a fresh card gives true here while progress is 0. The Restore test expects the
  // opposite pair, false and 1.
  EXPECT_TRUE(card->IsScratched());
  EXPECT_EQ(step->GetDeleteProgress(), 0.f);
  EXPECT_TRUE(log->Contains(LogLevel::Info, "is completed False"));
  // The default condition came with the step.
  EXPECT_NE(dynamic_cast<scripting::AlwaysTrue*>(step->completeCondition.get()), nullptr);

  // Rubbed past the target, but the finger stays down: not yet.
  fingers->Down(0, ScreenOf({0, 0, 0}), F(1))
      .Move(0, ScreenOf({0.1f, 0, 0}), F(2))
      .Move(0, ScreenOf({0.1f, 0, 0}), F(3));
  Step(5);
  EXPECT_GE(step->GetDeleteProgress(), 0.8f);
  EXPECT_TRUE(step->IsDeleteComplete());
  EXPECT_FALSE(run.IsCompleted());
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_NEAR(starts[0].x, 0.f, 1e-4f);
  // The three scripted frames give an update each. The check is a lower bound because the finger
  // stays down for the frames after them.
  EXPECT_GE(deleting.size(), 3u);
  EXPECT_EQ(audio.Count("play Rub"), 1);  // the first update sets the start; updates in place are silent
  fingers->Up(0, F(1));
  Step(3);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(step->Completed());
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(audio.Count("stop Rub"), 1);
  EXPECT_EQ(triggered, 1);
  // Completion gives one vibration of 50 through the service. The medium pulse is recorded
  // separately, by the platform's haptics.
  EXPECT_EQ(vibration.durations, std::vector<long long>{50});
  EXPECT_EQ(MediumPulses(), 1);
  EXPECT_EQ(Problems(), 0);

  // Unhooked with the run's end: fingers reach the step no more.
  fingers->Down(0, ScreenOf({0, 0, 0}), F(1)).Up(0, F(2));
  Step(3);
  EXPECT_EQ(starts.size(), 1u);
  EXPECT_EQ(stops, 1);
}

// One row of the finger table: the settings before the run, then the expected outcome. `starts`
// and `updates` are the numbers of OnStartDelete and OnDeleting events, and `what` becomes the
// test's name.
struct Timeline {
  const char* what;
  bool overInterface;
  float target;
  bool condition;
  bool completes;
  int starts;
  int updates;
};

class SmoothDeleteTimelineTest : public SmoothDeleteTest, public ::testing::WithParamInterface<Timeline> {};

// Plays the same rub for every row, so that only the interface flag, the target and the condition
// can change the outcome.
TEST_P(SmoothDeleteTimelineTest, FingerTimeline) {
  const Timeline& c = GetParam();
  step->targetDeletePercentage = c.target;
  // Takes the place of the default condition, which is always true. It must be assigned before
  // Start() so that the run uses it.
  auto* condition = step->gameObject()->AddComponent<Switch>();
  condition->value = c.condition;
  step->completeCondition = condition;
  engine::Task<> run = Start();
  Rub({0, 0, 0}, 1, c.overInterface);
  // The up falls on the fourth frame, which leaves two frames for the run to finish.
  Step(6);
  EXPECT_EQ(run.IsCompleted(), c.completes);
  EXPECT_EQ(static_cast<int>(starts.size()), c.starts);
  EXPECT_EQ(static_cast<int>(deleting.size()), c.updates);
  EXPECT_EQ(progressEvents, c.updates);
  EXPECT_EQ(stops, 1);  // the finger up is always heard
  EXPECT_EQ(MediumPulses(), 1);
  // A sound plays for each update that moves the finger. Of three updates the first only sets the
  // starting point, so two sounds are expected.
  EXPECT_EQ(audio.Count("play Rub"), c.updates > 0 ? c.updates - 1 : 0);  // not on the first
  // Ends the rows that are still waiting. For a completed run this changes nothing that is
  // checked.
  cancel.Cancel();
  Step(2);
}

// A target of 1 stays out of reach of one rub: the corners lie about 141 pixels from the centre,
// the brush reaches 128, and the finger moves away from the left ones. A target of 0 is met with
// nothing rubbed, so even a finger up over the interface completes that row.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmoothDeleteTimelineTest,
    ::testing::Values(Timeline{"rubbed_enough", false, 0.8f, true, true, 1, 3},
                      Timeline{"not_enough", false, 1.f, true, false, 1, 3},
                      Timeline{"condition_false", false, 0.8f, false, false, 1, 3},
                      Timeline{"over_the_interface", true, 0.8f, true, false, 0, 0},
                      // The completion test runs at that finger up too.
                      Timeline{"over_the_interface_nothing_to_rub", true, 0.f, true, true, 0, 0}),
    [](const ::testing::TestParamInfo<Timeline>& info) { return std::string(info.param.what); });

TEST_F(SmoothDeleteTest, DeletingPointTakesTheHeaderOffsetAndItsDepth) {
  step->brushHeaderOffset = {0.5f, -0.25f, -3.f};
  engine::Task<> run = Start();
  fingers->Down(0, ScreenOf({0.2f, 0.4f, 0}), F(1)).Move(0, ScreenOf({0.3f, 0.4f, 0}), F(2)).Up(0, F(3));
  Step(4);
  ASSERT_EQ(deleting.size(), 2u);  // the down frame's update, then the move
  // The finger at (0.3, 0.4) plus the offset (0.5, -0.25) gives (0.8, 0.15).
  EXPECT_NEAR(deleting[1].x, 0.8f, 1e-4f);
  EXPECT_NEAR(deleting[1].y, 0.15f, 1e-4f);
  EXPECT_EQ(deleting[1].z, -3.f);
}

// Restore turns the comparison round: progress starts at 1, rubbing lowers it, and the run
// completes once it is no higher than the target.
TEST_F(SmoothDeleteTest, RestoreStartsRubbedOutAndCompletesAtOrBelowTheTarget) {
  step->scratchMode = ScratchMode::Restore;
  engine::Task<> run = Start();
  EXPECT_EQ(card->mode, ScratchMode::Restore);
  EXPECT_FALSE(card->IsScratched());
  EXPECT_EQ(step->GetDeleteProgress(), 1.f);
  EXPECT_TRUE(step->IsBeingDeleted());
  Rub({0, 0, 0});
  Step(7);
  EXPECT_LE(step->GetDeleteProgress(), 0.8f);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(step->GetEventName(), "Restore Cat");
}

TEST_F(SmoothDeleteTest, ATool) {
  GameObject* toolObject = Node("Sponge");
  toolObject->transform()->SetPosition({0.5f, 0.5f, 0});
  auto* tool = toolObject->AddComponent<engine::SelectableObject>();
  step->selectable = tool;
  step->targetDeletePercentage = 2.f;  // the card rubs on its own: keep the step waiting
  // The step takes the card's offset as its base when the run starts, so this has to be set before
  // Start().
  card->brushOffset = {3, 4};
  engine::Task<> run = Start();
  EXPECT_EQ(step->offset, Vector2(3, 4));

  // Not selected: updates do nothing.
  Rub({0, 0, 0});
  Step(7);
  EXPECT_TRUE(deleting.empty());
  EXPECT_EQ(audio.Count("play Rub"), 0);
  EXPECT_EQ(card->brushOffset, Vector2(3, 4));

  // Selected: the brush follows the tool, offset + (tool - finger) x 100.
  tool->Select();
  ASSERT_TRUE(tool->isSelected());
  fingers->Down(0, ScreenOf({0.2f, 0, 0}), F(1)).Move(0, ScreenOf({0.1f, 0.1f, 0}), F(2));
  Step(1);  // the down, and its frame's update at the same point
  // The tool is at (0.5, 0.5) and the finger at (0.2, 0), so the added offset is (0.3, 0.5) x 100,
  // or (30, 50).
  EXPECT_NEAR(card->brushOffset.x, 3 + 30.f, 1e-2f);
  EXPECT_NEAR(card->brushOffset.y, 4 + 50.f, 1e-2f);
  Step(1);
  EXPECT_EQ(deleting.size(), 2u);
  // The finger is now at (0.1, 0.1), which adds (40, 40) to the base (3, 4). The result is
  // computed afresh from the base and not from the last offset, or x would come to 73.
  EXPECT_NEAR(card->brushOffset.x, 3 + 40.f, 1e-2f);
  EXPECT_NEAR(card->brushOffset.y, 4 + 40.f, 1e-2f);
  fingers->Up(0, F(1));
  Step(2);
}

// Cancelling is not a failure. The closing steps still run, the step counts as completed, and the
// cancellation is logged once as an exception.
TEST_F(SmoothDeleteTest, CancelledRunExitsCompletedAfterItsClosingSteps) {
  engine::Task<> run = Start();
  cancel.Cancel();
  Step(2);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(step->Completed());
  EXPECT_EQ(triggered, 1);
  EXPECT_EQ(vibration.durations, std::vector<long long>{50});
  EXPECT_EQ(log->Count(LogLevel::Exception), 1);
}

// A broken level is not won: the run fails, naming the object and the missing part.
class SmoothDeleteMissingTest : public SmoothDeleteTest, public ::testing::WithParamInterface<std::string> {};

// Each parameter clears one field before the run. Unlike a cancelled run, this one faults, is not
// marked completed and does not trigger.
TEST_P(SmoothDeleteMissingTest, FailsTheRun) {
  const std::string field = GetParam();
  if (field == "maskSpriteRenderer") step->maskSpriteRenderer = nullptr;
  if (field == "scratchCard") step->scratchCard = nullptr;
  if (field == "scratchProgress") step->scratchProgress = nullptr;
  engine::Task<> run = Start();
  Step(2);
  EXPECT_TRUE(run.IsFaulted());
  EXPECT_FALSE(step->Completed());
  EXPECT_EQ(triggered, 0);
  // A single error line must name both the step's object, Rub, and the missing field. Two lines
  // with one name each would not do.
  bool named = false;
  for (const auto& line : log->lines)
    if (line.level == LogLevel::Error && line.text.find("Rub") != std::string::npos &&
        line.text.find(field) != std::string::npos)
      named = true;
  EXPECT_TRUE(named);
}

INSTANTIATE_TEST_SUITE_P(Fields, SmoothDeleteMissingTest,
                         ::testing::Values("maskSpriteRenderer", "scratchCard", "scratchProgress"));

TEST_F(SmoothDeleteTest, PathIsReadyForTheHintBeforeAnyRun) {
  auto* hint = Add<scripting::ShowHintPath>("Hint");
  hint->hintedAction = step;
  Wake();
  Step();
  // The path runs from the lower left corner of the 2 x 2 picture to its upper right corner, and
  // the hint takes it over without the step having run.
  const std::vector<Vector3> path = {{-1, -1, 0}, {1, 1, 0}};
  EXPECT_EQ(step->Path(), path);
  EXPECT_EQ(hint->path, path);
}

TEST_F(SmoothDeleteTest, AtlasSpriteIsCopiedOnceAndItsSourceHidden) {
  // The sprite is the right half of a 400 x 200 texture, so the step cannot rub it without making
  // a picture of its own.
  renderer->SetSprite(Picture({400, 200}, engine::Rect(200, 0, 200, 200)));
  renderer->SetSortingOrder(7);
  engine::Task<> run = Start();
  engine::SpriteRenderer* copy = step->maskSpriteRenderer.get();
  ASSERT_NE(copy, renderer);
  EXPECT_EQ(copy->gameObject()->name(), "Picture (Clone)");
  EXPECT_EQ(copy->transform()->parent(), picture->transform());
  EXPECT_EQ(copy->sprite()->name(), "Picture (Clone)(Clone)");
  // The copy's rectangle starts at 0, 0 because it has its own texture and no longer sits at x 200
  // in the atlas.
  EXPECT_EQ(copy->sprite()->rect(), engine::Rect(0, 0, 200, 200));
  EXPECT_EQ(copy->sortingOrder(), 7);
  // The source is hidden by its alpha and not switched off. The copy is its child, so an inactive
  // source would hide the copy too.
  EXPECT_EQ(renderer->color().a, 0.f);
  EXPECT_EQ(card->surface.get(), copy->transform());
  cancel.Cancel();
  Step(2);

  // A later run finds a sprite of its own.
  engine::CancellationTokenSource again;
  engine::Task<> second = step->Execute(again.Token());
  // The step's field already points at the copy, so the second run keeps it and the picture still
  // has one child.
  EXPECT_EQ(step->maskSpriteRenderer.get(), copy);
  EXPECT_EQ(picture->transform()->childCount(), 1);
  again.Cancel();
  Step(2);
}

// Without a set name the sprite's name is used. The verb follows scratchMode at the time of the
// call, and no run is needed.
TEST_F(SmoothDeleteTest, EventName) {
  EXPECT_EQ(step->GetEventName(), "Erase Cat");
  step->SetEventName("12");
  EXPECT_EQ(step->GetEventName(), "Erase 12");
  step->scratchMode = ScratchMode::Restore;
  EXPECT_EQ(step->GetEventName(), "Restore 12");
}

// A listener held by its behaviour's lifetime is gone with it.
class StartCounter : public engine::Behaviour {
 public:
  int seen = 0;
  // The point is not used, but the parameter has to be there to match the event's signature.
  void Note(Vector3) { ++seen; }
};

TEST_F(SmoothDeleteTest, DestroyedListenerIsNeverCalledAndDisposalUnhooks) {
  auto* counter = Add<StartCounter>("Visual");
  // Ties the subscription to the counter's lifetime, so destroying the counter removes it from the
  // step's event.
  counter->untilDestroyed().Listen(step->OnStartDelete, counter, &StartCounter::Note);
  step->targetDeletePercentage = 2.f;  // never done
  engine::Task<> run = Start();
  fingers->Down(0, ScreenOf({0, 0, 0}), F(1)).Up(0, F(2));
  Step(3);
  EXPECT_EQ(counter->seen, 1);
  engine::Object::Destroy(counter->gameObject());
  Step();
  fingers->Down(0, ScreenOf({0, 0, 0}), F(1)).Up(0, F(2));
  Step(3);
  // The fixture's own listener heard the second down, so the event was raised again after the
  // counter had gone. The counter itself is not read here, since it no longer exists.
  EXPECT_EQ(starts.size(), 2u);

  // The step's own object going away ends the run and unhooks the fingers.
  engine::Object::Destroy(step->gameObject());
  Step(2);
  EXPECT_TRUE(run.IsCompleted());
  EXPECT_EQ(engine::TouchInput::OnFingerDown.Count(), 0u);
}

// ---- conditions

class EraseConditionTest : public SmoothDeleteTest {
 protected:
  // Makes a step with no card or meter, whose progress therefore reads 0.
  SmoothDelete* Other(const std::string& name) { return Add<SmoothDelete>(name); }
};

// Walks both conditions from empty lists to a touched decoy. Each stage builds on the one before,
// so the order of the blocks matters.
TEST_F(EraseConditionTest, TruthTables) {
  // Progress comes from each step's meter; a step without one reads 0.
  SmoothDelete* correctA = step;
  SmoothDelete* correctB = Other("CorrectB");
  SmoothDelete* fake = Other("Fake");
  GameObject* fakeCard = Node("FakeCard");
  auto* fakeScratch = fakeCard->AddComponent<engine::ScratchCard>();
  auto* fakeMeter = fakeCard->AddComponent<engine::ScratchCardProgress>();
  fakeMeter->card = fakeScratch;
  fake->scratchProgress = fakeMeter;
  // No step is executed here, so the cards have to be initialised by hand before they can be
  // scratched.
  fakeScratch->Initialize();
  card->Initialize();

  auto* only = Add<mechanics::IsOnlyDeleteCorrectTarget>("Only");
  auto* all = Add<mechanics::IsDeleteAllCorrectTarget>("All");
  EXPECT_TRUE(only->Check());  // no decoys
  EXPECT_FALSE(all->Check());  // no correct steps
  only->fakeDeletes = {fake};
  all->correctDeletes = {correctA, correctB};
  all->fakeDeletes = {fake};

  EXPECT_TRUE(only->Check());
  EXPECT_FALSE(all->Check());
  // Scratching alone does not change what the conditions read. The meter has to be updated before
  // progress moves off 0.
  card->ScratchAt({0, 0});
  meter->UpdateProgress();
  EXPECT_TRUE(only->Check());
  EXPECT_TRUE(all->Check());  // one touched correct step suffices
  fakeScratch->ScratchAt({0, 0});
  fakeMeter->UpdateProgress();
  // Touching a decoy fails both conditions, even though a correct step is still touched.
  EXPECT_FALSE(only->Check());
  EXPECT_FALSE(all->Check());
}

}  // namespace
}  // namespace mechanics_test
