#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/log/log.h"
#include "engine/storage/save_files.h"
#include "framework/save/game_saver.h"
#include "framework/save/save_file_settings.h"
#include "framework/save/save_root.h"
#include "framework/save/save_strategy.h"
#include "framework/save/save_support.h"

namespace framework {

// Writes one version's file from a TRoot (a registered record) that the save strategies fill in
// the order they were added, keeping the previous file as fileName + "-backup" while it writes.
template <typename TRoot, typename TContext>
class BaseGameSaver : public IGameSaver {
  static_assert(std::is_base_of_v<ISaveRoot, TRoot>, "a save root implements ISaveRoot");
  static_assert(std::is_default_constructible_v<TRoot>, "a save root has a constructor without arguments");

 public:
  using SaveStrategy = ISaveStrategy<TRoot, TContext>;

  explicit BaseGameSaver(TContext context) : context_(std::move(context)) {}

  virtual SaveFileSettings SaveGameSettings() const = 0;

  bool Save(const std::string& fileName) final { return Write(nullptr, fileName); }

  // The root must be a TRoot: the library stores a record by its own type.
  bool Save(const ISaveRoot& saveroot, const std::string& filename) final {
    const auto* root = dynamic_cast<const TRoot*>(&saveroot);
    if (root == nullptr) {
      engine::Log::Error("Save Failed " + filename + " the root is a " +
                         save_support::ShortTypeName(typeid(saveroot)) + ", this saver writes " +
                         engine::TypeOf<TRoot>().fullName());
      return false;
    }
    return Write(root, filename);
  }

  const TContext& Context() const { return context_; }
  const std::vector<std::shared_ptr<SaveStrategy>>& SaveStrategies() const { return saveStrategies_; }

 protected:
  void AddSaveStrategy(std::shared_ptr<SaveStrategy> strategy) {
    if (strategy == nullptr) {
      engine::Log::Error("Save strategy is null and was not added");
      return;
    }
    if (std::find(saveStrategies_.begin(), saveStrategies_.end(), strategy) != saveStrategies_.end()) {
      engine::Log::Error("Save strategy has already been added " +
                         save_support::ShortTypeName(typeid(*strategy)));
      return;
    }
    saveStrategies_.push_back(std::move(strategy));
  }

 private:
  // `given` null: build the root from the strategies.
  bool Write(const TRoot* given, const std::string& fileName) {
    const std::string backup = fileName + save_support::kBackupSuffix;
    const std::string where = "BaseGameSaver.Save(" + fileName + ")";
    bool backupTaken = false;
    try {
      save_support::ThrowIfFailed(CheckSaveFileSettings(SaveGameSettings()), where);
      if (engine::SaveFiles::Exists(fileName)) {
        if (engine::SaveFiles::Exists(backup))
          save_support::ThrowIfFailed(engine::SaveFiles::Delete(backup), where);
        save_support::ThrowIfFailed(engine::SaveFiles::Copy(fileName, backup), where);
        backupTaken = true;
      }
      TRoot built{};
      const TRoot* root = given;
      if (root == nullptr) {
        for (auto& strategy : saveStrategies_) strategy->Save(SaveFileVersion(), built, context_);
        root = &built;
      }
      const uint64_t generation = NextGeneration(fileName);
      save_support::ThrowIfFailed(engine::SaveFiles::Save(fileName, *root, generation), where);
      generation_ = generation;
    } catch (const std::exception& ex) {
      engine::Log::Error("Save Failed " + fileName + " " + ex.what() + " " + save_support::StackTraceOf(ex));
      engine::Log::Error(save_support::SaveFailureText(ex));
      RestoreFromBackup(fileName, backup, backupTaken);
      return false;
    }
    // The new file is in place: a backup that cannot be removed is stale, not a failed save.
    if (engine::SaveFiles::Exists(backup)) {
      if (auto r = engine::SaveFiles::Delete(backup); !r) engine::Log::Error(r.message);
    }
    return true;
  }

  // Each write is one generation above the file it replaces and above this saver's last write, so
  // that of two copies of a save the newer one can be told (the loader takes the higher).
  uint64_t NextGeneration(const std::string& fileName) const {
    uint64_t stored = 0;
    if (engine::SaveFiles::Exists(fileName) && !engine::SaveFiles::ReadGeneration(fileName, stored))
      stored = 0;
    return std::max(stored, generation_) + 1;
  }

  // A failed write never damages the previous file (writes are atomic), so the file is only
  // put back from a backup that exists and is not older than it: the one this save took, or any
  // backup when the file itself is missing. Without such a backup the file stays as it is.
  static void RestoreFromBackup(const std::string& fileName, const std::string& backup, bool backupTaken) {
    if (!engine::SaveFiles::Exists(backup)) return;
    if (!backupTaken && engine::SaveFiles::Exists(fileName)) return;
    // Copy replaces the file in one step, so there is never a moment without it.
    if (auto r = engine::SaveFiles::Copy(backup, fileName); !r) {
      engine::Log::Error(r.message);
      return;  // the backup stays: it is the only good copy
    }
    if (auto r = engine::SaveFiles::Delete(backup); !r) engine::Log::Error(r.message);
  }

  TContext context_;
  std::vector<std::shared_ptr<SaveStrategy>> saveStrategies_;
  uint64_t generation_ = 0;
};

}  // namespace framework
