#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/storage/storage_result.h"

namespace engine {

// Operations the fault seam can fail. Write and Rename are the two last steps of Save/SaveText
// (after the temporary file is written; before and instead of the rename); Read fails
// Load/LoadText; Copy, Move and Delete fail those operations. Each fails before touching any file
// it would change.
enum class SaveFileOp { Write, Rename, Read, Copy, Move, Delete };

// What a load learnt about a file beside its record.
struct SaveFileInfo {
  // The generation the writer stamped on the file (0: none, a file written before stamps).
  uint64_t generation = 0;
  // Stored fields this build does not know, as "Type.field": the file comes from a newer build.
  std::vector<std::string> unknownFields;
};

// Objects and texts in named files under <data directory>/saves.
//
// Names are file names, not paths: empty names, names with '/', '\\', "..", a NUL, a leading '.'
// (kept for temporary files) or longer than kMaxNameLength fail with kErrorInvalidName and reach
// no file.
// Every write goes to a temporary file in the same folder, is flushed and fsynced, then renamed
// into place: a failed write leaves the previous file as it was.
// Every operation returns a StorageResult; a missing source of Load, Copy or Move fails with
// kErrorNotFound and changes nothing, a missing name is no error for Delete. Nothing here logs;
// callers decide what to tell the player.
//
// Objects are stored as JSON, {"type": "<registered full name>", "generation": N, "data": {<fields>}},
// written from the type's registered fields (see engine/content/field_json.h); the generation is
// the writer's, so that of two copies the newer can be told (it is left out when 0). Loading reads into a
// fresh object and assigns it only when the whole file was read: a corrupt file, or one holding another type,
// fails with kErrorCorrupt naming the file and the field, and leaves the target as it was. Fields missing
// from the file keep their defaults; fields the type no longer has are ignored.
class SaveFiles {
 public:
  static constexpr size_t kMaxNameLength = 200;
  static constexpr const char* kFolder = "saves";

  template <typename T>
  static StorageResult Save(const std::string& name, const T& value, uint64_t generation = 0) {
    if (auto r = CheckName(name); !r) return r;
    std::string text;
    if (auto r = ToText(name, value, text, generation); !r) return r;
    return SaveText(name, text);
  }

  template <typename T>
  static StorageResult Load(const std::string& name, T& value, SaveFileInfo* info = nullptr) {
    std::string text;
    if (auto r = LoadText(name, text); !r) return r;
    return FromText(name, text, value, info);
  }

  // The stored form of an object, and back; `label` names the source in messages.
  template <typename T>
  static StorageResult ToText(const std::string& label, const T& value, std::string& text,
                              uint64_t generation = 0) {
    static_assert(!std::is_base_of_v<Object, T>, "save files hold plain records");
    const TypeInfo& type = TypeOf<T>();
    if (!type.registered())
      return StorageResult::Failure(kErrorUnsupported,
                                    label + ": type " + type.fullName() + " is not registered");
    nlohmann::json data;
    JsonFieldContext ctx;
    if (!FieldJson<T>::Write(value, data, ctx))
      return StorageResult::Failure(kErrorUnsupported, label + ": cannot store field " + ctx.Describe());
    return Wrap(type.fullName(), generation, data, text);
  }

  template <typename T>
  static StorageResult FromText(const std::string& label, const std::string& text, T& value,
                                SaveFileInfo* info = nullptr) {
    static_assert(std::is_default_constructible_v<T> && std::is_move_assignable_v<T>,
                  "save records are default-constructible and assignable");
    const TypeInfo& type = TypeOf<T>();
    if (!type.registered())
      return StorageResult::Failure(kErrorUnsupported,
                                    label + ": type " + type.fullName() + " is not registered");
    nlohmann::json data;
    uint64_t generation = 0;
    if (auto r = Unwrap(label, text, type.fullName(), data, generation); !r) return r;
    T fresh{};
    JsonFieldContext ctx;
    std::vector<std::string> unknown;
    ctx.unknownFields = &unknown;
    try {
      if (!FieldJson<T>::Read(data, fresh, ctx))
        return StorageResult::Failure(
            kErrorCorrupt,
            ctx.path.empty() ? label + ": " + ctx.error : label + ": field '" + ctx.path + "': " + ctx.error);
    } catch (const nlohmann::json::exception& e) {
      return StorageResult::Failure(kErrorCorrupt, label + ": " + e.what());
    }
    value = std::move(fresh);
    if (info != nullptr) *info = SaveFileInfo{generation, std::move(unknown)};
    return StorageResult::Success();
  }

  // The generation stamped on a stored object, read without reading its record.
  static StorageResult ReadGeneration(const std::string& name, uint64_t& generation);

  static StorageResult SaveText(const std::string& name, const std::string& text);
  static StorageResult LoadText(const std::string& name, std::string& text);

  // True when the name is a saved file (an invalid name is never one).
  static bool Exists(const std::string& name);
  // Replaces `to` with a copy of `from`, atomically like a write.
  static StorageResult Copy(const std::string& from, const std::string& to);
  // Renames `from` to `to`, replacing `to`.
  static StorageResult Move(const std::string& from, const std::string& to);
  static StorageResult Delete(const std::string& name);
  // The saved names, sorted; an absent folder is an empty list.
  static StorageResult List(std::vector<std::string>& names);
  static std::vector<std::string> List();

  // Succeeds for a name that may be stored; the failure says what is wrong with it.
  static StorageResult CheckName(const std::string& name);
  static std::filesystem::path Folder();

  // Removes the temporary files of writes that a crash or a kill interrupted; returns how many.
  static int RemoveTemporaryFiles();

  // Called before each change on disk ("write Save0" once the temporary file is complete and
  // flushed, "move a -> b", "delete a"), so that a test can stop the process at any step.
  using StepHook = std::function<void(std::string_view step)>;
  static void SetStepHook(StepHook hook);

  // Makes the next `count` operations of the kind fail with `errorCode` (see SaveFileOp).
  static void InjectFault(SaveFileOp operation, int errorCode, int count = 1);
  static void ClearFaults();

 private:
  static StorageResult Wrap(const std::string& typeName, uint64_t generation, const nlohmann::json& data,
                            std::string& text);
  // An empty typeName accepts any stored type.
  static StorageResult Unwrap(const std::string& label, const std::string& text, const std::string& typeName,
                              nlohmann::json& data, uint64_t& generation);
};

}  // namespace engine
