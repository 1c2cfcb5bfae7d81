/*
 * Registers three steps with their content fields and runs them. Each one returns a completed
 * task, so a sequence moves on while the sound it started is still playing.
 */
#include "scripting/presentation/sound_steps.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "scripting/presentation/step_audio.h"

namespace scripting {

ENGINE_REGISTER(PlayAudio).Base<VisualAction>().Fields(ENGINE_FIELDS(audioClip, audioSource));
ENGINE_REGISTER(PlayAudioByAudioMaster).Base<VisualAction>().Fields(ENGINE_FIELDS(nameMusic, Play));
ENGINE_REGISTER(Vibrate).Base<VisualAction>().Fields(ENGINE_FIELDS(milliseconds));
engine::Task<> PlayAudio::OnExecuting(engine::CancellationToken) {
  if (engine::AudioSource* source = audioSource.get()) {
    source->SetClip(audioClip.shared());
    source->Play();
  }
  return engine::Task<>::CompletedTask();
}

// An empty nameMusic takes the stop branch even when Play is true, so StopStepSound can be called
// with an empty name.
engine::Task<> PlayAudioByAudioMaster::OnExecuting(engine::CancellationToken) {
  if (!nameMusic.empty() && Play)
    PlayStepSound(*this, nameMusic);
  else
    StopStepSound(*this, nameMusic);
  return engine::Task<>::CompletedTask();
}

engine::Task<> Vibrate::OnExecuting(engine::CancellationToken) { return engine::Task<>::CompletedTask(); }

}  // namespace scripting
