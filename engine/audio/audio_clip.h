#pragma once

#include <memory>
#include <string>

#include "engine/content/asset.h"

namespace engine {

// A sound asset. Headless runs never decode audio: a clip is its name and its length in seconds,
// which is all that decides how long it plays.
class AudioClip : public Asset {
 public:
  AudioClip() = default;
  // A clip owned by a shared pointer, so handles (Ref) to it work.
  static std::shared_ptr<AudioClip> Create(std::string name, float length);

  // Seconds; a negative stored length reads as 0.
  float length() const { return lengthSeconds < 0.f ? 0.f : lengthSeconds; }
  void SetLength(float seconds) { lengthSeconds = seconds; }

  // Content field "length".
  float lengthSeconds = 0.f;
};

}  // namespace engine
