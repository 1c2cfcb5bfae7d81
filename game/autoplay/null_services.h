#pragma once

#include <string>

#include "framework/services/service.h"

namespace game {

// Stand-ins for the audio and vibration services where a level plays on its own, without the
// game's start-up: sounds and pulses go nowhere, volumes are kept.
class NullAudioService : public framework::IAudioService {
 public:
  float SoundVol() const override { return soundVol_; }
  float MusicVol() const override { return musicVol_; }
  void PlaySound(const std::string&) override {}
  void StopSound(const std::string&) override {}
  void SetSoundVol(float vol) override { soundVol_ = vol; }
  void SetMusicVol(float vol) override { musicVol_ = vol; }
  bool IsSoundPlaying(const std::string&) override { return false; }

 private:
  float soundVol_ = 1.f;
  float musicVol_ = 1.f;
};

class NullVibrationService : public framework::IVibrationService {
 public:
  void Play(long long) override {}
  void PlayLoopDefault() override {}
  void PlayLoopStrong() override {}
  void PlayLoopWeak() override {}
  void Stop() override {}
  bool HasVibrator() override { return false; }
  void SetEnable(bool) override {}
};

}  // namespace game
