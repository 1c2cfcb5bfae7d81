/*
 * Checks skeleton playback, from parsing the JSON up to a component running in a stepped world.
 * kSkeleton is the shared rig: some tests parse it or drive an AnimationState by hand, others
 * build a SkeletonAnimation through Make and let Step advance it by sixtieths of a second.
 * Recorder turns the state's callbacks into text lines, so a test can compare their order as well
 * as their number. It hears only what is raised after Attach, so a starting animation given to
 * Make leaves no start line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.h"
#include "engine/content/assets.h"
#include "engine/scene/game_object.h"
#include "engine/testing/temp_data_dir.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

// The numbers are picked for edge cases: walk has one key at 0, one in the middle and one exactly
// at its duration, and the second step key overrides the event's own int. The default skin is
// empty, so hat and glasses images come only from the named skins.
constexpr const char* kSkeleton = R"({
  "name": "cat",
  "bones": [{"name": "root"}, {"name": "head", "parent": "root", "y": 10}],
  "slots": [{"name": "hat", "bone": "head", "attachment": "hat"},
            {"name": "glasses", "bone": "head", "attachment": "glasses"}],
  "skins": [
    {"name": "default"},
    {"name": "red_hat", "attachments": {"hat": {"hat": {"path": "hats/red"}}}},
    {"name": "blue_hat", "attachments": {"hat": {"hat": {"path": "hats/blue"}}}},
    {"name": "glasses", "attachments": {"glasses": {"glasses": {"path": "glasses/round"}}}}
  ],
  "events": {"step": {"int": 1}, "meow": {"string": "hi"}},
  "animations": {
    "walk": {"duration": 1.0, "events": [{"name": "step", "time": 0.0}, {"name": "step", "time": 0.5, "int": 2},
                                        {"name": "meow", "time": 1.0}]},
    "idle": {"duration": 0.5}
  }
})";

// Records what a skeleton's state raises, in order.
struct Recorder {
  // An event line carries the int value only, so meow, which has just a string, reads "event meow
  // 0".
  std::vector<std::string> lines;
  // The listeners capture this recorder's address, so it must neither move nor die while the state
  // can still raise events.
  void Attach(AnimationState& s) {
    s.Start.Add([this](TrackEntry* e) { lines.push_back("start " + e->animationName()); });
    s.Complete.Add([this](TrackEntry* e) { lines.push_back("complete " + e->animationName()); });
    s.End.Add([this](TrackEntry* e) { lines.push_back("end " + e->animationName()); });
    s.Event.Add([this](TrackEntry*, const SkeletonEvent& ev) {
      lines.push_back("event " + ev.name() + " " + std::to_string(ev.intValue));
    });
  }
  // Compares whole lines, so "event step 1" does not count "event step 2".
  int Count(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
};

class SkeletonTest : public testing::WorldTest {
 protected:
  // The object is switched off before the component is added, so the fields are in place by the
  // time SetActive(true) wakes it. On an active object the component would look for its data at
  // once and find none.
  SkeletonAnimation* Make(const std::string& animation = "", bool loop = false) {
    auto* go = GameObject::Create("Cat");
    go->SetActive(false);
    auto* s = go->AddComponent<SkeletonAnimation>();
    s->skeletonJson = kSkeleton;
    s->startingAnimation = animation;
    s->loop = loop;
    go->SetActive(true);
    return s;
  }
};

TEST_F(SkeletonTest, ParsesBonesSlotsSkinsEventsAndAnimations) {
  std::string error;
  auto data = SkeletonData::FromJson(kSkeleton, &error);
  ASSERT_TRUE(data) << error;
  EXPECT_EQ(data->bones.size(), 2u);
  // A parent is stored as an index into bones; root is bone 0.
  EXPECT_EQ(data->FindBone("head")->parent, 0);
  EXPECT_EQ(data->FindSlotIndex("glasses"), 1);
  EXPECT_EQ(data->FindAnimation("walk")->events.size(), 3u);
  // The key's own int 2 wins over the event's default of 1, while the meow key gives no string and
  // takes "hi" from the event.
  EXPECT_EQ(data->FindAnimation("walk")->events[1].intValue, 2);
  EXPECT_EQ(data->FindAnimation("walk")->events[2].stringValue, "hi");
  EXPECT_FLOAT_EQ(data->FindAnimation("idle")->duration, 0.5f);
  // Attachments are keyed by slot index and name; hat is slot 0.
  EXPECT_EQ(data->FindSkin("red_hat")->GetAttachment(0, "hat")->path, "hats/red");
}

TEST_F(SkeletonTest, BadSkeletonJsonNamesThePlace) {
  struct Case {
    const char* json;
    const char* expected;
  } cases[] = {
      {"{", "not valid JSON"},
      {R"({"slots": [{"name": "a", "bone": "nope"}]})", "slots[0].bone: unknown bone \"nope\""},
      {R"({"animations": {"walk": {"events": [{"name": "boom", "time": 1}]}}})",
       "animations.walk.events[0]: unknown event \"boom\""},
      {R"({"skins": [{"name": "s", "attachments": {"ghost": {}}}]})", "unknown slot \"ghost\""},
      {R"({"animations": {"walk": {"duration": "long"}}})", "animations.walk.duration: expected a number"},
  };
  for (const Case& c : cases) {
    std::string error;
    // The third argument names the source, and each message must carry it beside the path of the
    // faulty field.
    EXPECT_EQ(SkeletonData::FromJson(c.json, &error, "cat.json"), nullptr) << c.json;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_NE(error.find("cat.json"), std::string::npos) << error;
  }
}

// Completion takes duration / (entry scale * state scale * component scale); each key fires once.
TEST_F(SkeletonTest, TrackCompletesAfterDurationOverEveryTimeScaleAndRaisesKeysOnce) {
  SkeletonAnimation* s = Make();
  Recorder rec;
  rec.Attach(*s->state());
  auto entry = s->state()->SetAnimation(0, "walk", false);
  entry->timeScale = 0.5f;
  s->state()->timeScale = 2.f;
  s->timeScale = 0.5f;   // 1 s at 0.5 x 2 x 0.5: 2 s, sixteen updates of 0.125 s
  s->SetEnabled(false);  // driven by hand below, with deltas that add up exactly
  // Fifteen updates bring the track to 15 x 0.125 x 0.5 = 0.9375 s, just short of the end.
  for (int i = 0; i < 15; ++i) s->Advance(0.125f);
  EXPECT_FALSE(entry->IsComplete());
  EXPECT_EQ(rec.Count("complete walk"), 0);
  s->Advance(0.125f);
  EXPECT_TRUE(entry->IsComplete());
  // Another two seconds on a finished entry must raise nothing more, neither keys nor a second
  // completion.
  for (int i = 0; i < 16; ++i) s->Advance(0.125f);
  // The meow key sits exactly at the duration, and it is still raised, ahead of the completion.
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"start walk", "event step 1", "event step 2", "event meow 0",
                                                 "complete walk"}));
  EXPECT_EQ(s->state()->GetCurrent(0), entry);  // a finished entry stays until replaced
}

TEST_F(SkeletonTest, LoopingTrackCompletesAtEveryLoopWithKeysOncePerPass) {
  SkeletonAnimation* s = Make("walk", true);
  Recorder rec;
  rec.Attach(*s->state());
  Step(60 * 3 + 10);  // three loops and a bit
  EXPECT_EQ(rec.Count("complete walk"), 3);
  // The recorder was attached after the animation was set, so a count of four also shows that the
  // first key at 0 waits for an update instead of firing inside SetAnimation.
  EXPECT_EQ(rec.Count("event step 1"), 4);  // the key at 0 opens every pass, the fourth included
  EXPECT_EQ(rec.Count("event step 2"), 3);
  EXPECT_EQ(rec.Count("event meow 0"), 3);
  // For a looping entry this means that at least one pass has finished; the track itself keeps
  // playing.
  EXPECT_TRUE(s->state()->GetCurrent(0)->IsComplete());
}

TEST_F(SkeletonTest, OneLargeUpdateStillRaisesEveryPass) {
  std::string error;
  auto data = SkeletonData::FromJson(kSkeleton, &error);
  // Built straight from the data, without a component or game object, so time moves only through
  // Update.
  AnimationState state(data);
  Recorder rec;
  rec.Attach(state);
  state.SetAnimation(0, "walk", true);
  // 2.25 s spans two whole passes and a quarter: the key at 0 falls at 0, 1 and 2 s, the key at
  // 0.5 falls at 0.5 and 1.5 s, and 2.5 s is not reached.
  state.Update(2.25f);
  EXPECT_EQ(rec.Count("complete walk"), 2);
  EXPECT_EQ(rec.Count("event step 2"), 2);
  EXPECT_EQ(rec.Count("event step 1"), 3);
}

TEST_F(SkeletonTest, AnUpdateOverManyPassesOfATinyLoopDoesBoundedWork) {
  std::string error;
  auto data = SkeletonData::FromJson(R"({"events": {"tick": {}},
    "animations": {"blink": {"duration": 1e-9, "events": [{"name": "tick", "time": 0}, {"name": "tick", "time": 5e-10}]}}})",
                                     &error);
  ASSERT_TRUE(data) << error;
  AnimationState state(data);
  Recorder rec;
  rec.Attach(state);
  state.SetAnimation(0, "blink", true);
  for (int frame = 0; frame < 3; ++frame) {
    // Cleared each frame, so the limits below apply to a single update and not to the sum of
    // three.
    rec.lines.clear();
    state.Update(1.f / 60.f);  // some 16 million passes: the whole ones between are skipped
    EXPECT_GE(rec.Count("complete blink"), 1);
    EXPECT_LE(rec.Count("complete blink"), 5);
    // Two keys in each of at most five completed passes, plus two for a pass that is only partly
    // covered: 12.
    EXPECT_LE(rec.Count("event tick 0"), 2 * 5 + 2);
  }
  // Skipping passes must not lose time: the track still advances by the full 3/60 s.
  EXPECT_NEAR(state.GetCurrent(0)->trackTime, 3.f / 60.f, 1e-6f);
}

TEST_F(SkeletonTest, QueuedAnimationFollowsAndReplacingEndsTheOldEntry) {
  SkeletonAnimation* s = Make("idle", false);
  Recorder rec;
  rec.Attach(*s->state());
  // With a delay of 0 the queued entry waits for the current one to end and does not cut it off.
  s->state()->AddAnimation(0, "walk", false, 0.f);
  Step(31);  // idle ends at 0.5 s, walk starts there
  ASSERT_TRUE(s->state()->GetCurrent(0));
  EXPECT_EQ(s->state()->GetCurrent(0)->animationName(), "walk");
  // The old entry completes and ends before the new one starts, and the new one's key at 0 follows
  // its start.
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"complete idle", "end idle", "start walk", "event step 1"}));

  rec.lines.clear();
  // Clearing a track part way raises End but no Complete.
  s->state()->ClearTrack(0);
  EXPECT_EQ(s->state()->GetCurrent(0), nullptr);
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"end walk"}));
  // Asking the state for an unknown animation throws, whereas an unknown starting animation on the
  // component is only logged.
  EXPECT_THROW(s->state()->SetAnimation(0, "fly", false), std::invalid_argument);
}

TEST_F(SkeletonTest, ListenersMayChangeTracksWhileEventsAreRaised) {
  SkeletonAnimation* s = Make("idle", false);
  std::vector<std::string> seen;
  s->state()->Complete.Add([&](TrackEntry* e) {
    seen.push_back(e->animationName());
    // Replaces the very entry whose completion is being raised, so the state must cope with its
    // track changing in the middle of the callback.
    if (e->animationName() == "idle") s->state()->SetAnimation(0, "walk", true);
  });
  // 96 frames are 1.6 s: idle takes 0.5 s and the first pass of walk ends near 1.5 s, while its
  // second would end near 2.5 s. So each name is seen once.
  Step(31 + 65);
  EXPECT_EQ(seen, (std::vector<std::string>{"idle", "walk"}));
}

TEST_F(SkeletonTest, UpdateCompleteFollowsEachFrameApply) {
  SkeletonAnimation* s = Make("walk", true);
  int calls = 0;
  s->UpdateComplete.Add([&](BaseSkeletonAnimation* a) {
    ++calls;
    // Equal counts mean one apply per frame, already done when the callback runs, and none made
    // while the component was being set up.
    EXPECT_EQ(a->state()->applyCount(), calls);
  });
  Step(3);
  EXPECT_EQ(calls, 3);
  // A disabled component gets no frame updates, so the count stays at 3.
  s->SetEnabled(false);
  Step(3);
  EXPECT_EQ(calls, 3);
}

TEST_F(SkeletonTest, AnimationsKeepTheOrderOfTheFile) {
  // "walk" before "idle" in the file, against the alphabet; more names to rule out chance.
  auto data = SkeletonData::FromJson(kSkeleton, nullptr);
  ASSERT_TRUE(data);
  ASSERT_EQ(data->animations.size(), 2u);
  EXPECT_EQ(data->animations[0].name, "walk");
  EXPECT_EQ(data->animations[1].name, "idle");
  // A parser that sorts object keys, as nlohmann::json does by default, would put "action" first
  // here.
  data = SkeletonData::FromJson(
      R"({"animations": {"zoom": {}, "idle": {}, "move": {}, "action": {}, "back": {}}})", nullptr);
  ASSERT_TRUE(data);
  std::vector<std::string> names;
  for (auto& a : data->animations) names.push_back(a.name);
  EXPECT_EQ(names, (std::vector<std::string>{"zoom", "idle", "move", "action", "back"}));
}

TEST_F(SkeletonTest, BoneFoundByNameFollowsWhatUpdateLocalSets) {
  SkeletonAnimation* s = Make("walk", true);
  Bone* head = s->skeleton()->FindBone("head");
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(s->skeleton()->FindBone("tail"), nullptr);
  // The world pose is already worked out before any Step: root at 0 plus head's y of 10.
  EXPECT_FLOAT_EQ(head->worldY, 10.f);
  // Set after the animation is applied; the world pose (seen in UpdateComplete) follows.
  float seenX = 0.f, seenY = 0.f;
  // UpdateLocal runs between applying the animation and computing world positions, so a listener's
  // values replace the animated ones and still reach the same frame's world pose.
  s->UpdateLocal.Add([head](BaseSkeletonAnimation*) { head->x = 3.f, head->y = 4.f; });
  s->UpdateComplete.Add([&](BaseSkeletonAnimation*) { seenX = head->worldX, seenY = head->worldY; });
  // No animation here moves bones, so this value persists across frames, and head lands at x = 1 +
  // 3 = 4.
  s->skeleton()->FindBone("root")->x = 1.f;
  Step(1);
  EXPECT_FLOAT_EQ(seenX, 4.f);
  EXPECT_FLOAT_EQ(seenY, 4.f);
  // A turned parent carries the child's local position round with it.
  s->skeleton()->FindBone("root")->rotation = 90.f;
  Step(1);
  // A quarter turn takes the local (3, 4) to (-4, 3); adding root's x of 1 gives (-3, 3).
  EXPECT_NEAR(head->worldX, 1.f - 4.f, 1e-5f);
  EXPECT_NEAR(head->worldY, 3.f, 1e-5f);
}

TEST_F(SkeletonTest, SkinsAddMixAndRemoveByKey) {
  SkeletonAnimation* s = Make();
  Skeleton& sk = *s->skeleton();
  const SkeletonData& d = sk.data();
  auto mix = std::make_shared<Skin>("Mix");
  mix->AddSkin(*d.FindSkin("red_hat"));
  mix->AddSkin(*d.FindSkin("glasses"));
  // The skeleton shares this skin and does not copy it, so the later edits to mix show up without
  // another SetSkin.
  sk.SetSkin(mix);
  sk.SetSlotsToSetupPose();
  ASSERT_TRUE(sk.GetAttachment("hat"));
  EXPECT_EQ(sk.GetAttachment("hat")->path, "hats/red");
  EXPECT_EQ(sk.GetAttachment("glasses")->path, "glasses/round");

  mix->AddSkin(*d.FindSkin("blue_hat"));  // same slot and name: replaces
  EXPECT_EQ(sk.GetAttachment("hat")->path, "hats/blue");
  // The keys come from red_hat but the entry now holds the blue hat; slot and name match, so it
  // goes.
  for (const SkinEntry& e : d.FindSkin("red_hat")->GetAttachments())
    mix->RemoveAttachment(e.slotIndex, e.name);
  EXPECT_EQ(sk.GetAttachment("hat"), nullptr);  // removal goes by key, whoever put it there
  EXPECT_TRUE(sk.GetAttachment("glasses"));

  EXPECT_THROW(sk.SetSkin("no_such_skin"), std::invalid_argument);
  sk.SetSkin("red_hat");
  sk.SetToSetupPose();
  EXPECT_EQ(sk.GetAttachment("hat")->path, "hats/red");
}

TEST_F(SkeletonTest, MissingDataOrStartingAnimationIsLoggedAndTheGameGoesOn) {
  auto* go = GameObject::Create("Broken");
  // Added to an active object, the component wakes before any data can be assigned.
  auto* s = go->AddComponent<SkeletonAnimation>();
  EXPECT_FALSE(s->valid());
  EXPECT_TRUE(log->Contains(LogLevel::Error, "no skeleton data assigned"));

  // The skeleton itself is good, so the component is valid and just has nothing on track 0.
  SkeletonAnimation* t = Make("fly", false);
  EXPECT_TRUE(t->valid());
  EXPECT_EQ(t->state()->GetCurrent(0), nullptr);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Animation not found: \"fly\""));
  // Frames must go on running with both of these components in the world.
  Step(2);
}

TEST_F(SkeletonTest, SkeletonDataAddressesResolveInTheContentFolderAndStayInside) {
  testing::TempDataDir dir;
  dir.Write("content/spine/cat.json", kSkeleton);
  // This file exists one level above the content root, so the refusal below is due to the address
  // and not to a missing file.
  dir.Write("secret.json", kSkeleton);
  Assets::SetRoot((dir.path() / "content").string());  // as --content does
  auto* go = GameObject::Create("Cat");
  go->SetActive(false);
  auto* s = go->AddComponent<SkeletonAnimation>();
  // An address is relative to the content root and leaves out the .json ending.
  s->skeletonDataAsset = "spine/cat";
  go->SetActive(true);
  EXPECT_TRUE(s->valid());
  // Counted before the second object is made, since that one logs an error on purpose.
  EXPECT_EQ(log->Count(LogLevel::Error), 0);

  auto* other = GameObject::Create("Outside");
  other->SetActive(false);
  auto* t = other->AddComponent<SkeletonAnimation>();
  t->skeletonDataAsset = "../secret";
  other->SetActive(true);
  EXPECT_FALSE(t->valid());
  EXPECT_TRUE(log->Contains(LogLevel::Error, "address \"../secret\" must stay inside the content folder"));
}

}  // namespace
}  // namespace engine
