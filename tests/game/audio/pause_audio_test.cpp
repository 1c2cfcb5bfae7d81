/*
 * Checks that a pause silences the sound and music buses and that a resume sets them again from
 * the player's switches. A test publishes a message on the context's bus, the plugin's handler
 * changes the volumes through the context's audio service, and the result is read from that
 * service or straight from AudioManager. SetUp loads two sound groups and installs the plugin, so
 * a test can publish at once.
 */
#include <memory>

#include "engine/audio/audio_manager.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "game/audio/master_audio_service.h"
#include "game/audio/pause_audio_on_paused_plugin.h"
#include "tests/game/fake_game_context.h"

namespace game {
namespace {

using engine::AudioManager;

using FakeContext = game_test::FakeGameContext;

class PauseAudioTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ASSERT_TRUE(AudioManager::LoadGroupsFromJson(R"({"groups":[
      {"name":"SFX_Click","bus":"SFX","clips":[{"name":"click","length":5}]},
      {"name":"BgMusic_Level","bus":"Music","clips":[{"name":"theme","length":60}],"loop":true}]})"));
    engine::GameObject* root = engine::GameObject::Create("Context");
    context = root->AddComponent<FakeContext>();
    plugin = root->AddComponent<PauseAudioOnPausedPlugin>();
    // Set before Install, because the plugin's subscriptions go on this context's bus.
    plugin->gameContext = context;
    engine::Task<> install = plugin->Install();
    ASSERT_TRUE(install.IsCompleted());
  }
  // The task must be complete as soon as the publish returns, so the handlers have run without a
  // frame and the caller can read the volumes on its next line.
  void Publish(bool paused) {
    engine::Task<> t =
        paused ? context->bus.PublishAsync(GamePaused{}) : context->bus.PublishAsync(GameResumed{});
    ASSERT_TRUE(t.IsCompleted());
  }

  FakeContext* context = nullptr;
  PauseAudioOnPausedPlugin* plugin = nullptr;
};

TEST_F(PauseAudioTest, PauseMutesBothBusesAndResumeRestoresTheSwitches) {
  // The settings screen's scale for "on" is 100; the resume handler's is 1: both are full loudness.
  context->audio.SetSoundVol(100.f);
  context->audio.SetMusicVol(100.f);
  engine::SoundHandle music = AudioManager::Play("BgMusic_Level");
  const float before = AudioManager::Loudness(music);
  EXPECT_EQ(before, 1.f);

  // The two switches differ, so a resume that read one for both buses would fail: sound returns to
  // 1 while music stays at 0.
  context->data->Sound = true;
  context->data->Music = false;
  Publish(true);
  EXPECT_EQ(context->audio.SoundVol(), 0.f);
  EXPECT_EQ(context->audio.MusicVol(), 0.f);
  EXPECT_EQ(AudioManager::Loudness(music), 0.f);
  Publish(false);
  EXPECT_EQ(context->audio.SoundVol(), 1.f);
  EXPECT_EQ(context->audio.MusicVol(), 0.f);

  context->data->Music = true;
  Publish(true);
  Publish(false);
  EXPECT_EQ(AudioManager::Loudness(music), before);  // the sound is the same after a pause as before
}

TEST_F(PauseAudioTest, ResumeBeforeAnyPauseAppliesTheSwitches) {
  // Music is left alone, and the 1 expected below means that its switch starts on.
  context->data->Sound = false;
  Publish(false);
  EXPECT_EQ(context->audio.SoundVol(), 0.f);
  EXPECT_EQ(context->audio.MusicVol(), 1.f);
}

TEST_F(PauseAudioTest, UninstallStopsListeningAndMissingAudioIsSkipped) {
  // Without an audio service the handler has nothing to act on, so the bus keeps its volume of 1.
  context->hasAudio = false;
  Publish(true);
  EXPECT_EQ(AudioManager::BusVolume("SFX"), 1.f);
  context->hasAudio = true;
  EXPECT_EQ(plugin->disposableBag().Count(), 2);
  engine::Task<> uninstall = plugin->Uninstall();
  ASSERT_TRUE(uninstall.IsCompleted());
  EXPECT_EQ(context->bus.SubscriberCount<GamePaused>(), 0);
  // The audio service is back by now, so an unchanged volume means that the handler is gone, not
  // that it skipped its work.
  Publish(true);
  EXPECT_EQ(AudioManager::BusVolume("SFX"), 1.f);
}

TEST_F(PauseAudioTest, ServiceHandsNamesToTheAudioManagerUnchanged) {
  MasterAudioService& audio = context->audio;
  audio.PlaySound("SFX_Click");
  EXPECT_TRUE(audio.IsSoundPlaying("SFX_Click"));
  audio.StopSound("SFX_Click");
  EXPECT_FALSE(audio.IsSoundPlaying("SFX_Click"));
  audio.PlaySound("No Such Group");
  // An unknown name still reaches the manager and is recorded as a call, but nothing starts to
  // play.
  EXPECT_EQ(AudioManager::Calls().back(), (engine::AudioCall{"Play", "No Such Group", 1.f}));
  EXPECT_FALSE(audio.IsSoundPlaying("No Such Group"));
  audio.SetMusicVol(250.f);  // passed on as is
  EXPECT_EQ(audio.MusicVol(), 250.f);
}

}  // namespace
}  // namespace game
