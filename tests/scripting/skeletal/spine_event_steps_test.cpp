/*
 * Plays the keyed events of a test skeleton past steps that listen for them, then checks what
 * reached a recording audio service and the log. The usual order is to wire the fields, call Wake,
 * attach a handler with Execute where the step needs one, and let Walk advance frames so the keys
 * fire. The recorder is shared within a test, so some tests empty it before they count. The last
 * two tests cover the same steps as content sees them, through a JSON level and the type registry.
 */
#include "scripting/skeletal/spine_event_steps.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/animation/skeleton_animation.h"
#include "engine/content/content_loader.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/core/object.h"
#include "framework/services/service_locator.h"
#include "framework/testing/recording_services.h"
#include "scripting/control_flow/sequence.h"
#include "scripting/core/timeline.h"
#include "scripting/skeletal/skeletal_steps.h"
#include "scripting/skeletal/skin_mixer.h"
#include "tests/scripting/step_fixture.h"

namespace scripting_test {

namespace {

using engine::LogLevel;
using engine::SkeletonAnimation;
using namespace scripting;

// "walk" (1.5 s) keys "step" at 0.25 s and 1 s and "talk" at 0.5 s; "wave" keys "clap" at 0.5 s.
class SpineEventTest : public StepTest {
 protected:
  void SetUp() override {
    StepTest::SetUp();
    framework::ServiceLocator::Register<framework::IAudioService>(&audio);
    puppet = MakePuppet();
  }

  // Callers make a puppet before Wake or under an inactive parent, so the asset is already set
  // when the component starts.
  SkeletonAnimation* MakePuppet(engine::GameObject* parent = nullptr) {
    auto* s = Add<SkeletonAnimation>("Puppet", parent);
    s->skeletonDataAsset = "test/skeletons/puppet";
    return s;
  }

  // Plays one walk through (all its keys) on track 0.
  void Walk(SkeletonAnimation* s = nullptr) {
    (s ? s : puppet)->state()->SetAnimation(0, "walk", false);
    // The clip lasts 1.5 s and 95 frames at 60 a second come to about 1.58 s, so the last key, at
    // 1 s, has passed before the next walk.
    Step(95);
  }

  framework::testing::RecordingAudio audio;
  SkeletonAnimation* puppet = nullptr;
};

// Runs are not merged: two walks pass four "step" keys, so one run gives 4 plays and two runs give
// 2 * 4 = 8. With noLoop the first play is the last, and a second handler adds nothing.
TEST_F(SpineEventTest, PlaySoundSpineAddsAHandlerPerRun) {
  struct Case {
    bool noLoop;
    int runs;
    int plays;  // over two walks, each with two "step" keys
  };
  const Case cases[] = {{false, 1, 4}, {false, 2, 8}, {true, 1, 1}, {true, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.runs) + (c.noLoop ? " runs, once" : " runs"));
    Wake();
    engine::GameObject* group = Node("Case");
    // Wake has already run, so a component on an active object could start before its fields are
    // set. The inactive group holds both back until they are wired.
    group->SetActive(false);
    SkeletonAnimation* walker = MakePuppet(group);
    auto* sound = Add<PlaySoundSpine>("Sound", group);
    sound->skeletonAnimation = walker;
    sound->eventName = "step";
    sound->nameMusic = "footstep";
    sound->noLoop = c.noLoop;
    group->SetActive(true);
    audio.calls.clear();
    for (int i = 0; i < c.runs; ++i) EXPECT_TRUE(sound->Execute({}).IsCompletedSuccessfully());
    EXPECT_TRUE(audio.calls.empty());  // nothing until the keys pass
    Walk(walker);
    Walk(walker);
    EXPECT_EQ(audio.Count("play footstep"), c.plays);
    EXPECT_EQ(sound->outPlaysound, c.noLoop);
    // The extra frame lets the destruction finish before the next case builds its own group.
    engine::Object::Destroy(group);
    Step();
  }
  EXPECT_FALSE(log->Contains("Event fired!"));
}

// Logging ignores the name filter: one walk passes "step", "talk" and "step", giving 3 lines,
// while a single play gets through.
TEST_F(SpineEventTest, PlaySoundSpineLogsEveryEventAndStopsItsSoundWhenDisabled) {
  auto* sound = Add<PlaySoundSpine>("Sound");
  sound->skeletonAnimation = puppet;
  sound->eventName = "talk";
  sound->nameMusic = "voice";
  sound->logDebugMessage = true;
  Wake();
  (void)sound->Execute({});
  Walk();
  EXPECT_EQ(log->Count(LogLevel::Info), 3);
  EXPECT_TRUE(log->Contains(LogLevel::Info, "Event fired! step"));
  EXPECT_TRUE(log->Contains(LogLevel::Info, "Event fired! talk"));
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"play voice"}));
  sound->gameObject()->SetActive(false);
  EXPECT_EQ(audio.calls.back(), "stop voice");
}

// Two handlers and two walks offer the "talk" key four times, yet the timeline starts once and one
// line is logged, because the first match disarms the step for both handlers.
TEST_F(SpineEventTest, ShowTextSpinePlaysItsTimelineAtTheFirstMatchingEventAfterItRan) {
  auto* show = Add<ShowTextSpine>("Show");
  auto* sub = Add<Timeline>("Bubble");
  auto* bubbleStep = Add<FrameStep>("BubbleStep");
  sub->startingAction = bubbleStep;
  bubbleStep->frames = 0;
  show->skeletonAnimation = puppet;
  show->eventName = "talk";
  show->showText = sub;
  Wake();
  // A key that passes before the step runs is not seen.
  Walk();
  EXPECT_EQ(bubbleStep->starts, 0);
  (void)show->Execute({});
  (void)show->Execute({});  // a second handler, but the step disarms itself at the first match
  Walk();
  Walk();
  EXPECT_EQ(bubbleStep->starts, 1);
  // False is the disarmed state here. In PlaySoundSpine it means the opposite, that the sound may
  // repeat.
  EXPECT_FALSE(show->noLoop);
  EXPECT_EQ(log->Count(LogLevel::Info), 1);
  EXPECT_TRUE(log->Contains(LogLevel::Info, "show text --> talk"));
  EXPECT_EQ(Problems(), 0);
}

// showText stays null; a match must still disarm the step and raise no problem.
TEST_F(SpineEventTest, ShowTextSpineWithoutATimelineOnlyDisarms) {
  auto* show = Add<ShowTextSpine>("Show");
  show->skeletonAnimation = puppet;
  show->eventName = "talk";
  Wake();
  (void)show->Execute({});
  Walk();
  EXPECT_FALSE(show->noLoop);
  EXPECT_EQ(Problems(), 0);
}

TEST_F(SpineEventTest, ShowBoxTextSpineListensFromItsFirstFrameAndPlaysOnce) {
  auto* box = Add<ShowBoxTextSpine>("Box");
  box->skeletonAnimation = puppet;
  box->eventName = "step";
  box->nameMusic = "pop";
  box->logDebugMessage = true;
  Wake();
  // Never executed: it hooks itself before its first frame.
  Walk();
  Walk();
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"play pop"}));
  // The first "step" played the sound and unhooked; only that event was logged.
  EXPECT_EQ(log->Count(LogLevel::Info), 1);
  // Running the step after it has unhooked still completes at once, so a sequence that holds it is
  // not blocked.
  EXPECT_TRUE(box->Execute({}).IsCompletedSuccessfully());
}

// The puppet outlives the step, so a handler left on its event would be called for a destroyed
// object.
TEST_F(SpineEventTest, DestroyedStepsStopListening) {
  auto* sound = Add<PlaySoundSpine>("Sound");
  sound->skeletonAnimation = puppet;
  sound->eventName = "step";
  sound->nameMusic = "footstep";
  Wake();
  (void)sound->Execute({});
  engine::Object::Destroy(sound->gameObject());
  Step();
  // Tearing the step down may itself record a stop call; emptying the recorder leaves just what
  // the walk causes.
  audio.calls.clear();
  Walk();
  EXPECT_TRUE(audio.calls.empty());
}

// What the hat and glasses slots show, "hat|glasses".
std::string Shown(SkeletonAnimation* s) {
  auto path = [s](const char* slot) {
    engine::Attachment* a = s->skeleton()->GetAttachment(slot);
    return a ? a->path : std::string();
  };
  return path("hat") + "|" + path("glasses");
}

// A level tree from content: a skeleton read from its data file, the steps wired by reference.
const char* kLevel = R"({
  "name": "Level",
  "components": [{"type": "Timeline", "fields": {"startingAction": {"ref": "Root", "component": "Sequence"}}}],
  "children": [
    {"name": "Puppet", "components": [{"type": "SkeletonAnimation", "fields": {
       "skeletonDataAsset": "test/skeletons/puppet", "AnimationName": "idle", "loop": true}}]},
    {"name": "Mixer", "components": [{"type": "SpineSkinMixer", "fields": {"skeletonAnimation": {"ref": "Puppet"}}}]},
    {"name": "Skins", "components": [{"type": "SpineMixSkinIncrement", "fields": {
       "skinMixer": {"ref": "Mixer"}, "skins": ["glasses"]}}]},
    {"name": "Root", "components": [{"type": "Sequence"}], "children": [
      {"name": "Listen", "components": [{"type": "PlaySoundSpine", "fields": {
         "skeletonAnimation": {"ref": "Puppet"}, "eventName": "clap", "nameMusic": "clap", "noLoop": true,
         "onExit": [{"target": {"ref": "Skins", "component": "SpineMixSkinIncrement"}, "method": "NextSkin"}]}}]},
      {"name": "Hat", "components": [{"type": "MixSkinAdditive", "fields": {
         "skinMixer": {"ref": "Mixer"}, "skinName": "hat"}}]},
      {"name": "Wave", "components": [{"type": "WaitSpineAnim", "fields": {
         "skeletonAnimation": {"ref": "Puppet"}, "animation": "wave", "track": 1, "loop": false}}]},
      {"name": "Pause", "components": [{"type": "SetTimeScale", "fields": {
         "skeletonAnimation": {"ref": "Puppet"}, "timeScale": 0}}]}]}
  ]})";

// Root runs its children in turn. Listen hooks "clap", and its onExit calls NextSkin, which puts
// on the glasses; Hat adds the hat; Wave waits for the clip on track 1, whose key at 0.5 s plays
// the sound; Pause sets the time scale to 0.
TEST_F(SpineEventTest, LevelFromContentDrivesTheSkeleton) {
  std::string error;
  auto level = engine::ContentLoader::LoadTree(nlohmann::json::parse(kLevel), "levels/puppet.json", error);
  ASSERT_TRUE(level) << error;
  engine::GameObject* instance = engine::Object::Instantiate(level.get());
  auto* timeline = instance->GetComponent<Timeline>();
  auto* skeleton = instance->transform()->Find("Puppet")->gameObject()->GetComponent<SkeletonAnimation>();
  ASSERT_TRUE(skeleton && skeleton->valid());
  EXPECT_EQ(skeleton->AnimationName(), "idle");

  Task<> play = timeline->Play();
  // No frame has passed since Play, so Listen and Hat must finish within that call, and the second
  // skin must join the first instead of replacing it.
  EXPECT_EQ(Shown(skeleton), "hats/red|glasses/round");
  // The limit of 120 frames turns a wait that never ends into a failure.
  ASSERT_TRUE(StepUntil([&] { return play.IsCompleted(); }, 120));
  EXPECT_TRUE(play.IsCompletedSuccessfully());
  EXPECT_EQ(audio.Count("play clap"), 1);
  EXPECT_EQ(skeleton->timeScale, 0.f);
  EXPECT_EQ(Problems(), 0);
}

// Content names types, fields and methods by string, so a rename in the code would compile and
// still break levels. This table catches it.
TEST_F(SpineEventTest, SkeletalTypesAreRegisteredWithTheirFields) {
  struct Expect {
    const char* type;
    std::vector<const char*> fields;
    std::vector<const char*> methods;
  };
  const Expect expected[] = {
      {"PlaySpineAnim", {"skeletonAnimation", "animation", "track", "loop"}, {}},
      {"WaitSpineAnim", {"skeletonAnimation", "animation", "track", "loop"}, {}},
      {"PlayMultipleSpineAnimation", {"skeletonAnimations", "animation", "track", "loop"}, {}},
      {"SetTimeScale", {"skeletonAnimation", "timeScale"}, {}},
      {"CheckTimeAnim", {"skeletonAnimationStart", "skeletonAnimationNextStep"}, {}},
      {"SetSkin", {"skeletonAnimation", "skin"}, {}},
      {"MixSkinAdditive", {"skinMixer", "skeletonAnimation", "skinName"}, {}},
      {"RemoveSkin", {"skinMixer", "skeletonAnimation", "skin"}, {}},
      {"PlaySoundSpine",
       {"skeletonAnimation", "eventName", "nameMusic", "track", "noLoop", "logDebugMessage"},
       {}},
      {"ShowTextSpine", {"skeletonAnimation", "eventName", "showText"}, {}},
      {"ShowBoxTextSpine",
       {"skeletonAnimation", "eventName", "nameMusic", "track", "loop", "logDebugMessage"},
       {}},
      {"SpineSkinMixer", {"skeletonAnimation"}, {"SetSlot", "RemoveSkin"}},
      {"SpineMixSkinIncrement", {"skinMixer", "skins"}, {"NextSkin"}},
      {"PlaySpineAnimIncrement", {"skeletonAnimation", "track", "loop", "animations"}, {"NextAnimation"}},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.type);
    const engine::TypeInfo* type = engine::TypeRegistry::Find(e.type);
    // Ends the test at once because type is dereferenced next; the field and method checks carry
    // on, so one run reports all absent names of a type.
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->fullName(), std::string("scripting::") + e.type);
    for (const char* f : e.fields) EXPECT_NE(type->FindField(f), nullptr) << f;
    for (const char* m : e.methods) EXPECT_NE(type->FindMethod(m), nullptr) << m;
  }
}

}  // namespace
}  // namespace scripting_test
