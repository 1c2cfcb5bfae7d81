/*
 * Models sound playback without producing sound: it works out from start times and clip lengths
 * what would be playing and how loud. Loaders check JSON and pass the groups to AddGroup; Play
 * picks a clip from a group and adds an instance stamped with the current unscaled time. Nothing
 * ticks in the background, so finished instances are dropped when Play or a query calls Prune.
 * Everything lives in one State object, which Reset replaces, and no locking guards it.
 */
#include "engine/audio/audio_manager.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"

namespace engine {
namespace {

// Length and loop are copied at Play, so replacing the group later does not alter how long an
// instance lasts. The group is held by name, and Loudness looks up its volume and bus afresh.
struct Instance {
  int id;
  std::string group;
  double start;
  float length;
  bool loop;
  float volume;
};

struct State {
  std::vector<SoundGroup> groups;
  // Indices into groups. They stay right because a group is replaced in place and none is removed
  // singly.
  std::map<std::string, size_t, std::less<>> byName;
  // Index of the clip each group plays next; a group gets its entry on first Play.
  std::map<std::string, size_t, std::less<>> nextClip;
  std::map<std::string, float, std::less<>> buses{{AudioManager::kSfxBus, 1.f},
                                                  {AudioManager::kMusicBus, 1.f}};
  std::vector<Instance> playing;
  std::vector<AudioCall> calls;
  // Starts at 1 because id 0 marks an invalid handle.
  int nextId = 1;
};

State& S() {
  static State state;
  return state;
}

double Now() { return Time::unscaledTimeAsDouble(); }

// The end is exclusive: a 2 second clip started at 10 is alive at 11.9 and gone at 12. A clip of
// length 0 is over at once unless it loops.
bool Alive(const Instance& i, double now) { return i.loop || now - i.start < static_cast<double>(i.length); }

// Drops the instances whose clip has run out.
void Prune() {
  double now = Now();
  std::erase_if(S().playing, [now](const Instance& i) { return !Alive(i, now); });
}

const bool kRegistered = [] {
  Runtime::AddReset(ResetStage::Services, [] { AudioManager::Reset(); });
  return true;
}();

// Returns false so that a caller can log, fill the optional error and leave in one statement.
bool Fail(std::string* error, std::string text) {
  Log::Error(text);
  if (error) *error = std::move(text);
  return false;
}

// A number that converts to a float (a larger one would be undefined to convert).
bool IsFloat(const nlohmann::json& j) {
  return j.is_number() && std::abs(j.get<double>()) <= std::numeric_limits<float>::max();
}

}  // namespace

bool AudioManager::LoadGroupsFromJson(std::string_view json, std::string* error, std::string_view label) {
  (void)kRegistered;
  const std::string where(label);
  // The false turns parse exceptions off; bad input comes back as a discarded value instead.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded()) return Fail(error, where + ": not valid JSON");
  if (!doc.is_object() || !doc.contains("groups") || !doc["groups"].is_array())
    return Fail(error, where + ": expected an object with a \"groups\" array");
  // Groups wait here until the whole document has passed, so a fault in the last one leaves the
  // manager unchanged.
  std::vector<SoundGroup> parsed;
  const auto& groups = doc["groups"];
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    const auto& g = groups[gi];
    const std::string at = where + ": groups[" + std::to_string(gi) + "]";
    if (!g.is_object()) return Fail(error, at + ": expected an object");
    SoundGroup group;
    if (!g.contains("name") || !g["name"].is_string() || g["name"].get<std::string>().empty())
      return Fail(error, at + ".name: expected a non-empty string");
    group.name = g["name"].get<std::string>();
    const std::string named = where + ": group \"" + group.name + "\"";
    if (g.contains("bus")) {
      if (!g["bus"].is_string() || g["bus"].get<std::string>().empty())
        return Fail(error, named + ".bus: expected a non-empty string");
      group.bus = g["bus"].get<std::string>();
    }
    if (g.contains("loop")) {
      if (!g["loop"].is_boolean()) return Fail(error, named + ".loop: expected a boolean");
      group.loop = g["loop"].get<bool>();
    }
    if (g.contains("volume")) {
      if (!IsFloat(g["volume"])) return Fail(error, named + ".volume: expected a number");
      group.volume = g["volume"].get<float>();
    }
    if (!g.contains("clips") || !g["clips"].is_array())
      return Fail(error, named + ".clips: expected an array");
    const auto& clips = g["clips"];
    for (size_t ci = 0; ci < clips.size(); ++ci) {
      const auto& c = clips[ci];
      const std::string cat = named + ".clips[" + std::to_string(ci) + "]";
      if (!c.is_object()) return Fail(error, cat + ": expected an object");
      SoundGroupClip clip;
      if (c.contains("name")) {
        if (!c["name"].is_string()) return Fail(error, cat + ".name: expected a string");
        clip.name = c["name"].get<std::string>();
      }
      if (!c.contains("length") || !IsFloat(c["length"]))
        return Fail(error, cat + ".length: expected a number of seconds");
      clip.length = c["length"].get<float>();
      // Written as a negated comparison so that NaN would be refused as well.
      if (!(clip.length >= 0.f)) return Fail(error, cat + ".length: must not be negative");
      group.clips.push_back(std::move(clip));
    }
    parsed.push_back(std::move(group));
  }
  // If a name occurs twice in the document, the later group wins but keeps the earlier one's
  // position.
  for (auto& g : parsed) AddGroup(std::move(g));
  return true;
}

bool AudioManager::LoadGroupsFromFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, path + ": cannot open the sound group file");
  std::ostringstream text;
  // An empty file yields an empty string, which the parser then refuses as invalid JSON.
  text << in.rdbuf();
  return LoadGroupsFromJson(text.str(), error, path);
}

void AudioManager::AddGroup(SoundGroup group) {
  (void)kRegistered;
  auto& s = S();
  // A bus that exists keeps its volume, so a setting made before loading survives.
  if (!s.buses.contains(group.bus)) s.buses[group.bus] = 1.f;
  auto it = s.byName.find(group.name);
  if (it != s.byName.end()) {
    // The index in byName stays valid, and the clip turn in nextClip carries over to the new
    // group.
    s.groups[it->second] = std::move(group);
    return;
  }
  // The size before the push is the new group's index.
  s.byName[group.name] = s.groups.size();
  s.groups.push_back(std::move(group));
}

bool AudioManager::HasGroup(const std::string& name) { return S().byName.contains(name); }

// The pointer leads into the groups vector: don't keep it across AddGroup or Reset, which can move
// or destroy the group.
const SoundGroup* AudioManager::FindGroup(const std::string& name) {
  auto it = S().byName.find(name);
  return it == S().byName.end() ? nullptr : &S().groups[it->second];
}

std::vector<std::string> AudioManager::GroupNames() {
  std::vector<std::string> out;
  for (auto& g : S().groups) out.push_back(g.name);
  return out;
}

SoundHandle AudioManager::Play(const std::string& group, float volume) {
  (void)kRegistered;
  auto& s = S();
  // Recorded before the lookup, so plays of unknown or empty groups are counted too.
  s.calls.push_back({"Play", group, volume});
  const SoundGroup* g = FindGroup(group);
  if (g == nullptr) {
    Log::Warning("AudioManager: no sound group named \"" + group + "\"");
    return {};
  }
  if (g->clips.empty()) {
    Log::Warning("AudioManager: sound group \"" + group + "\" has no clips");
    return {};
  }
  size_t& next = s.nextClip[group];
  // The modulo matters when a replacement has fewer clips: with next at 2 and now 2 clips, 2 % 2
  // picks clip 0, and next becomes 3 % 2 = 1.
  const SoundGroupClip& clip = g->clips[next % g->clips.size()];
  next = (next + 1) % g->clips.size();
  // Clearing finished instances here keeps the list from growing when nobody queries it.
  Prune();
  SoundHandle h{s.nextId++, group, clip.name, clip.length};
  s.playing.push_back({h.id, group, Now(), clip.length, g->loop, volume});
  return h;
}

void AudioManager::StopAll(const std::string& group) {
  S().calls.push_back({"StopAll", group, 0.f});
  std::erase_if(S().playing, [&](const Instance& i) { return i.group == group; });
}

void AudioManager::StopAllSounds() {
  S().calls.push_back({"StopAllSounds", "", 0.f});
  S().playing.clear();
}

// Leaves no entry in calls. An invalid handle matches nothing, since no instance has id 0.
void AudioManager::Stop(const SoundHandle& handle) {
  std::erase_if(S().playing, [&](const Instance& i) { return i.id == handle.id; });
}

bool AudioManager::IsPlaying(const std::string& group) { return PlayingCount(group) > 0; }

bool AudioManager::IsPlaying(const SoundHandle& handle) {
  if (!handle.valid()) return false;
  Prune();
  return std::any_of(S().playing.begin(), S().playing.end(),
                     [&](const Instance& i) { return i.id == handle.id; });
}

int AudioManager::PlayingCount(const std::string& group) {
  Prune();
  return static_cast<int>(std::count_if(S().playing.begin(), S().playing.end(),
                                        [&](const Instance& i) { return i.group == group; }));
}

float AudioManager::BusVolume(const std::string& bus) {
  auto it = S().buses.find(bus);
  return it == S().buses.end() ? 0.f : it->second;
}

void AudioManager::SetBusVolume(const std::string& bus, float volume) {
  S().calls.push_back({"SetBusVolume", bus, volume});
  // Also creates a bus that does not exist yet.
  S().buses[bus] = volume;
}

float AudioManager::BusLoudness(const std::string& bus) { return std::clamp(BusVolume(bus), 0.f, 1.f); }

float AudioManager::Loudness(const SoundHandle& handle) {
  // Prunes as well, so the loop below sees only live instances.
  if (!IsPlaying(handle)) return 0.f;
  const SoundGroup* g = FindGroup(handle.group);
  if (g == nullptr) return 0.f;
  // Played at 0.5 in a group of volume 0.8 on a bus set to 100: 0.5 * 0.8 * 1 = 0.4.
  for (const Instance& i : S().playing)
    if (i.id == handle.id) return i.volume * g->volume * BusLoudness(g->bus);
  return 0.f;
}

std::vector<std::string> AudioManager::BusNames() {
  std::vector<std::string> out;
  // The map yields the names sorted, not in order of creation.
  for (auto& [name, v] : S().buses) out.push_back(name);
  return out;
}

const std::vector<AudioCall>& AudioManager::Calls() { return S().calls; }
void AudioManager::ClearCalls() { S().calls.clear(); }

int AudioManager::CountCalls(std::string_view op, std::string_view name) {
  return static_cast<int>(std::count_if(S().calls.begin(), S().calls.end(),
                                        [&](const AudioCall& c) { return c.op == op && c.name == name; }));
}

// Ids start at 1 again, so a handle from before a reset must not be used afterwards: it could
// match a new instance.
void AudioManager::Reset() { S() = State{}; }

}  // namespace engine
