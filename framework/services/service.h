#pragma once

#include <string>

namespace framework {

// Marker of the services reached through the ServiceLocator.
class IService {
 public:
  virtual ~IService() = default;
};

// Sound effects and music, played by sound-group name. Implemented by the game core.
class IAudioService : public IService {
 public:
  virtual float SoundVol() const = 0;
  virtual float MusicVol() const = 0;
  // One shot of the named group, fire and forget (music tracks are groups too).
  virtual void PlaySound(const std::string& soundName) = 0;
  virtual void StopSound(const std::string& soundName) = 0;
  virtual void SetSoundVol(float vol) = 0;
  virtual void SetMusicVol(float vol) = 0;
  virtual bool IsSoundPlaying(const std::string& soundName) = 0;
};

// Device vibration. While switched off the play operations do nothing; a new service is on.
class IVibrationService : public IService {
 public:
  virtual void Play(long long duration) = 0;
  virtual void PlayLoopDefault() = 0;
  virtual void PlayLoopStrong() = 0;
  virtual void PlayLoopWeak() = 0;
  virtual void Stop() = 0;
  virtual bool HasVibrator() = 0;
  virtual void SetEnable(bool enable) = 0;
};

}  // namespace framework
