// The audio manager's sound groups, then a play of each group.
#include "engine/audio/audio_manager.h"
#include "engine/runtime/runtime.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetWorld();
  std::string error;
  if (!engine::AudioManager::LoadGroupsFromJson(fuzz::Text(data, size), &error, "fuzz.json")) return 0;
  for (const std::string& name : engine::AudioManager::GroupNames()) engine::AudioManager::Play(name);
  engine::Runtime::Step(1.f / 60.f);
  return 0;
}
