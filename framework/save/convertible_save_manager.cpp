#include "framework/save/convertible_save_manager.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/storage/file_io.h"
#include "engine/storage/save_files.h"
#include "framework/save/save_support.h"
#include "framework/utilities/device/disk_util.h"
#include "framework/utilities/device/io_exception.h"

namespace framework {

using engine::Log;
using engine::SaveFiles;
using save_support::ThrowIfFailed;

namespace {

template <typename T>
void SortByVersion(std::vector<std::shared_ptr<T>>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return a->SaveFileVersion() < b->SaveFileVersion(); });
}

// Removes a file whose loss is harmless; a failure is only worth a line.
void DeleteIfExists(const std::string& name) {
  if (!SaveFiles::Exists(name)) return;
  if (auto r = SaveFiles::Delete(name); !r) Log::Error(r.message);
}

// A converted file left in place would be converted again at the next load, over the newer
// progress: when it cannot be deleted it is moved to a name no load converts.
void RetireConvertedFile(const std::string& file) {
  if (!SaveFiles::Exists(file)) return;
  const engine::StorageResult deleted = SaveFiles::Delete(file);
  if (deleted) return;
  const std::string aside = file + save_support::kConvertedSuffix;
  if (const engine::StorageResult moved = SaveFiles::Move(file, aside); !moved) {
    Log::Error("Converted save " + file + " could be neither deleted (" + deleted.message +
               ") nor moved to " + aside + " (" + moved.message + "); the next load converts it again");
    return;
  }
  Log::Warning("Converted save " + file + " could not be deleted (" + deleted.message +
               ") and was moved to " + aside);
}

}  // namespace

ConvertibleSaveManager::ConvertibleSaveManager(engine::Component* coroutineHolder)
    : coroutineHolder_(coroutineHolder) {}

std::string ConvertibleSaveManager::FileName(int version) { return SavePrefix + std::to_string(version); }

bool ConvertibleSaveManager::NeedRecoverFromCorruptedSave() {
  auto names = SaveFiles::List();
  return std::any_of(names.begin(), names.end(), [](const std::string& name) {
    return name.find(save_support::kRecoverySuffix) != std::string::npos;
  });
}

void ConvertibleSaveManager::AddSaveLoadStrategy(std::shared_ptr<IGameSaver> gameSaver,
                                                 std::shared_ptr<IGameLoader> gameLoader) {
  if (gameSaver == nullptr || gameLoader == nullptr) {
    Log::Error("AddSaveLoadStrategy needs both a game saver and a game loader; the pair was not added");
    return;
  }
  savers_.push_back(std::move(gameSaver));
  SortByVersion(savers_);
  loaders_.push_back(std::move(gameLoader));
  SortByVersion(loaders_);
}

void ConvertibleSaveManager::Save() {
  if (savers_.empty()) {
    Log::Error("Game cannot be saved. There is no game saver. Require at least one");
    return;
  }
  // The recovery copy, the backup and the file each sync their content before they are renamed
  // into place; their folder is synced once, when all three are there.
  engine::file_io::FolderSyncBatch folderSync;
  const auto saver = savers_.back();
  const int version = saver->SaveFileVersion();
  const std::string main = FileName(version);
  const std::string recovery = main + save_support::kRecoverySuffix;

  try {
    // Without a main file there is nothing to copy, and a recovery copy already on disk may be
    // the only copy of the player's progress (a failed load sets the main file aside): keep it.
    if (SaveFiles::Exists(main)) {
      const std::string where = "ConvertibleSaveManager.Save()";
      if (SaveFiles::Exists(recovery)) ThrowIfFailed(SaveFiles::Delete(recovery), where);
      ThrowIfFailed(SaveFiles::Copy(main, recovery), where);
    }
  } catch (const IOException& ex) {
    Log::Error(std::string(ex.what()) + "    " + ex.StackTrace());
    Log::Error(DiskUtil::IsDiskFull(ex) ? save_support::kRecoveryDiskFull : save_support::kRecoveryFailed);
  }

  if (saver->Save(main)) {
    DeleteIfExists(recovery);
    Log::InfoF("Succeed in saving game successfully version {0}", version);
  } else {
    Log::InfoF("Failed to save game version {0}", version);
  }
}

void ConvertibleSaveManager::SaveAsync(std::function<void()> onComplete) {
  Save();
  if (onComplete) onComplete();
}

void ConvertibleSaveManager::Load() {
  if (loaders_.empty()) {
    Log::Error("Game cannot be loaded. There is no game loader. Require at least one");
    return;
  }
  const int newest = loaders_.back()->SaveFileVersion();
  const std::string main = FileName(newest);
  const std::string backup = main + save_support::kBackupSuffix;
  const std::string recovery = main + save_support::kRecoverySuffix;

  // Temporary files of writes that a kill interrupted: never a save, only clutter.
  if (const int removed = SaveFiles::RemoveTemporaryFiles(); removed > 0)
    Log::InfoF("Removed {0} temporary file(s) of interrupted saves", removed);
  ReportNewerVersions(newest);
  const bool keepRecovery = TakeNewestCopy(*loaders_.back(), main, recovery, backup);

  if (SaveFiles::Exists(save_support::kIncomingSave)) {
    Log::Info(std::string("server SaveGame: ") + save_support::kIncomingSave +
              " detected. try use loader version 0");
    TakeInIncomingSave(main, backup);
  }

  // A failed load that put a backup back in place loads that backup: left unloaded, it would be
  // overwritten by the fresh progress at the next save.
  if (LoadFiles(main, backup, recovery, keepRecovery)) {
    Log::Info("Loading the restored backup of " + main);
    LoadFiles(main, backup, recovery, keepRecovery);
  }
  ReportUnknownFields(*loaders_.back(), main);
}

bool ConvertibleSaveManager::LoadFiles(const std::string& main, const std::string& backup,
                                       const std::string& recovery, bool keepRecovery) {
  const int newest = loaders_.back()->SaveFileVersion();
  const int count = static_cast<int>(loaders_.size());
  int oldest = -1;
  for (int i = 0; i < count; ++i) {
    if (SaveFiles::Exists(FileName(loaders_[i]->SaveFileVersion()))) {
      oldest = i;
      break;
    }
  }

  if (oldest < 0) {
    // No file at all: the newest loader starts a fresh root; nothing is written yet.
    if (loaders_.back()->Load(main)) {
      Log::InfoF("Create save game version {0}", newest);
      SucceedLoad(recovery, backup, keepRecovery);
    } else {
      Log::ErrorF("Failed to create save game version {0}", newest);
      return FailLoad(main, backup);
    }
    return false;
  }

  // Each loader reads its version into the live state and the next saver up writes it out as the
  // following version; only the newest loader's state stays in the game.
  for (int j = oldest; j < count; ++j) {
    const int loadVersion = loaders_[j]->SaveFileVersion();
    const std::string file = FileName(loadVersion);
    if (!loaders_[j]->Load(file)) {
      Log::ErrorF("Failed to load from save version {0}", loadVersion);
      return FailLoad(main, backup);
    }
    if (j + 1 < static_cast<int>(savers_.size())) {
      const int saveVersion = savers_[j + 1]->SaveFileVersion();
      const std::string converted = FileName(saveVersion);
      if (!savers_[j + 1]->Save(converted)) {
        Log::ErrorF("Failed to update save from save version {0} to {1}", loadVersion, saveVersion);
        return FailLoad(main, backup);
      }
      Log::InfoF("Convert save from {0} to {1}", loadVersion, saveVersion);
      // Two pairs registered with one version write the file they read; it must stay.
      if (converted != file) RetireConvertedFile(file);
    }
  }
  SucceedLoad(recovery, backup, keepRecovery);
  return false;
}

void ConvertibleSaveManager::LoadAsync(std::function<void()> onComplete) {
  Load();
  if (onComplete) onComplete();
}

void ConvertibleSaveManager::ReportNewerVersions(int newest) {
  const std::string prefix = SavePrefix;
  for (const std::string& name : SaveFiles::List()) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    if (std::stoi(digits) <= newest) continue;
    Log::Warning("Save file " + name + " comes from a newer version of the game; this version cannot read " +
                 "that progress and leaves the file as it is");
  }
}

bool ConvertibleSaveManager::TakeNewestCopy(IGameLoader& loader, const std::string& main,
                                            const std::string& recovery, const std::string& backup) {
  const bool hasMain = SaveFiles::Exists(main);
  SaveFileCheck mainCheck;
  bool mainChecked = false;
  auto checkMain = [&]() -> const SaveFileCheck& {
    if (!mainChecked && hasMain) mainCheck = loader.CheckFile(main);
    mainChecked = true;
    return mainCheck;
  };

  // The copy that replaces the main file, if any: a recovery copy of an interrupted save, unless
  // the main file reads and is newer (the save finished before the copy was removed); without a
  // main file, a readable backup of the saver (a fresh start would delete it).
  std::string source;
  if (SaveFiles::Exists(recovery)) {
    const SaveFileCheck copy = loader.CheckFile(recovery);
    if (!copy.readable && copy.errorCode == engine::kErrorCorrupt) {
      // A damaged copy never replaces a save: it is kept aside for support.
      SetAside(recovery, main + save_support::kCorruptRecoverySuffix, copy.error);
    } else if (!copy.readable || !checkMain().readable || copy.generation >= checkMain().generation) {
      // A copy that could not be read for another reason (the disk) may still be the newest: it
      // is tried as before, and stays when it cannot be put in place.
      source = recovery;
    }
  }
  // A main file that is there but cannot be read is left to the load: its failure puts the
  // backup in place, and the load is tried again on it.
  if (source.empty() && !hasMain && SaveFiles::Exists(backup)) {
    if (loader.CheckFile(backup).readable) source = backup;
  }

  if (source.empty()) return false;
  // Copy replaces the target in one step, so a failed copy leaves the main file as it was; a
  // recovery copy is then kept past this load so that it is not lost.
  if (auto r = SaveFiles::Copy(source, main); !r) {
    IOException ex = IOException::From(r, "ConvertibleSaveManager.Load()");
    Log::Error(std::string(ex.what()) + "    " + ex.StackTrace());
    Log::Error(save_support::LoadFailureText(ex));
    return source == recovery;
  }
  return false;
}

void ConvertibleSaveManager::ReportUnknownFields(IGameLoader& loader, const std::string& main) {
  const std::vector<std::string> unknown = loader.UnknownFieldsOfLastLoad();
  if (unknown.empty() || !SaveFiles::Exists(main)) return;
  std::string fields;
  for (const std::string& field : unknown) fields += (fields.empty() ? "" : ", ") + field;
  const std::string copy = main + save_support::kNewerSuffix;
  if (SaveFiles::Exists(copy)) {
    Log::Warning("Save file " + main + " comes from a newer version of the game (fields " + fields +
                 "); the copy " + copy + " taken earlier stays");
  } else if (auto r = SaveFiles::Copy(main, copy); !r) {
    Log::Error("Save file " + main + " comes from a newer version of the game (fields " + fields +
               ") and could not be copied to " + copy + ": " + r.message);
  } else {
    Log::Warning("Save file " + main + " comes from a newer version of the game (fields " + fields +
                 "); it is kept as " + copy);
  }
}

void ConvertibleSaveManager::SetAside(const std::string& file, const std::string& aside,
                                      const std::string& reason) {
  if (auto r = SaveFiles::Move(file, aside); !r) {
    Log::Error("Save file " + file + " cannot be read (" + reason +
               ") and could not be set aside: " + r.message);
    return;
  }
  Log::Error("Save file " + file + " cannot be read (" + reason + "); it was set aside as " + aside);
}

void ConvertibleSaveManager::TakeInIncomingSave(const std::string& main, const std::string& backup) {
  const std::string first = FileName(0);
  bool mainSetAside = false;
  try {
    const std::string where = "ConvertibleSaveManager.Load()";
    // The incoming save replaces the player's: a recovery copy of the old one must not win over
    // it at a load that follows an interrupted exchange.
    const std::string recovery = main + save_support::kRecoverySuffix;
    if (SaveFiles::Exists(recovery)) ThrowIfFailed(SaveFiles::Delete(recovery), where);
    if (SaveFiles::Exists(backup)) ThrowIfFailed(SaveFiles::Delete(backup), where);
    if (SaveFiles::Exists(main)) {
      ThrowIfFailed(SaveFiles::Move(main, backup), where);
      mainSetAside = true;
    }
    if (SaveFiles::Exists(first)) ThrowIfFailed(SaveFiles::Delete(first), where);
    ThrowIfFailed(SaveFiles::Move(save_support::kIncomingSave, first), where);
  } catch (const IOException& ex) {
    Log::Exception(ex.what());
    Log::Error(save_support::LoadFailureText(ex));
  } catch (const std::exception& ex) {
    Log::Exception(ex.what());
  }
  // An exchange that stopped halfway would leave the player's save only in the backup, which a
  // successful load then deletes: put it back. The incoming file stays for the next load.
  if (mainSetAside && !SaveFiles::Exists(main) && SaveFiles::Exists(backup)) {
    if (auto r = SaveFiles::Move(backup, main); !r) Log::Error(r.message);
  }
}

void ConvertibleSaveManager::SucceedLoad(const std::string& recovery, const std::string& backup,
                                         bool keepRecovery) {
  if (!keepRecovery) DeleteIfExists(recovery);
  DeleteIfExists(backup);
}

bool ConvertibleSaveManager::FailLoad(const std::string& main, const std::string& backup) {
  // The recovery copy stays in every case, so the next load starts again from it.
  if (SaveFiles::Exists(backup)) {
    // Move replaces the main file in one step; if it fails, both files stay as they are.
    if (auto r = SaveFiles::Move(backup, main); !r) {
      Log::Error(r.message);
      return false;
    }
    return true;
  }
  // No backup replaces the main file: set it aside rather than lose it.
  if (!SaveFiles::Exists(main)) return false;
  const std::string corrupt = main + save_support::kCorruptSuffix;
  if (auto r = SaveFiles::Move(main, corrupt); !r) {
    Log::Error(r.message);
    return false;
  }
  Log::Error("Save file " + main + " could not be loaded and was set aside as " + corrupt);
  return false;
}

std::shared_ptr<IGameSaver> ConvertibleSaveManager::GetSaver(int version) {
  if (version < 0 || version >= static_cast<int>(savers_.size())) return nullptr;
  return savers_[version];
}

std::shared_ptr<IGameLoader> ConvertibleSaveManager::GetLoader(int version) {
  if (version < 0 || version >= static_cast<int>(loaders_.size())) return nullptr;
  return loaders_[version];
}

std::string ConvertibleSaveManager::GetRawFileContent() {
  for (auto& loader : loaders_) {
    const std::string file = FileName(loader->SaveFileVersion());
    if (SaveFiles::Exists(file)) return loader->GetRawFileText(file);
  }
  return {};
}

void ConvertibleSaveManager::ParseRootToSaveFile(const ISaveRoot& saveRoot, int version) {
  auto byVersion = [version](const auto& entry) { return entry->SaveFileVersion() == version; };
  auto loader = std::find_if(loaders_.rbegin(), loaders_.rend(), byVersion);
  if (loader == loaders_.rend()) {
    Log::ErrorF("gameLoader {0} not exist. Cannot parse raw string into save file", version);
    return;
  }
  auto saver = std::find_if(savers_.rbegin(), savers_.rend(), byVersion);
  if (saver == savers_.rend()) {
    Log::ErrorF("gameSaver {0} not exist. Cannot save file", version);
    return;
  }
  if (!(*saver)->Save(saveRoot, FileName(version) + save_support::kNewSuffix))
    Log::ErrorF("failed to save rootSave with {0}. ", version);
}

}  // namespace framework
