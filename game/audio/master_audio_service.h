#pragma once

#include <string>

#include "framework/services/service.h"

namespace game {

// The audio service over the engine's audio manager: every sound is a sound group, effects play
// through the bus "SFX" and music through "Music". Names and volumes go through unchecked; the
// audio manager reports unknown groups and turns any bus volume into a loudness of 0..1.
class MasterAudioService : public framework::IAudioService {
 public:
  float SoundVol() const override;
  float MusicVol() const override;
  void PlaySound(const std::string& soundName) override;
  void StopSound(const std::string& soundName) override;
  void SetSoundVol(float vol) override;
  void SetMusicVol(float vol) override;
  bool IsSoundPlaying(const std::string& soundName) override;
};

}  // namespace game
