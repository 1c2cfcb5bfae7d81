#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/content/asset.h"
#include "engine/scene/component.h"

namespace engine {

// Plays one clip at a time on its object. Silent: it is playing while the clip's length has not
// run out in unscaled virtual time (or forever when looping), not counting time spent paused.
class AudioSource : public Behaviour {
 public:
  AudioClip* clip() const { return clipRef.get(); }
  void SetClip(std::shared_ptr<AudioClip> c);

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // Plays the clip over whatever plays now; it ends by itself after its length.
  void PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale = 1.f);

  bool isPlaying() const;
  // Seconds into the current clip (wrapped when looping).
  float time() const;
  int playCount() const { return playCount_; }
  int oneShotCount() const { return oneShotCount_; }

  // Content fields.
  AssetRef<AudioClip> clipRef;  // "clip"
  bool loop = false;
  float volume = 1.f;
  float pitch = 1.f;
  bool mute = false;
  bool playOnAwake = false;

  void OnEnable() override;
  void OnDisable() override;

 private:
  enum class State { Stopped, Playing, Paused };
  double Elapsed() const;

  State state_ = State::Stopped;
  double start_ = 0.0;     // unscaled time the current play began, shifted by pauses
  double pausedAt_ = 0.0;  // unscaled time the pause began
  int playCount_ = 0;
  int oneShotCount_ = 0;
  double oneShotEnd_ = 0.0;  // unscaled time the last one-shot ends
};

}  // namespace engine
