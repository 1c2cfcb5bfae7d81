/*
 * Keeps play and stop requests in the order they arrive, while both volumes read 1 and the volume
 * setters change nothing.
 */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "framework/services/service.h"

namespace scripting_test {

// The audio service as the steps see it, recording "play <name>" and "stop <name>".
class AudioRecorder : public framework::IAudioService {
 public:
  std::vector<std::string> calls;

  float SoundVol() const override { return 1.f; }
  float MusicVol() const override { return 1.f; }
  void PlaySound(const std::string& soundName) override { calls.push_back("play " + soundName); }
  void StopSound(const std::string& soundName) override { calls.push_back("stop " + soundName); }
  void SetSoundVol(float) override {}
  void SetMusicVol(float) override {}
  bool IsSoundPlaying(const std::string&) override { return false; }

  // Compares whole entries, so the verb has to be passed along with the sound name, as in "play
  // music".
  int Count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
};

}  // namespace scripting_test
