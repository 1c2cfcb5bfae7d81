#include "scripting/skeletal/skeletal_steps.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.h"
#include "engine/log/log.h"
#include "framework/services/service_locator.h"
#include "framework/testing/recording_services.h"
#include "scripting/core/step_errors.h"
#include "scripting/skeletal/skin_mixer.h"
#include "tests/scripting/step_fixture.h"

namespace scripting_test {

namespace {

using engine::BaseSkeletonAnimation;
using engine::CancellationTokenSource;
using engine::LogLevel;
using engine::SkeletonAnimation;
using namespace scripting;

// The puppet of content/test/skeletons: "walk" 1.5 s, "idle" 0.5 s, "wave" 1 s; skins "hat",
// "crown" (the same hat key), "glasses" and "suit" (body and hat).
constexpr const char* kPuppet = "test/skeletons/puppet";

class SkeletalTest : public StepTest {
 protected:
  void SetUp() override {
    StepTest::SetUp();
    framework::ServiceLocator::Register<framework::IAudioService>(&audio);
  }

  SkeletonAnimation* Puppet(const std::string& name = "Puppet", engine::GameObject* parent = nullptr) {
    auto* s = Add<SkeletonAnimation>(name, parent);
    s->skeletonDataAsset = kPuppet;
    return s;
  }
  template <typename T>
  T* Step(const std::string& name = "Step", engine::GameObject* parent = nullptr) {
    return Add<T>(name, parent);
  }
  // An inactive group under the awake root: one case of a table, woken on its own.
  engine::GameObject* Group(const std::string& name) {
    Wake();
    engine::GameObject* g = Node(name);
    g->SetActive(false);
    return g;
  }
  using StepTest::Step;

  // Frames run until the task ends (-1 if it has not within max), and the first frame after which
  // the watched test held.
  struct Timing {
    int end = -1;
    int held = -1;
  };
  Timing RunUntilDone(const Task<>& run, const std::function<bool()>& watched, int max = 300) {
    Timing t;
    for (int frame = 1; frame <= max && !run.IsCompleted(); ++frame) {
      Step();
      if (t.held < 0 && watched()) t.held = frame;
      if (run.IsCompleted()) t.end = frame;
    }
    return t;
  }

  static bool TrackDone(BaseSkeletonAnimation* s, int track) {
    auto entry = s->state()->GetCurrent(track);
    return !entry || entry->IsComplete();
  }

  framework::testing::RecordingAudio audio;
};

TEST_F(SkeletalTest, PlaySpineAnimSetsTheAnimationOrEmptiesTheTrack) {
  struct Case {
    const char* animation;
    const char* playing;  // on track 1 afterwards, "" for an empty track
  };
  const Case cases[] = {{"walk", "walk"}, {"nope", ""}};
  SkeletonAnimation* puppet = Puppet();
  auto* play = Step<PlaySpineAnim>();
  Wake();
  play->skeletonAnimation = puppet;
  play->track = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.animation);
    puppet->state()->SetAnimation(1, "idle", true);
    play->animation = c.animation;
    Task<> run = play->Execute({});
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_TRUE(play->Completed());
    auto entry = puppet->state()->GetCurrent(1);
    EXPECT_EQ(entry ? entry->animationName() : "", c.playing);
  }
  EXPECT_EQ(Problems(), 0);
}

// The wait family: the step ends at the first per-frame test after the animation has played out,
// never in the frame it began (unless looping), whatever the time scales.
TEST_F(SkeletalTest, WaitingStepsEndAtTheFirstTestAfterTheAnimationEnds) {
  struct Case {
    const char* name;
    bool multiple;
    bool loop;
    float firstScale;   // component time scale of the watched skeleton
    float secondScale;  // of the other skeleton (multiple only)
    int minFrames;      // the animation's frames, give or take rounding
    int maxFrames;
  };
  const Case cases[] = {
      {"wait walk", false, false, 1.f, 1.f, 89, 92},
      {"wait walk, looping", false, true, 1.f, 1.f, 0, 0},
      {"multiple, first fast", true, false, 2.f, 0.5f, 44, 47},
      {"multiple, first slow", true, false, 0.5f, 2.f, 179, 182},
      {"multiple, looping", true, true, 1.f, 1.f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* group = Group(c.name);
    SkeletonAnimation* first = Puppet("First", group);
    SkeletonAnimation* second = Puppet("Second", group);
    first->timeScale = c.firstScale;
    second->timeScale = c.secondScale;
    VisualAction* step;
    if (c.multiple) {
      auto* s = Step<PlayMultipleSpineAnimation>("Step", group);
      s->skeletonAnimations = {first, second};
      s->animation = "walk";
      s->track = 2;
      s->loop = c.loop;
      step = s;
    } else {
      auto* s = Step<WaitSpineAnim>("Step", group);
      s->skeletonAnimation = first;
      s->animation = "walk";
      s->track = 2;
      s->loop = c.loop;
      step = s;
    }
    group->SetActive(true);
    Task<> run = step->Execute({});
    ASSERT_EQ(first->AnimationName(), "");  // track 0 untouched
    ASSERT_EQ(first->state()->GetCurrent(2)->animationName(), "walk");
    if (c.multiple) {
      EXPECT_EQ(second->state()->GetCurrent(2)->animationName(), "walk");
    }
    if (c.loop) {
      EXPECT_TRUE(run.IsCompletedSuccessfully());
      EXPECT_TRUE(step->Completed());
      continue;
    }
    EXPECT_FALSE(run.IsCompleted());
    Timing t = RunUntilDone(run, [&] { return TrackDone(first, 2); });
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_GE(t.held, c.minFrames);
    EXPECT_LE(t.held, c.maxFrames);
    EXPECT_EQ(t.end, t.held + 1);
    EXPECT_TRUE(step->Completed());
  }
  EXPECT_EQ(Problems(), 0);
}

TEST_F(SkeletalTest, WaitHeldByAPausedSkeletonAndEndedNormallyByCancellation) {
  SkeletonAnimation* puppet = Puppet();
  auto* pause = Step<SetTimeScale>("Pause");
  auto* wait = Step<WaitSpineAnim>("Wait");
  Wake();
  pause->skeletonAnimation = puppet;
  pause->timeScale = 0;
  wait->skeletonAnimation = puppet;
  wait->animation = "idle";
  (void)pause->Execute({});
  CancellationTokenSource source;
  Task<> run = wait->Execute(source.Token());
  Step(120);
  EXPECT_FALSE(run.IsCompleted());
  // Resumed, the half-second animation plays out.
  pause->timeScale = 1;
  (void)pause->Execute({});
  Timing t = RunUntilDone(run, [&] { return TrackDone(puppet, 0); });
  EXPECT_EQ(t.end, t.held + 1);
  EXPECT_TRUE(wait->Completed());

  // Paused again and cancelled meanwhile: the step still ends normally.
  pause->timeScale = 0;
  (void)pause->Execute({});
  run = wait->Execute(source.Token());
  Step(5);
  source.Cancel();
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(wait->Completed());
  EXPECT_EQ(Problems(), 0);
}

TEST_F(SkeletalTest, WaitFollowsTheTrackAndFailsOnAnUnknownAnimation) {
  SkeletonAnimation* puppet = Puppet();
  auto* wait = Step<WaitSpineAnim>();
  Wake();
  wait->skeletonAnimation = puppet;
  wait->animation = "walk";
  Task<> run = wait->Execute({});
  Step(10);
  // Another step puts a longer animation on the track: the wait follows it.
  puppet->state()->SetAnimation(0, "walk", false);
  Step(85);
  EXPECT_FALSE(run.IsCompleted());
  // A cleared track ends the wait at the next test.
  puppet->state()->ClearTrack(0);
  Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());

  wait->animation = "nope";
  run = wait->Execute({});
  EXPECT_TRUE(run.IsFaulted());
  EXPECT_FALSE(wait->Completed());
}

// Content errors fail the step with a message naming the field, and the script goes on.
TEST_F(SkeletalTest, StepsWithoutTheirSkeletonFailNamingTheField) {
  SkeletonAnimation* broken = Add<SkeletonAnimation>("NoData");  // no skeleton data at all
  auto* play = Step<PlaySpineAnim>("Play");
  auto* wait = Step<WaitSpineAnim>("Wait");
  auto* multiple = Step<PlayMultipleSpineAnimation>("Multiple");
  auto* scale = Step<SetTimeScale>("Scale");
  Wake();
  EXPECT_EQ(log->Count(LogLevel::Error), 1);  // the skeleton's own complaint
  wait->skeletonAnimation = broken;
  multiple->animation = "walk";
  struct Case {
    VisualAction* step;
    const char* mentions;
  };
  const Case cases[] = {{play, "skeletonAnimation is not set"},
                        {wait, "skeletonAnimation (\"NoData\") has no skeleton data"},
                        {multiple, "skeletonAnimations is empty"},
                        {scale, "skeletonAnimation is not set"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step->name());
    Task<> run = c.step->Execute({});
    ASSERT_TRUE(run.IsFaulted());
    const std::string text = scripting::ExceptionText(run.Exception());
    EXPECT_NE(text.find(c.mentions), std::string::npos) << text;
  }
  // Looping, the empty list has nothing to wait for and simply ends.
  multiple->loop = true;
  EXPECT_TRUE(multiple->Execute({}).IsCompletedSuccessfully());
}

TEST_F(SkeletalTest, SetTimeScaleOnlyPausesOrResumes) {
  struct Case {
    int value;
    float scale;
  };
  const Case cases[] = {{5, 1.f}, {1, 1.f}, {0, 0.f}, {-2, 0.f}};
  SkeletonAnimation* puppet = Puppet();
  auto* set = Step<SetTimeScale>();
  Wake();
  set->skeletonAnimation = puppet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    puppet->timeScale = 0.5f;
    set->timeScale = c.value;
    EXPECT_TRUE(set->Execute({}).IsCompletedSuccessfully());
    EXPECT_EQ(puppet->timeScale, c.scale);
  }
}

TEST_F(SkeletalTest, CheckTimeAnimResetsTheNextSkeletonsStateScaleOnly) {
  SkeletonAnimation* start = Puppet("Start");
  SkeletonAnimation* next = Puppet("Next");
  auto* check = Step<CheckTimeAnim>();
  Wake();
  check->skeletonAnimationStart = start;
  check->skeletonAnimationNextStep = next;
  start->state()->timeScale = 0.f;
  next->state()->timeScale = 0.f;
  next->timeScale = 0.25f;
  EXPECT_TRUE(check->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(next->state()->timeScale, 1.f);
  EXPECT_EQ(next->timeScale, 0.25f);  // the component's own scale is not the state's
  EXPECT_EQ(start->state()->timeScale, 0.f);
}

std::string Shown(BaseSkeletonAnimation* s, const std::string& slot) {
  engine::Attachment* a = s->skeleton()->GetAttachment(slot);
  return a ? a->path : "";
}

TEST_F(SkeletalTest, SetSkinShowsTheSkinInTheSetupPose) {
  SkeletonAnimation* puppet = Puppet();
  auto* set = Step<SetSkin>();
  Wake();
  set->skeletonAnimation = puppet;
  set->skin = "suit";
  puppet->skeleton()->SetAttachment("hat", "");  // off the setup pose
  EXPECT_TRUE(set->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(puppet->skeleton()->skin()->name(), "suit");
  EXPECT_EQ(Shown(puppet, "hat"), "hats/top");
  EXPECT_EQ(Shown(puppet, "body"), "body/suit");

  set->skin = "nope";
  Task<> run = set->Execute({});
  EXPECT_TRUE(run.IsFaulted());
  EXPECT_EQ(puppet->skeleton()->skin()->name(), "suit");
}

// Each row runs mixer steps in order and checks what the hat, glasses and body slots show.
TEST_F(SkeletalTest, SkinMixerAddsAndRemovesPartsOfTheMixSkin) {
  struct Op {
    bool add;
    const char* skin;
  };
  struct Case {
    const char* name;
    std::vector<Op> ops;
    const char* hat;
    const char* glasses;
    const char* body;
  };
  const Case cases[] = {
      {"hat and glasses", {{true, "hat"}, {true, "glasses"}}, "hats/red", "glasses/round", "body/plain"},
      {"hat removed", {{true, "hat"}, {true, "glasses"}, {false, "hat"}}, "", "glasses/round", "body/plain"},
      {"later part replaces", {{true, "hat"}, {true, "crown"}}, "hats/crown", "", "body/plain"},
      // Removal goes by key: taking the hat out also takes out the crown put under the same key.
      {"removal by key", {{true, "hat"}, {true, "crown"}, {false, "hat"}}, "", "", "body/plain"},
      {"removing what was never added",
       {{true, "glasses"}, {false, "suit"}},
       "",
       "glasses/round",
       "body/plain"},
      {"two-slot part", {{true, "suit"}, {true, "glasses"}}, "hats/top", "glasses/round", "body/suit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* group = Group(c.name);
    SkeletonAnimation* puppet = Puppet("Puppet", group);
    auto* mixer = Node("Mixer", group)->AddComponent<SpineSkinMixer>();
    mixer->skeletonAnimation = puppet;
    auto* add = Step<MixSkinAdditive>("Add", group);
    auto* remove = Step<RemoveSkin>("Remove", group);
    add->skinMixer = mixer;
    remove->skinMixer = mixer;
    group->SetActive(true);
    const int applied = puppet->state()->applyCount();
    for (const Op& op : c.ops) {
      if (op.add) {
        add->skinName = op.skin;
        EXPECT_TRUE(add->Execute({}).IsCompletedSuccessfully());
      } else {
        remove->skin = op.skin;
        EXPECT_TRUE(remove->Execute({}).IsCompletedSuccessfully());
      }
    }
    // Shown at once: the state was applied by each change, without waiting for a frame.
    EXPECT_EQ(puppet->state()->applyCount(), applied + static_cast<int>(c.ops.size()));
    EXPECT_EQ(puppet->skeleton()->skin(), mixer->mixedSkin.get());
    EXPECT_EQ(mixer->mixedSkin->name(), "Mix");
    EXPECT_EQ(Shown(puppet, "hat"), c.hat);
    EXPECT_EQ(Shown(puppet, "glasses"), c.glasses);
    EXPECT_EQ(Shown(puppet, "body"), c.body);
  }
  EXPECT_EQ(Problems(), 0);
}

TEST_F(SkeletalTest, SkinMixerStepFailsOnAnUnknownSkinAndKeepsTheMix) {
  SkeletonAnimation* puppet = Puppet();
  auto* mixer = Node("Mixer")->AddComponent<SpineSkinMixer>();
  mixer->skeletonAnimation = puppet;
  auto* add = Step<MixSkinAdditive>();
  add->skinMixer = mixer;
  Wake();
  mixer->SetSlot("hat");
  add->skinName = "nope";
  Task<> run = add->Execute({});
  EXPECT_TRUE(run.IsFaulted());
  EXPECT_EQ(mixer->mixedSkin->size(), 1u);
  EXPECT_EQ(Shown(puppet, "hat"), "hats/red");
}

// The stepping components: the first call takes the first item; past the end each call logs the
// count and the index it wanted, and changes nothing.
TEST_F(SkeletalTest, IncrementComponentsStepThroughTheirListsThenLogOutOfRange) {
  SkeletonAnimation* puppet = Puppet();
  auto* anims = Node("Anims")->AddComponent<PlaySpineAnimIncrement>();
  auto* emptyAnims = Node("EmptyAnims")->AddComponent<PlaySpineAnimIncrement>();
  auto* mixer = Node("Mixer")->AddComponent<SpineSkinMixer>();
  auto* skins = Node("Skins")->AddComponent<SpineMixSkinIncrement>();
  Wake();
  anims->skeletonAnimation = puppet;
  anims->track = 1;
  anims->loop = true;
  anims->animations = {"idle", "walk", "wave"};
  emptyAnims->skeletonAnimation = puppet;
  mixer->skeletonAnimation = puppet;
  skins->skinMixer = mixer;
  skins->skins = {"hat", "glasses"};

  const char* expected[] = {"idle", "walk", "wave"};
  for (const char* name : expected) {
    anims->NextAnimation();
    auto entry = puppet->state()->GetCurrent(1);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->animationName(), name);
    EXPECT_TRUE(entry->loop);
  }
  EXPECT_EQ(Problems(), 0);
  auto last = puppet->state()->GetCurrent(1);
  anims->NextAnimation();
  anims->NextAnimation();
  EXPECT_EQ(log->Count(LogLevel::Error), 2);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Out of range: There are 3 animations but index is 3"));
  EXPECT_EQ(puppet->state()->GetCurrent(1), last);
  EXPECT_EQ(anims->currentIndex, 2);

  emptyAnims->NextAnimation();
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Out of range: There are 0 animations but index is 0"));

  skins->NextSkin();
  skins->NextSkin();
  EXPECT_EQ(Shown(puppet, "hat"), "hats/red");
  EXPECT_EQ(Shown(puppet, "glasses"), "glasses/round");
  skins->NextSkin();
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Out of range: There are 2 skins but index is 2"));
  EXPECT_EQ(skins->currentIndex, 1);
}

TEST_F(SkeletalTest, IncrementWithAnUnknownAnimationLogsAndGoesOn) {
  SkeletonAnimation* puppet = Puppet();
  auto* anims = Node("Anims")->AddComponent<PlaySpineAnimIncrement>();
  Wake();
  anims->skeletonAnimation = puppet;
  anims->animations = {"nope", "idle"};
  anims->NextAnimation();
  EXPECT_EQ(log->Count(LogLevel::Exception), 1);
  EXPECT_TRUE(log->Contains("nope"));
  anims->NextAnimation();
  EXPECT_EQ(puppet->AnimationName(), "idle");
}

}  // namespace
}  // namespace scripting_test
