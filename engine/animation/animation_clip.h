#pragma once

#include <memory>
#include <string>

#include "engine/content/asset.h"

namespace engine {

// How a clip behaves at its end. Once and Clamp are the same mode.
enum class WrapMode { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

// An animation clip asset: a name, a length in seconds and a wrap mode. Headless runs drive no
// curves; the length is what decides when a clip has played through.
class AnimationClip : public Asset {
 public:
  AnimationClip() = default;
  static std::shared_ptr<AnimationClip> Create(std::string name, float length,
                                               WrapMode wrapMode = WrapMode::Default);

  float length() const { return lengthSeconds < 0.f ? 0.f : lengthSeconds; }

  // Content fields ("length", "wrapMode", "legacy", "frameRate").
  float lengthSeconds = 0.f;
  WrapMode wrapMode = WrapMode::Default;
  bool legacy = false;
  float frameRate = 60.f;
};

}  // namespace engine
