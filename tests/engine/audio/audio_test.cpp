/*
 * Checks the audio layer's bookkeeping of time, volume and calls in a stepped world. SetUp loads a
 * short one-shot group and a looping one into AudioManager, and the tests start sounds by group
 * name, move time on with Step and ask what is still playing. Sounds are followed by name, which
 * covers a group's instances, or by the handle Play returns, which stands for one. The last test
 * drives an AudioSource component with its own clip instead.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

class AudioTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // An assertion, so a test does not run on without its groups.
    ASSERT_TRUE(AudioManager::LoadGroupsFromJson(R"({"groups":[
      {"name":"SFX_Click","bus":"SFX","clips":[{"name":"click","length":0.5}]},
      {"name":"BgMusic1","bus":"Music","clips":[{"name":"theme","length":2}],"loop":true}]})"));
  }
};

TEST_F(AudioTest, GroupPlaysForItsClipLengthThenStops) {
  SoundHandle h = AudioManager::Play("SFX_Click");
  ASSERT_TRUE(h.valid());
  EXPECT_EQ(h.clip, "click");
  EXPECT_TRUE(AudioManager::IsPlaying("SFX_Click"));
  Step(29);  // 0.483 s
  EXPECT_TRUE(AudioManager::IsPlaying("SFX_Click"));
  EXPECT_TRUE(AudioManager::IsPlaying(h));
  // The thirtieth frame reaches exactly 0.5 s, and the sound counts as over on that frame, not on
  // the one after.
  Step(1);  // 0.5 s
  EXPECT_FALSE(AudioManager::IsPlaying("SFX_Click"));
  EXPECT_FALSE(AudioManager::IsPlaying(h));
}

TEST_F(AudioTest, LoopingGroupPlaysUntilStoppedAndStopAllEndsEveryInstance) {
  AudioManager::Play("BgMusic1");
  AudioManager::Play("SFX_Click");
  AudioManager::Play("SFX_Click");
  // Five seconds are well past the 2 s theme, so only looping can keep it going; both clicks ended
  // after half a second.
  Step(300);
  EXPECT_TRUE(AudioManager::IsPlaying("BgMusic1"));
  AudioManager::StopAll("BgMusic1");
  EXPECT_FALSE(AudioManager::IsPlaying("BgMusic1"));

  AudioManager::Play("SFX_Click");
  AudioManager::Play("SFX_Click");
  // Two and not four: the earlier pair has run out.
  EXPECT_EQ(AudioManager::PlayingCount("SFX_Click"), 2);
  AudioManager::StopAll("SFX_Click");
  EXPECT_EQ(AudioManager::PlayingCount("SFX_Click"), 0);
  // The call log counts requests whether or not they still sound, so both pairs are in it.
  EXPECT_EQ(AudioManager::CountCalls("Play", "SFX_Click"), 4);
  EXPECT_EQ(AudioManager::CountCalls("StopAll", "BgMusic1"), 1);
}

TEST_F(AudioTest, BusVolumesReadBackAsSet) {
  EXPECT_EQ(AudioManager::BusVolume("SFX"), 1.f);
  EXPECT_EQ(AudioManager::BusVolume("Music"), 1.f);
  AudioManager::SetBusVolume("SFX", 0.f);
  // The volume is kept exactly as given, even above 1; limiting happens only when loudness is
  // worked out.
  AudioManager::SetBusVolume("Music", 100.f);
  EXPECT_EQ(AudioManager::BusVolume("SFX"), 0.f);
  EXPECT_EQ(AudioManager::BusVolume("Music"), 100.f);
  EXPECT_EQ(AudioManager::Calls().back(), (AudioCall{"SetBusVolume", "Music", 100.f}));
}

TEST_F(AudioTest, BusVolumeActsAsALoudnessClampedToOne) {
  SoundHandle music = AudioManager::Play("BgMusic1", 0.5f);
  for (float volume : {100.f, 1.f}) {  // both "on" scales give the same loudness
    AudioManager::SetBusVolume("Music", volume);
    EXPECT_EQ(AudioManager::BusLoudness("Music"), 1.f);
    EXPECT_FLOAT_EQ(AudioManager::Loudness(music), 0.5f);
  }
  AudioManager::SetBusVolume("Music", 0.25f);
  // Bus 0.25 times the sound's own 0.5.
  EXPECT_FLOAT_EQ(AudioManager::Loudness(music), 0.125f);
  AudioManager::SetBusVolume("Music", -3.f);
  EXPECT_EQ(AudioManager::Loudness(music), 0.f);
  AudioManager::Stop(music);
  // The bus is turned back up so that the zero below can come only from the sound having been
  // stopped.
  AudioManager::SetBusVolume("Music", 1.f);
  EXPECT_EQ(AudioManager::Loudness(music), 0.f);
}

TEST_F(AudioTest, UnknownGroupPlaysNothingAndWarns) {
  SoundHandle h = AudioManager::Play("NoSuchGroup");
  EXPECT_FALSE(h.valid());
  EXPECT_FALSE(AudioManager::IsPlaying("NoSuchGroup"));
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "NoSuchGroup"));
  // A request for an unknown group is still logged as a call.
  EXPECT_EQ(AudioManager::CountCalls("Play", "NoSuchGroup"), 1);
}

// Each text is refused with the path of its faulty field. The last two numbers fit a double but
// exceed the largest float, about 3.4e38, so they must be caught before narrowing.
TEST_F(AudioTest, BadGroupFilesNameTheFaultAndAddNothing) {
  struct Case {
    const char* json;
    const char* expected;
  } cases[] = {
      {"not json", "not valid JSON"},
      {R"({"groups":{}})", "\"groups\" array"},
      {R"({"groups":[{"bus":"SFX","clips":[]}]})", "groups[0].name"},
      {R"({"groups":[{"name":"A","clips":[{"name":"a"}]}]})", "group \"A\".clips[0].length"},
      {R"({"groups":[{"name":"B","clips":[{"length":-1}]}]})", "must not be negative"},
      {R"({"groups":[{"name":"C","loop":1,"clips":[]}]})", "group \"C\".loop"},
      // Past a float: converting would be undefined.
      {R"({"groups":[{"name":"D","volume":1e300,"clips":[]}]})", "group \"D\".volume: expected a number"},
      {R"({"groups":[{"name":"E","clips":[{"length":1e39}]}]})", "group \"E\".clips[0].length"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(AudioManager::LoadGroupsFromJson(c.json, &error, "audio.json")) << c.json;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_NE(error.find("audio.json"), std::string::npos) << error;
  }
  // Only SetUp's groups remain: none of A to E was added by its failed load.
  EXPECT_EQ(AudioManager::GroupNames(), (std::vector<std::string>{"SFX_Click", "BgMusic1"}));
}

TEST_F(AudioTest, AudioSourcePlaysForTheClipLengthNotCountingPauses) {
  auto* go = GameObject::Create("Speaker");
  auto* src = go->AddComponent<AudioSource>();
  src->SetClip(AudioClip::Create("pop", 1.f));
  EXPECT_FALSE(src->isPlaying());
  src->Play();
  Step(30);
  src->Pause();
  // Two seconds of pause, longer than the clip, must not use up any of its length; a paused source
  // reports that it is not playing.
  Step(120);
  EXPECT_FALSE(src->isPlaying());
  src->UnPause();
  // 30 frames before the pause and 29 after make 59, one short of the 1 s clip; the next frame
  // ends it.
  Step(29);
  EXPECT_TRUE(src->isPlaying());
  Step(1);
  EXPECT_FALSE(src->isPlaying());

  src->loop = true;
  src->Play();
  Step(600);
  EXPECT_TRUE(src->isPlaying());
  // Switching off the game object silences even a looping source.
  go->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
}

}  // namespace
}  // namespace engine
