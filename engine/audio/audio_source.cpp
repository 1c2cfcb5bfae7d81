/*
 * Tracks playback of a clip by timestamps alone. Play, Pause and UnPause move a state and a start
 * time, from which isPlaying and time are computed on demand. One-shots are separate: only their
 * latest end time is kept.
 */
#include "engine/audio/audio_source.h"

#include <cmath>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/runtime/time.h"

namespace engine {

ENGINE_REGISTER(AudioClip).Base<Asset>().Field("length", &AudioClip::lengthSeconds);
ENGINE_REGISTER(AudioSource)
    .Base<Behaviour>()
    .Field("clip", &AudioSource::clipRef)
    .Fields(ENGINE_FIELDS(loop, volume, pitch, mute, playOnAwake))
    .Method("Play", &AudioSource::Play)
    .Method("Stop", &AudioSource::Stop)
    .Method("Pause", &AudioSource::Pause);

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float length) {
  auto clip = std::make_shared<AudioClip>();
  Asset::Adopt(clip, &TypeOf<AudioClip>());
  clip->SetName(std::move(name));
  clip->SetLength(length);
  return clip;
}

// Setting the same clip again does not interrupt it.
void AudioSource::SetClip(std::shared_ptr<AudioClip> c) {
  // A new clip replaces the playing one, as on a device.
  if (c.get() != clipRef.get()) state_ = State::Stopped;
  clipRef = AssetRef<AudioClip>(c ? c->address() : "", std::move(c));
}

// Starts from the beginning, even when paused or already playing.
void AudioSource::Play() {
  state_ = State::Playing;
  start_ = Time::unscaledTimeAsDouble();
  ++playCount_;
}

void AudioSource::Stop() {
  state_ = State::Stopped;
  // Without this, isPlaying would stay true until the one-shot ran out.
  oneShotEnd_ = 0.0;
}

void AudioSource::Pause() {
  if (state_ != State::Playing) return;
  state_ = State::Paused;
  pausedAt_ = Time::unscaledTimeAsDouble();
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  // Started at 10, paused at 12, resumed at 15: the start becomes 13, so 2 seconds have elapsed.
  start_ += Time::unscaledTimeAsDouble() - pausedAt_;
  state_ = State::Playing;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
  (void)volumeScale;
  ++oneShotCount_;
  if (!c) return;
  double end = Time::unscaledTimeAsDouble() + c->length();
  if (end > oneShotEnd_) oneShotEnd_ = end;
}

double AudioSource::Elapsed() const {
  double now = state_ == State::Paused ? pausedAt_ : Time::unscaledTimeAsDouble();
  return now - start_;
}

bool AudioSource::isPlaying() const {
  // Checked first, so a one-shot counts even while the main clip is paused.
  if (Time::unscaledTimeAsDouble() < oneShotEnd_) return true;
  if (state_ != State::Playing || !clipRef) return false;
  return loop || Elapsed() < static_cast<double>(clipRef->length());
}

float AudioSource::time() const {
  if (state_ == State::Stopped || !clipRef) return 0.f;
  double e = Elapsed();
  double len = clipRef->length();
  if (len <= 0.0) return 0.f;
  if (loop) return static_cast<float>(std::fmod(e, len));
  // The state stays Playing after the clip runs out, so the time is held at its length.
  return static_cast<float>(e < len ? e : len);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
