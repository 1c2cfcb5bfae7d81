#include "scripting/presentation/sound_steps.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "scripting/presentation/step_audio.h"

namespace scripting {

ENGINE_REGISTER(PlayAudio, "PlayAudio", "scripting::PlayAudio")
    .Base<VisualAction>()
    .Field("audioClip", &PlayAudio::audioClip)
    .Field("audioSource", &PlayAudio::audioSource);
ENGINE_REGISTER(PlayAudioByAudioMaster, "PlayAudioByAudioMaster", "scripting::PlayAudioByAudioMaster")
    .Base<VisualAction>()
    .Field("nameMusic", &PlayAudioByAudioMaster::nameMusic)
    .Field("Play", &PlayAudioByAudioMaster::Play);
ENGINE_REGISTER(Vibrate, "Vibrate", "scripting::Vibrate")
    .Base<VisualAction>()
    .Field("milliseconds", &Vibrate::milliseconds);
ENGINE_FIELD_JSON_REF(engine::AudioSource);

engine::Task<> PlayAudio::OnExecuting(engine::CancellationToken) {
  if (engine::AudioSource* source = audioSource.get()) {
    source->SetClip(audioClip.shared());
    source->Play();
  }
  return engine::Task<>::CompletedTask();
}

engine::Task<> PlayAudioByAudioMaster::OnExecuting(engine::CancellationToken) {
  if (!nameMusic.empty() && Play)
    PlayStepSound(*this, nameMusic);
  else
    StopStepSound(*this, nameMusic);
  return engine::Task<>::CompletedTask();
}

engine::Task<> Vibrate::OnExecuting(engine::CancellationToken) { return engine::Task<>::CompletedTask(); }

}  // namespace scripting
