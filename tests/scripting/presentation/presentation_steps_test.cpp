/*
 * Exercises the steps for sound, typed chat text, tweens, fades and animation playback against
 * recording services and real engine components. Time moves only when a test calls Step, in frames
 * of 1/60 s, so durations are checked as frame counts. Tests start a step with Execute and then
 * ask its task whether it has ended, failed or been cancelled. The steps treat cancellation
 * differently: chat text and PlayUnityAnimation end cancelled, the scale tween and the legacy wait
 * end as successful, and the fades and the rotation ignore the token.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/legacy_animation.h"
#include "engine/audio/audio_source.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "engine/runtime/time.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "framework/localization/localization_service.h"
#include "framework/services/service_locator.h"
#include "framework/testing/recording_services.h"
#include "platform/device/vibration.h"
#include "scripting/presentation/animation_steps.h"
#include "scripting/presentation/bubble_chat.h"
#include "scripting/presentation/sound_steps.h"
#include "scripting/presentation/tween_steps.h"
#include "tests/scripting/step_fixture.h"

namespace scripting_test {

namespace {

using engine::CancellationTokenSource;
using engine::Color;
using engine::LogLevel;
using engine::Vector3;
using namespace scripting;

class PresentationTest : public StepTest {
 protected:
  // The locator is given plain pointers to members of the fixture, so they are good only as long
  // as the test object lives. Registration comes before the steps are made, so a step can look a
  // service up at any point.
  void SetUp() override {
    StepTest::SetUp();
    framework::ServiceLocator::Register<framework::IAudioService>(&audio);
    framework::ServiceLocator::Register<framework::ILocalizationService>(&texts);
    framework::ServiceLocator::Register<framework::IVibrationService>(&vibration);
  }

  // An inactive group under the awake root: one case of a table, woken on its own.
  engine::GameObject* Group(const std::string& name) {
    Wake();
    engine::GameObject* g = Node(name);
    // Switched off before any step is added to it. The steps wake only when the test activates the
    // group, after their fields have been filled in.
    g->SetActive(false);
    return g;
  }

  // Frames until the task ends; -1 if not within max.
  int FramesUntil(const Task<>& run, int max = 600) {
    // Steps first and looks afterwards, so a task that had ended before the call still gives 1.
    // Callers that expect an end within Execute must check for it themselves.
    for (int frame = 1; frame <= max; ++frame) {
      Step();
      if (run.IsCompleted()) return frame;
    }
    return -1;
  }

  framework::testing::RecordingAudio audio;
  // Hands out the strings stored in texts and lists the requested ids in asked.
  framework::testing::RecordingLocalization texts;
  framework::testing::RecordingVibration vibration;
};

TEST_F(PresentationTest, SoundStepsPlayOrStopAndEndAtOnce) {
  struct Case {
    const char* name;
    bool play;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"music", true, {"play music"}},
      {"music", false, {"stop music"}},
      // Play without a name stops rather than plays.
      {"", true, {"stop "}},
  };
  auto* step = Add<PlayAudioByAudioMaster>("Step");
  Wake();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.play ? " play" : " stop"));
    // Cleared for each case because the whole list is compared, which also catches an extra call.
    audio.calls.clear();
    step->nameMusic = c.name;
    step->Play = c.play;
    EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
    EXPECT_EQ(audio.calls, c.calls);
  }
}

// The second step has a clip but no source. It completes and logs no problem, so a missing source
// is allowed, unlike a missing target in the tween and colour steps.
TEST_F(PresentationTest, PlayAudioGivesTheSourceItsClipAndSkipsAMissingSource) {
  auto* source = Node("Speaker")->AddComponent<engine::AudioSource>();
  auto* withSource = Add<PlayAudio>("With");
  auto* without = Add<PlayAudio>("Without");
  Wake();
  withSource->audioSource = source;
  withSource->audioClip =
      engine::AssetRef<engine::AudioClip>("sfx/ding", engine::AudioClip::Create("ding", 2.f));
  without->audioClip = withSource->audioClip;
  EXPECT_TRUE(withSource->Execute({}).IsCompletedSuccessfully());
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->clip()->name(), "ding");
  EXPECT_TRUE(without->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(Problems(), 0);
}

// The default of 100 ms has no effect on the run: the step ends in the call, the service records
// nothing and the platform is not vibrating.
TEST_F(PresentationTest, VibrateEndsAtOnceWithoutVibrating) {
  auto* step = Add<Vibrate>("Step");
  Wake();
  EXPECT_EQ(step->milliseconds, 100);
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(vibration.calls, 0);
  EXPECT_FALSE(platform::Vibration::IsVibrating());
}

// 30 ms of scaled time is two 1/60 s frames, so a text of n units ends on frame 2n.
TEST_F(PresentationTest, BubbleChatTypesTheLocalisedTextOneUnitPerDelay) {
  struct Case {
    const char* text;
    std::vector<std::string> typed;  // the bubble after each delay has begun
  };
  const Case cases[] = {
      {"Hi!", {"H", "Hi", "Hi!"}},
      {"", {}},
      {"né", {"n", "né"}},
      // A character outside the basic plane counts two units: typed whole, then a pause.
      {"a\xF0\x9F\x98\x80", {"a", "a\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80"}},
  };
  auto* chat = Add<BubbleChat>("Step");
  auto* bubble = Node("Bubble")->AddComponent<engine::Text>();
  Wake();
  chat->chatText = bubble;
  chat->dialogId = "greet";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    texts.texts["greet"] = c.text;
    // Leftover text shows that the old content goes within the call: it is replaced by the first
    // unit, or by nothing when the text is empty.
    bubble->SetText("old");
    Task<> run = chat->Execute({});
    if (c.typed.empty()) {
      EXPECT_TRUE(run.IsCompletedSuccessfully());
      EXPECT_EQ(bubble->text(), "");
      continue;
    }
    // The first unit is typed inside Execute, and a delay follows each unit, the last one too.
    // "Hi!" shows H at frame 0, Hi at frame 2 and the full text at frame 4, and the run ends at
    // frame 6.
    for (size_t i = 0; i < c.typed.size(); ++i) {
      EXPECT_EQ(bubble->text(), c.typed[i]) << "unit " << i;
      EXPECT_FALSE(run.IsCompleted());
      Step(2);
    }
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_TRUE(chat->Completed());
  }
  EXPECT_EQ(texts.asked.back(), "greet");
  EXPECT_EQ(Problems(), 0);
}

// The typing delay runs on scaled time, so a time scale of 0 holds the text still and typing goes
// on from the same place afterwards. Cancelling ends the task as cancelled, leaves Completed false
// and keeps what has been typed so far.
TEST_F(PresentationTest, BubbleChatStopsWhilePausedAndEndsCancelled) {
  auto* chat = Add<BubbleChat>("Step");
  auto* bubble = Node("Bubble")->AddComponent<engine::Text>();
  Wake();
  chat->chatText = bubble;
  chat->dialogId = "long";
  texts.texts["long"] = "abcdef";
  CancellationTokenSource source;
  Task<> run = chat->Execute(source.Token());
  Step(2);
  EXPECT_EQ(bubble->text(), "ab");
  engine::Time::SetTimeScale(0.f);
  // Long enough to type the remaining four characters at normal speed, so an unchanged text means
  // the delay really stood still.
  Step(30);
  EXPECT_EQ(bubble->text(), "ab");
  engine::Time::SetTimeScale(1.f);
  Step(2);
  EXPECT_EQ(bubble->text(), "abc");
  source.Cancel();
  Step();
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_FALSE(chat->Completed());
  EXPECT_EQ(bubble->text(), "abc");
}

TEST_F(PresentationTest, BubbleChatWithoutTheServiceTypesTheIdAndWarns) {
  // Takes away what SetUp registered, so the step has to fall back on the id.
  framework::ServiceLocator::RemoveService<framework::ILocalizationService>();
  auto* chat = Add<BubbleChat>("Step");
  auto* bubble = Node("Bubble")->AddComponent<engine::Text>();
  Wake();
  chat->chatText = bubble;
  chat->dialogId = "id";
  Task<> run = chat->Execute({});
  // Two characters at two frames each: the id is typed at the same pace as a localised text.
  Step(4);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(bubble->text(), "id");
  // One warning for the whole run, not one for each character.
  EXPECT_EQ(log->Count(LogLevel::Warning), 1);
}

// Cancelling ends only the waiting, not the tween. The task still counts as successful and
// Completed is true, an error line is logged, and the target goes on to its end scale. A step that
// follows may therefore start while the scale is still changing.
TEST_F(PresentationTest, TweenScaleRunsToItsEndOrSwallowsCancellation) {
  struct Case {
    const char* name;
    bool cancel;
  };
  const Case cases[] = {{"to the end", false}, {"cancelled", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* group = Group(c.name);
    auto* step = Add<TweenScale>("Step", group);
    engine::Transform* target = Node("Target", group)->transform();
    step->target = target;
    step->startScale = Vector3(0.5f, 0.5f, 0.5f);
    step->endScale = Vector3(2.f, 2.f, 2.f);
    step->duration = 0.5f;
    group->SetActive(true);
    EXPECT_EQ(target->localScale(), Vector3(1.f, 1.f, 1.f));  // setStartValueOnInit off
    CancellationTokenSource source;
    Task<> run = step->Execute(source.Token());
    // The start scale is written inside Execute, before the first frame.
    EXPECT_EQ(target->localScale(), Vector3(0.5f, 0.5f, 0.5f));
    // Ten of the tween's thirty frames, so the cancellation falls in the middle of it.
    Step(10);
    EXPECT_FALSE(run.IsCompleted());
    if (c.cancel) source.Cancel();
    // About twenty frames remain, so 40 leaves a margin. ASSERT stops the test if the run never
    // ends, as the checks below need a finished task.
    ASSERT_GT(FramesUntil(run, 40), 0);
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_TRUE(step->Completed());
    // The log is not cleared between the cases. Expecting 0 and then 1 works because the cancelled
    // case comes last.
    EXPECT_EQ(log->Count(LogLevel::Error), c.cancel ? 1 : 0);
    EXPECT_EQ(log->Contains(LogLevel::Error, "Tween scale canceled"), c.cancel);
    if (c.cancel) {
      // Cancelling must not make the target jump to its end scale.
      EXPECT_LT(target->localScale().x, 2.f);
    }
    Step(40);
    EXPECT_EQ(target->localScale(), Vector3(2.f, 2.f, 2.f));  // the tween ran on
  }
}

// With the flag on, waking is enough to write the start scale, and Execute is never called.
// startScale is left at its default, which is zero on all axes, so the target stays invisible
// until the tween runs.
TEST_F(PresentationTest, TweenScaleCanSetItsStartScaleWhenTheLevelIsMade) {
  auto* step = Add<TweenScale>("Step");
  engine::Transform* target = Node("Target")->transform();
  step->target = target;
  step->setStartValueOnInit = true;
  EXPECT_EQ(step->ease, 1);  // Linear
  EXPECT_EQ(step->duration, 0.1f);
  Wake();
  EXPECT_EQ(target->localScale(), Vector3(0.f, 0.f, 0.f));
}

// The fades and the rotation wait for their tween and do not watch the token.
TEST_F(PresentationTest, FadesAndRotationEndWithTheirTweenWhateverTheToken) {
  auto* image = Node("Image")->AddComponent<engine::Image>();
  auto* sprite = Node("Sprite")->AddComponent<engine::SpriteRenderer>();
  engine::Transform* wheel = Node("Wheel")->transform();
  wheel->SetEulerAngles(Vector3(0.f, 0.f, 350.f));
  auto* fadeImage = Add<FadeImage>("FadeImage");
  auto* fadeSprite = Add<FadeSprite>("FadeSprite");
  auto* rotate = Add<TweenRotateIncrement>("Rotate");
  Wake();
  // The defaults are read before the fields are overwritten below.
  EXPECT_EQ(fadeImage->ease, 0);  // Unset
  EXPECT_EQ(fadeImage->duration, 1.f);
  fadeImage->target = image;
  fadeImage->endAlpha = 0.25f;
  fadeImage->duration = 0.5f;
  fadeSprite->target = sprite;
  fadeSprite->endAlpha = 0.f;
  fadeSprite->duration = 0.5f;
  fadeSprite->fadeSound = "whoosh";
  rotate->target = wheel;
  rotate->rotationIncrementAxis = Vector3(0.f, 0.f, 20.f);
  rotate->duration = 0.5f;

  CancellationTokenSource source;
  // Cancelled before the steps even start, so a step that looked at its token at any point would
  // end early.
  source.Cancel();
  std::vector<Task<>> runs = {fadeImage->Execute(source.Token()), fadeSprite->Execute(source.Token()),
                              rotate->Execute(source.Token())};
  Step(10);
  // The sound belongs to the end of the fade: ten frames in, nothing has been played.
  EXPECT_TRUE(audio.calls.empty());
  for (const Task<>& run : runs) EXPECT_FALSE(run.IsCompleted());
  // Makes 40 frames in all, against the 30 that half a second takes.
  Step(30);
  for (const Task<>& run : runs) EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_NEAR(image->color().a, 0.25f, 1e-5f);
  EXPECT_NEAR(sprite->color().a, 0.f, 1e-5f);
  // The whole list is compared, so the sound must be played exactly once.
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"play whoosh"}));
  // 350 + 20 is 10 degrees, reached the short way.
  EXPECT_NEAR(wheel->eulerAngles().z, 10.f, 1e-3f);
}

TEST_F(PresentationTest, SetColorSpriteRendererSetsTheColour) {
  auto* sprite = Node("Sprite")->AddComponent<engine::SpriteRenderer>();
  auto* step = Add<SetColorSpriteRenderer>("Step");
  Wake();
  step->spriteRenderer = sprite;
  step->spriteColor = Color(1.f, 0.f, 0.5f, 0.5f);
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(sprite->color(), Color(1.f, 0.f, 0.5f, 0.5f));
}

// The failure arrives through the returned task and not as an exception thrown by Execute, and a
// failed step does not count as completed.
TEST_F(PresentationTest, StepsWithoutTheirTargetFailNamingTheField) {
  auto* scale = Add<TweenScale>("Scale");
  auto* color = Add<SetColorSpriteRenderer>("Color");
  Wake();
  Task<> a = scale->Execute({});
  Task<> b = color->Execute({});
  EXPECT_TRUE(a.IsFaulted());
  EXPECT_TRUE(b.IsFaulted());
  EXPECT_FALSE(scale->Completed());
}

// Adds an animation that holds a single clip, "open", 2 s long. It is put together in SetUp,
// before a test calls Wake, so steps can already find the clip when they wake.
class LegacyTest : public PresentationTest {
 protected:
  void SetUp() override {
    PresentationTest::SetUp();
    animation = Node("Animated")->AddComponent<engine::Animation>();
    // Off, so that a playing clip can only have been started by a step.
    animation->playAutomatically = false;
    clip = engine::AnimationClip::Create("open", 2.f);
    animation->clips.emplace_back("clips/open", clip);
  }
  engine::Animation* animation = nullptr;
  // Kept so that a test can look at the clip itself and not only at its playing state.
  std::shared_ptr<engine::AnimationClip> clip;
};

// Without looping this step leaves the wrap mode at Default, whereas the waiting step sets Once.
TEST_F(LegacyTest, PlayLegacyAnimationMarksThePlaysInItsWrapMode) {
  struct Case {
    bool loop;
    engine::WrapMode wrap;
  };
  const Case cases[] = {{true, engine::WrapMode::Loop}, {false, engine::WrapMode::Default}};
  auto* step = Add<PlayLegacyAnimation>("Step");
  step->legacyAnimation = animation;
  step->animName = "open";
  Wake();
  // The clip is already marked as legacy after waking, before the step has run.
  EXPECT_TRUE(clip->legacy);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loop);
    // Stops the play of the case before, which would otherwise satisfy the IsPlaying check.
    animation->Stop();
    step->loop = c.loop;
    EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
    EXPECT_TRUE(animation->IsPlaying("open"));
    EXPECT_EQ(animation->GetState("open")->wrapMode, c.wrap);
  }
}

// The wait follows the wall clock: a paused game does not hold it.
TEST_F(LegacyTest, WaitLegacyAnimationTimesTheClipByTheWallClock) {
  // The clip lasts 2 s, which is 120 frames of 1/60 s. One more is allowed because the summed
  // frame times can fall just short of 2.
  struct Case {
    const char* name;
    bool loop;
    float timeScale;
    int minFrames;  // 2 s of 1/60 s frames, give or take rounding
    int maxFrames;
  };
  const Case cases[] = {
      {"looping", true, 1.f, 0, 0},
      {"playing", false, 1.f, 120, 121},
      {"paused game", false, 0.f, 120, 121},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh step in a group of its own, while all of them share the one
    // animation.
    engine::GameObject* group = Group(c.name);
    auto* step = Add<WaitLegacyAnimation>("Step", group);
    step->legacyAnimation = animation;
    step->animName = "open";
    step->loop = c.loop;
    group->SetActive(true);
    engine::Time::SetTimeScale(c.timeScale);
    Task<> run = step->Execute({});
    EXPECT_EQ(animation->GetState("open")->wrapMode,
              c.loop ? engine::WrapMode::Loop : engine::WrapMode::Once);
    // A looping clip has no end to wait for, so the step completes within the call and the frame
    // limits of the case are not used.
    if (c.loop) {
      EXPECT_TRUE(run.IsCompletedSuccessfully());
    } else {
      int frames = FramesUntil(run, 200);
      EXPECT_GE(frames, c.minFrames);
      EXPECT_LE(frames, c.maxFrames);
      EXPECT_TRUE(run.IsCompletedSuccessfully());
      EXPECT_FALSE(step->stopWatch->IsRunning());
    }
    EXPECT_TRUE(step->Completed());
    // Put back so that the next case wakes its group at normal speed.
    engine::Time::SetTimeScale(1.f);
  }
}

// Covers the two ways the wait can be cut short. Both end as successful and log no problem, so a
// sequence would simply go on to its next step.
TEST_F(LegacyTest, WaitLegacyAnimationEndsNormallyWhenCancelledOrItsAnimationGoes) {
  auto* step = Add<WaitLegacyAnimation>("Step");
  step->legacyAnimation = animation;
  step->animName = "open";
  Wake();
  CancellationTokenSource source;
  Task<> run = step->Execute(source.Token());
  Step(5);
  source.Cancel();
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(step->Completed());

  // Runs the same step again, which shows that a cancelled wait leaves nothing behind that blocks
  // the next one.
  run = step->Execute({});
  Step(5);
  engine::Object::Destroy(animation);
  Step(2);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(Problems(), 0);
}

// The length of the wait comes from the first clip that has the same name as the state, not from
// the clip the state plays. For "open" that is the 0.5 s clip, or 30 frames, and the 2 s clip
// further down the list is never reached. For "Opening" no clip matches, so the length is 0
// although the state plays "open".
TEST_F(PresentationTest, PlayUnityAnimationWaitsForTheClipNamedLikeTheState) {
  struct Case {
    const char* state;
    bool wait;
    int frames;  // until the step ends: 500 ms is 30 frames
  };
  auto controller = engine::RuntimeAnimatorController::Create("door");
  controller->clips = {{"clips/shut", engine::AnimationClip::Create("shut", 1.f)},
                       {"clips/open", engine::AnimationClip::Create("open", 0.5f)},
                       {"clips/open2", engine::AnimationClip::Create("open", 2.f)}};
  controller->states = {{"open", "open", 1.f, ""}, {"Opening", "open", 1.f, ""}};
  const Case cases[] = {
      {"open", true, 30},
      {"open", false, 0},
      // The state exists, but no clip bears its name: no wait.
      {"Opening", true, 1},
  };
  auto* animator = Node("Door")->AddComponent<engine::Animator>();
  auto* step = Add<PlayUnityAnimation>("Step");
  Wake();
  animator->SetRuntimeAnimatorController(controller);
  step->animator = animator;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + (c.wait ? " waiting" : ""));
    step->animationStateName = c.state;
    step->isWaitAnimationFinish = c.wait;
    Task<> run = step->Execute({});
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, c.state);
    // FramesUntil cannot report 0, so a run that must end within the call is checked here.
    if (c.frames == 0) {
      EXPECT_TRUE(run.IsCompletedSuccessfully());
      continue;
    }
    // A length of 0 still costs one frame when waiting is on, which is why "Opening" expects 1.
    EXPECT_EQ(FramesUntil(run), c.frames);
    EXPECT_TRUE(run.IsCompletedSuccessfully());
  }
  step->animationStateName = "open";
  EXPECT_EQ(step->GetStateLength(), 0.5f);
  step->animationStateName = "Opening";
  EXPECT_EQ(step->GetStateLength(), 0.f);
}

// Cancelled at frame 5 of 30. Unlike the legacy wait, this step passes the cancellation on: the
// task ends as cancelled and Completed stays false.
TEST_F(PresentationTest, PlayUnityAnimationEndsCancelled) {
  auto controller = engine::RuntimeAnimatorController::Create("door");
  controller->clips = {{"clips/open", engine::AnimationClip::Create("open", 0.5f)}};
  controller->states = {{"open", "open", 1.f, ""}};
  auto* animator = Node("Door")->AddComponent<engine::Animator>();
  auto* step = Add<PlayUnityAnimation>("Step");
  Wake();
  animator->SetRuntimeAnimatorController(controller);
  step->animator = animator;
  step->animationStateName = "open";
  // Needed here, because without waiting the run would be over before the token could be
  // cancelled.
  step->isWaitAnimationFinish = true;
  CancellationTokenSource source;
  Task<> run = step->Execute(source.Token());
  Step(5);
  source.Cancel();
  Step();
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_FALSE(step->Completed());
}

}  // namespace
}  // namespace scripting_test
