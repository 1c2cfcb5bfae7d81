#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/scene/component.h"

namespace engine {

// The play state of one clip inside an Animation component.
struct AnimationClipState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  WrapMode wrapMode = WrapMode::Default;  // Default: the component's wrap mode, then the clip's
  float time = 0.f;
  float speed = 1.f;
  float weight = 1.f;
  bool enabled = false;  // playing

  float length() const { return clip ? clip->length() : 0.f; }
  float normalizedTime() const { return length() > 0.f ? time / length() : 0.f; }
};

// The legacy animation component: clips by name, played one at a time. Time advances in the
// frame's animation phase with the scaled delta.
class Animation : public Behaviour {
 public:
  // Plays the named clip (the default clip when empty), stopping the others. False when there is
  // no such clip (a warning names it).
  bool Play(const std::string& name = "");
  // Restarts the named clip from its start even when it plays already.
  bool Rewind(const std::string& name);
  void Stop();
  void Stop(const std::string& name);
  bool IsPlaying(const std::string& name) const;
  bool isPlaying() const;

  void AddClip(std::shared_ptr<AnimationClip> clip, const std::string& name = "");
  void RemoveClip(const std::string& name);
  int GetClipCount() const { return static_cast<int>(states_.size()); }
  AnimationClip* GetClip(const std::string& name) const;
  // The state of a clip by name; null when there is none. Same as operator[].
  AnimationClipState* GetState(const std::string& name);
  AnimationClipState* operator[](const std::string& name) { return GetState(name); }
  const std::vector<std::unique_ptr<AnimationClipState>>& states() const { return states_; }

  // Advances the playing clips; the animation phase calls it each frame.
  void Advance(float deltaTime);

  // Content fields.
  AssetRef<AnimationClip> clip;  // default clip
  std::vector<AssetRef<AnimationClip>> clips;
  bool playAutomatically = true;
  WrapMode wrapMode = WrapMode::Default;

  void Awake() override;
  Animation();
  void OnEnable() override;
  void OnDisable() override;

 private:
  void EnsureStates();
  WrapMode EffectiveWrap(const AnimationClipState& s) const;

  std::vector<std::unique_ptr<AnimationClipState>> states_;  // stable addresses
  bool statesBuilt_ = false;
};

}  // namespace engine
