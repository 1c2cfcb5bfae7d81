#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One clip of a sound group: a name and a length in seconds.
struct SoundGroupClip {
  std::string name;
  float length = 0.f;
};

// A named sound: the clips it picks from, the bus it plays through, whether it loops.
struct SoundGroup {
  std::string name;
  std::string bus = "SFX";
  std::vector<SoundGroupClip> clips;
  bool loop = false;
  float volume = 1.f;
};

// What Play hands back: one playing instance of a group. An invalid handle means nothing played.
struct SoundHandle {
  int id = 0;
  std::string group;
  std::string clip;
  float length = 0.f;
  bool valid() const { return id != 0; }
};

// One recorded call, for tests: "Play", "StopAll", "StopAllSounds", "SetBusVolume".
struct AudioCall {
  std::string op;
  std::string name;  // group or bus
  float value = 0.f;
  friend bool operator==(const AudioCall&, const AudioCall&) = default;
};

// The audio manager: named sound groups from content, buses with volumes, and the playing
// instances. Silent: an instance plays for its clip's length in unscaled virtual time (sound
// does not slow down with the time scale), or until stopped when its group loops.
class AudioManager {
 public:
  static constexpr const char* kSfxBus = "SFX";
  static constexpr const char* kMusicBus = "Music";

  // Loads {"groups":[{"name":..,"bus":"SFX"|"Music","clips":[{"name":..,"length":..}],"loop":bool}]}.
  // Groups are added (a name already known is replaced). On bad input nothing is added and
  // `error` names what is wrong; the error is also logged.
  static bool LoadGroupsFromJson(std::string_view json, std::string* error = nullptr,
                                 std::string_view label = "sound groups");
  static bool LoadGroupsFromFile(const std::string& path, std::string* error = nullptr);
  static void AddGroup(SoundGroup group);
  static bool HasGroup(const std::string& name);
  static const SoundGroup* FindGroup(const std::string& name);
  // In the order the groups were first added.
  static std::vector<std::string> GroupNames();

  // Plays the group once (or looping, per the group). Clips of a group are taken in turn.
  // An unknown group or one without clips plays nothing, logs a warning and gives an invalid handle.
  static SoundHandle Play(const std::string& group, float volume = 1.f);
  // Stops every playing instance of the group.
  static void StopAll(const std::string& group);
  static void StopAllSounds();
  static void Stop(const SoundHandle& handle);
  static bool IsPlaying(const std::string& group);
  static bool IsPlaying(const SoundHandle& handle);
  static int PlayingCount(const std::string& group);

  // Buses "SFX" and "Music" always exist at volume 1; other names a group uses are made on load.
  // The value is stored and read back as given: callers use both 0..1 and 0..100 scales for "on".
  static float BusVolume(const std::string& bus);
  static void SetBusVolume(const std::string& bus, float volume);
  // What a bus's volume does to the sound: the value clamped to 0..1, so 1 and 100 are both full
  // loudness and 0 (or below) is silence. 0 for an unknown bus.
  static float BusLoudness(const std::string& bus);
  // How loud a playing instance is now: the volume it was played at, times its group's volume, times
  // its bus's loudness. 0 when it no longer plays.
  static float Loudness(const SoundHandle& handle);
  static std::vector<std::string> BusNames();

  // Every call since the last reset, in order.
  static const std::vector<AudioCall>& Calls();
  static void ClearCalls();
  static int CountCalls(std::string_view op, std::string_view name);

  // Groups, buses, instances and the recorder back to the start state.
  static void Reset();
};

}  // namespace engine
