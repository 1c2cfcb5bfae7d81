/*
 * Plays and stops sound groups by name through one shared lookup, which asks the locator on each
 * call and so stores no service pointer between calls.
 */
#include "scripting/presentation/step_audio.h"

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "framework/services/service.h"
#include "framework/services/service_locator.h"

namespace scripting {

namespace {

// Returns null after logging, so callers must test the result. The verb only completes the
// message, as in: no audio service to stop "rain".
framework::IAudioService* AudioFor(const engine::Object& owner, const char* verb, const std::string& sound) {
  auto* audio = framework::ServiceLocator::GetService<framework::IAudioService>();
  if (audio == nullptr)
    engine::Log::Error(owner.GetType().name() + " on \"" + owner.name() + "\": no audio service to " + verb +
                       " \"" + sound + "\"");
  return audio;
}

}  // namespace

void PlayStepSound(const engine::Object& owner, const std::string& sound) {
  if (auto* audio = AudioFor(owner, "play", sound)) audio->PlaySound(sound);
}

void StopStepSound(const engine::Object& owner, const std::string& sound) {
  if (auto* audio = AudioFor(owner, "stop", sound)) audio->StopSound(sound);
}

}  // namespace scripting
