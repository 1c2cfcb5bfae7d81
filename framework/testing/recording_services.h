#pragma once

// Recording stand-ins for the services tests register with the ServiceLocator.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "framework/localization/localization_service.h"
#include "framework/pooling/pool_service.h"
#include "framework/services/service.h"

namespace framework::testing {

// Audio service that records "play <name>" and "stop <name>" in `calls`, and the names played.
class RecordingAudio : public IAudioService {
 public:
  std::vector<std::string> calls;
  std::vector<std::string> played;

  float SoundVol() const override { return 1.f; }
  float MusicVol() const override { return 1.f; }
  void PlaySound(const std::string& soundName) override {
    calls.push_back("play " + soundName);
    played.push_back(soundName);
  }
  void StopSound(const std::string& soundName) override { calls.push_back("stop " + soundName); }
  void SetSoundVol(float) override {}
  void SetMusicVol(float) override {}
  bool IsSoundPlaying(const std::string&) override { return false; }

  int Count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
};

// Vibration service that counts each operation; `calls` counts them all.
class RecordingVibration : public IVibrationService {
 public:
  int calls = 0;
  int plays = 0;
  int loopDefaults = 0;
  int loopStrongs = 0;
  int loopWeaks = 0;
  int stops = 0;

  void Play(long long) override { Note(plays); }
  void PlayLoopDefault() override { Note(loopDefaults); }
  void PlayLoopStrong() override { Note(loopStrongs); }
  void PlayLoopWeak() override { Note(loopWeaks); }
  void Stop() override { Note(stops); }
  bool HasVibrator() override { return true; }
  void SetEnable(bool) override {}

 private:
  void Note(int& count) {
    ++count;
    ++calls;
  }
};

// The scene's pool service that records despawned names and counts resets; with `passThrough` off
// it only records (nothing is spawned, despawned objects stay).
class RecordingPool : public InternalPoolService {
 public:
  explicit RecordingPool(bool passThrough = true) : passThrough_(passThrough) {}

  std::vector<std::string> despawned;
  int resets = 0;

  using InternalPoolService::Spawn;
  void Preload(engine::GameObject* prefab, int amount) override {
    if (passThrough_) InternalPoolService::Preload(prefab, amount);
  }
  engine::GameObject* Spawn(engine::GameObject* prefab) override {
    return passThrough_ ? InternalPoolService::Spawn(prefab) : nullptr;
  }
  engine::GameObject* Spawn(engine::GameObject* prefab, const engine::Vector3& position,
                            const engine::Quaternion& rotation) override {
    return passThrough_ ? InternalPoolService::Spawn(prefab, position, rotation) : nullptr;
  }
  void Despawn(engine::GameObject* go) override {
    despawned.push_back(go->name());
    if (passThrough_) InternalPoolService::Despawn(go);
  }
  void Reset() override {
    ++resets;
    if (passThrough_) InternalPoolService::Reset();
  }

 private:
  bool passThrough_;
};

// Localisation service with texts by id (an unknown id reads "#<id>"), recording the ids asked for
// and counting registered listeners; with `notifyOnRegister` a listener is told the language at once,
// as the real service does.
class RecordingLocalization : public NullLocalizationService {
 public:
  std::map<std::string, std::string> texts;
  std::vector<std::string> asked;
  int registered = 0;
  bool notifyOnRegister = false;

  void Register(ILocalizable* listener) override {
    ++registered;
    if (notifyOnRegister) listener->OnLocalizing(CurrentLanguage());
  }
  void Unregister(ILocalizable*) override { --registered; }
  bool SupportLanguage(Language) const override { return true; }
  std::string GetLocalizedString(const std::string& id) override {
    asked.push_back(id);
    auto it = texts.find(id);
    return it == texts.end() ? "#" + id : it->second;
  }
  std::string GetLocalizedString(const std::string& id, const std::vector<FormatArg>&) override {
    return GetLocalizedString(id);
  }
};

}  // namespace framework::testing
