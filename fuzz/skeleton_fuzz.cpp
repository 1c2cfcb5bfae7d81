// Skeleton data: parsed, then every animation played on a track (looping and queued) and every skin
// set, as the skeletal-animation component does.
#include "engine/animation/animation_state.h"
#include "engine/animation/skeleton.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetWorld();
  std::string error;
  auto skeleton = engine::SkeletonData::FromJson(fuzz::Text(data, size), &error, "fuzz.json");
  if (!skeleton) return 0;
  engine::Skeleton sk(skeleton);
  for (const auto& skin : skeleton->skins) {
    try {
      sk.SetSkin(skin->name());
    } catch (const std::exception&) {  // what the component catches and logs
    }
  }
  sk.SetToSetupPose();
  engine::AnimationState state(skeleton);
  int track = 0;
  for (const auto& animation : skeleton->animations) {
    state.SetAnimation(track % 2, animation.name, track % 3 != 0);
    state.AddAnimation(track % 2, animation.name, false, 0.f);
    state.Update(1.f / 60.f);
    state.Update(0.5f);
    state.Apply(sk);
    if (++track == 8) break;
  }
  state.SetEmptyAnimations(0.1f);
  state.Update(1.f);
  state.ClearTracks();
  return 0;
}
