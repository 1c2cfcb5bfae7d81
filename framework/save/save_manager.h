#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/save/game_loader.h"
#include "framework/save/game_saver.h"
#include "framework/save/save_root.h"

namespace framework {

// The versioned save file: one saver/loader pair per save-format version, a recovery copy around
// every save, an incoming replacement file, and forward conversion of older files.
class ISaveManager {
 public:
  virtual ~ISaveManager() = default;

  virtual void SetDisableAsync(bool value) = 0;
  virtual bool DisableAsync() const = 0;
  // True when a save was interrupted or failed and its recovery copy is still on disk.
  virtual bool NeedRecoverFromCorruptedSave() = 0;
  virtual void AddSaveLoadStrategy(std::shared_ptr<IGameSaver> gameSaver,
                                   std::shared_ptr<IGameLoader> gameLoader) = 0;
  virtual void Save() = 0;
  virtual void SaveAsync(std::function<void()> onComplete) = 0;
  virtual void Load() = 0;
  virtual void LoadAsync(std::function<void()> onComplete) = 0;
  // By position in the version-sorted lists; null outside them.
  virtual std::shared_ptr<IGameSaver> GetSaver(int version) = 0;
  virtual std::shared_ptr<IGameLoader> GetLoader(int version) = 0;
  // The stored text of the oldest existing save file; empty when there is none.
  virtual std::string GetRawFileContent() = 0;
  // Writes the root as the incoming file of that version ("Save" + version + "-new").
  virtual void ParseRootToSaveFile(const ISaveRoot& saveRoot, int version) = 0;
};

}  // namespace framework
