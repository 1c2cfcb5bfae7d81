/*
 * Mutes and restores the sound and music buses in answer to the pause and resume events. Install
 * subscribes both handlers on the game context's bus and puts the subscriptions in a bag, which
 * Uninstall disposes. The pause handler stores nothing: the resume handler works out both volumes
 * afresh from the player's data.
 */
#include "game/audio/pause_audio_on_paused_plugin.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"

namespace game {

ENGINE_REGISTER(PauseAudioOnPausedPlugin).Base<framework::MonoPlugin>().Fields(ENGINE_FIELDS(gameContext));
engine::Task<> PauseAudioOnPausedPlugin::Install() {
  IGameContextServices* context = gameContext.get();
  framework::IAsyncSubscriber* subscriber = context != nullptr ? context->EventSubscriber() : nullptr;
  if (subscriber == nullptr) {
    // Without a bus there is nothing to hear; the plugin stays silent rather than failing the installer.
    engine::Log::Error("PauseAudioOnPausedPlugin: no game context event subscriber on " + name());
    co_return;
  }
  disposableBag_.Add(subscriber->Subscribe(this, &PauseAudioOnPausedPlugin::GamePausedHandler));
  disposableBag_.Add(subscriber->Subscribe(this, &PauseAudioOnPausedPlugin::GameResumedHandler));
}

engine::Task<> PauseAudioOnPausedPlugin::Uninstall() {
  disposableBag_.Dispose();
  co_return;
}

// Begin and End do nothing, since the handlers are tied to Install and Uninstall alone.
engine::Task<> PauseAudioOnPausedPlugin::Begin() { co_return; }
engine::Task<> PauseAudioOnPausedPlugin::End() { co_return; }

// The context and its audio service are looked up at each event, so a missing one makes the
// handler do nothing.
engine::Task<> PauseAudioOnPausedPlugin::GamePausedHandler(GamePaused, engine::CancellationToken) {
  IGameContextServices* context = gameContext.get();
  framework::IAudioService* audio = context != nullptr ? context->AudioService() : nullptr;
  if (audio != nullptr) {
    audio->SetSoundVol(0.f);
    audio->SetMusicVol(0.f);
  }
  co_return;
}

engine::Task<> PauseAudioOnPausedPlugin::GameResumedHandler(GameResumed, engine::CancellationToken) {
  IGameContextServices* context = gameContext.get();
  framework::IAudioService* audio = context != nullptr ? context->AudioService() : nullptr;
  game::GameData* data = context != nullptr ? context->GameData() : nullptr;
  if (audio != nullptr) {
    // Without progress data yet the switches are at their defaults (on).
    const bool sound = data == nullptr || data->Sound;
    // Each switch gives full volume or none: with Sound on and Music off, the buses are set to 1
    // and 0.
    const bool music = data == nullptr || data->Music;
    audio->SetSoundVol(sound ? 1.f : 0.f);
    audio->SetMusicVol(music ? 1.f : 0.f);
  }
  co_return;
}

}  // namespace game
