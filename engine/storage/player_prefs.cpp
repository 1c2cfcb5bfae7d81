/*
 * Keeps the preferences in memory as one map from key to int, float or string, backed by a JSON
 * file with a section for each type. The first access through Loaded reads the file, and one that
 * cannot be used is set aside and replaced by an empty map. Setters and deletes change the map and
 * mark it dirty; the file is written when Save runs, which a quit listener also triggers. Reset
 * drops the whole state, so the next access loads again.
 */
#include "engine/storage/player_prefs.h"

#include <fmt/format.h>

#include <map>
#include <nlohmann/json.hpp>
#include <variant>

#include "engine/core/field_json.h"
#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/file_io.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;
// In the order of Value's alternatives: ToText picks a section by variant index and Parse picks a
// type by position here, so the two must change together.
constexpr const char* kSections[] = {"ints", "floats", "strings"};

struct State {
  bool loaded = false;
  bool dirty = false;
  std::filesystem::path file;
  std::map<std::string, Value> values;
};

State& S() {
  static State state;
  return state;
}

// Fills `values` from the file text; false with `what` on a fault of syntax or shape.
bool Parse(const std::string& text, std::map<std::string, Value>& values, std::string& what) {
  // On failure the map may already hold entries from earlier sections, so callers should pass a
  // scratch map and discard it. A section that is absent is accepted: "{}" parses as no
  // preferences.
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // Any fault of the text (a number too large for a double throws out_of_range) is a corrupt file.
    what = std::string("not valid JSON: ") + e.what();
    return false;
  }
  if (!doc.is_object()) {
    what = "expected an object of \"ints\", \"floats\" and \"strings\"";
    return false;
  }
  for (const auto& [section, entries] : doc.items()) {
    int kind = -1;
    for (int i = 0; i < 3; ++i)
      if (section == kSections[i]) kind = i;
    if (kind < 0) {
      what = fmt::format("unknown section \"{}\"", section);
      return false;
    }
    if (!entries.is_object()) {
      what = fmt::format("section \"{}\" is not an object", section);
      return false;
    }
    for (const auto& [key, value] : entries.items()) {
      JsonFieldContext ctx;
      Value v;
      bool ok;
      if (kind == 0) {
        int i = 0;
        ok = FieldJson<int>::Read(value, i, ctx);
        v = i;
      } else if (kind == 1) {
        float f = 0;
        ok = FieldJson<float>::Read(value, f, ctx);
        v = f;
      } else {
        std::string s;
        ok = FieldJson<std::string>::Read(value, s, ctx);
        v = std::move(s);
      }
      if (!ok) {
        what = fmt::format("{}[\"{}\"]: {}", section, key, ctx.error);
        return false;
      }
      // A key has one type at a time. With "a" under both "ints" and "strings", the second emplace
      // finds the key taken and the file is rejected.
      if (!values.emplace(key, std::move(v)).second) {
        what = fmt::format("key \"{}\" appears in more than one section", key);
        return false;
      }
    }
  }
  return true;
}

// Moves an unusable file out of the way so that nothing overwrites it and the player's support
// can still look at it.
void SetAside(const std::filesystem::path& file, const std::string& what) {
  std::filesystem::path aside;
  std::error_code ec;
  for (int n = 1; n < 10000; ++n) {
    // Takes the first free number: if ".corrupt-1" exists, the file becomes ".corrupt-2", so
    // earlier rejected files are kept.
    aside = file;
    aside += ".corrupt-" + std::to_string(n);
    if (!std::filesystem::exists(aside, ec)) break;
  }
  StorageResult moved = file_io::Rename(file, aside, file.string());
  if (moved)
    Log::ErrorF(
        "Preferences file '{}' is unusable ({}); moved aside to '{}', starting with empty preferences",
        file.string(), what, aside.string());
  else
    Log::ErrorF(
        "Preferences file '{}' is unusable ({}) and could not be moved aside ({}); starting with empty "
        "preferences",
        file.string(), what, moved.message);
}

State& Loaded() {
  auto& s = S();
  if (s.loaded) return s;
  // Set before the reading starts, so a failed load is not repeated on each access; the empty map
  // then stands until Reset.
  s.loaded = true;
  s.dirty = false;
  s.values.clear();
  // The path is fixed at load time. A later DataDirectory::Set does not redirect Save until Reset
  // has run.
  s.file = DataDirectory::Path() / PlayerPrefs::kFileName;
  // What a write interrupted by a kill left beside the file.
  file_io::RemoveStaleTemporaries(s.file.parent_path(), PlayerPrefs::kFileName);
  std::string text;
  std::error_code ec;
  // A file that is plainly absent means no preferences yet. If the check itself fails, the code
  // goes on to ReadAll so that the error gets reported.
  if (!std::filesystem::exists(s.file, ec) && !ec) return s;
  StorageResult read = file_io::ReadAll(s.file, text, s.file.string());
  std::string what;
  if (!read)
    what = read.message;
  else if (std::map<std::string, Value> values; Parse(text, values, what))
    s.values = std::move(values);
  // An empty text means success, since both failure routes fill it in.
  if (!what.empty()) SetAside(s.file, what);
  return s;
}

std::string ToText(const std::map<std::string, Value>& values) {
  // The three sections are written even when empty, and the map's sorted keys keep the output the
  // same for the same values.
  nlohmann::json doc = {{"ints", nlohmann::json::object()},
                        {"floats", nlohmann::json::object()},
                        {"strings", nlohmann::json::object()}};
  JsonFieldContext ctx;
  for (const auto& [key, value] : values) {
    nlohmann::json& section = doc[kSections[value.index()]];
    if (auto* i = std::get_if<int>(&value))
      section[key] = *i;
    else if (auto* f = std::get_if<float>(&value))
      FieldJson<float>::Write(*f, section[key], ctx);
    else
      section[key] = std::get<std::string>(value);
  }
  return doc.dump(2) + "\n";
}

void Set(const std::string& key, Value value) {
  auto& s = Loaded();
  auto it = s.values.find(key);
  // Variants compare type first, so storing float 1 over int 1 counts as a change and replaces the
  // int, while storing int 1 again leaves the state clean and saves a write.
  if (it != s.values.end() && it->second == value) return;
  s.values[key] = std::move(value);
  s.dirty = true;
}

template <typename T>
const T* Find(const std::string& key) {
  // Null both for a missing key and for one stored with another type, so GetInt on a float key
  // returns the default without converting. The pointer refers into the map, so the getters copy
  // from it at once.
  auto& s = Loaded();
  auto it = s.values.find(key);
  return it == s.values.end() ? nullptr : std::get_if<T>(&it->second);
}

// Text is checked on the way in because the JSON library throws when it dumps invalid UTF-8, which
// would make one bad entry fail the whole save. Numeric setters pass null, as only their key is
// text.
bool CheckText(const std::string& key, const std::string* value) {
  if (!field_json_detail::IsUtf8(key)) {
    Log::Error("PlayerPrefs: a key is not valid UTF-8; the value is not stored");
    return false;
  }
  if (value != nullptr && !field_json_detail::IsUtf8(*value)) {
    Log::ErrorF("PlayerPrefs: the text for key \"{}\" is not valid UTF-8; it is not stored", key);
    return false;
  }
  return true;
}

// The initializer runs once during static initialization and hooks the preferences into the
// runtime's quit and reset handling.
const bool kRegistered = [] {
  Runtime::AddReset(ResetStage::Services, [] { PlayerPrefs::Reset(); });
  Runtime::AddQuitListener([] { PlayerPrefs::Save(); });
  return true;
}();

}  // namespace

void PlayerPrefs::SetInt(const std::string& key, int value) {
  if (CheckText(key, nullptr)) Set(key, value);
}
int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  const int* v = Find<int>(key);
  return v ? *v : defaultValue;
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
  if (CheckText(key, nullptr)) Set(key, value);
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  const float* v = Find<float>(key);
  return v ? *v : defaultValue;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  if (CheckText(key, &value)) Set(key, value);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  const std::string* v = Find<std::string>(key);
  return v ? *v : defaultValue;
}

bool PlayerPrefs::HasKey(const std::string& key) { return Loaded().values.count(key) != 0; }

void PlayerPrefs::DeleteKey(const std::string& key) {
  auto& s = Loaded();
  // Removing a key that is not there leaves the state clean, so it causes no write.
  if (s.values.erase(key) != 0) s.dirty = true;
}

void PlayerPrefs::DeleteAll() {
  auto& s = Loaded();
  // Tested before the clear, which would hide whether there was anything to delete. The file stays
  // until the next Save rewrites it with empty sections.
  if (!s.values.empty()) s.dirty = true;
  s.values.clear();
}

StorageResult PlayerPrefs::Save() {
  (void)kRegistered;
  // Uses S rather than Loaded, so quitting a game that never touched its preferences neither reads
  // the file nor creates the data folder.
  auto& s = S();
  if (!s.loaded || !s.dirty) return StorageResult::Success();
  StorageResult r = file_io::AtomicWrite(s.file, ToText(s.values), s.file.string());
  if (r)
    s.dirty = false;
  else
    Log::ErrorF("PlayerPrefs: cannot save preferences: {}", r.message);
  // After a failure the dirty flag is still set, so a later Save tries again.
  return r;
}

// Asking for the path triggers the load, with its clean-up of stale files.
std::filesystem::path PlayerPrefs::FilePath() { return Loaded().file; }

// Unsaved changes are lost here, so Save must come first if they matter.
void PlayerPrefs::Reset() { S() = State{}; }

}  // namespace engine
