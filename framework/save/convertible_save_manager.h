#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "framework/save/save_manager.h"

namespace framework {

// The save manager. Files, for the newest version v:
//   "Save" + v               the save
//   "Save" + v + "-Recovery" copy of the save taken before each save, removed after a successful
//                            save and after a successful load
//   "Save" + v + "-backup"   the saver's copy while it writes; also where Load() puts the save
//                            aside while the incoming "Save0-new" is taken in
//   "Save" + v + "-corrupt"  a save that could not be loaded and had no backup to replace it
//   "Save" + v + "-corrupt-recovery"  an unreadable recovery copy, set aside
//   "Save" + v + "-newer"    a copy of a save that holds fields of a newer version of the game
// Every save carries a generation: of a main file and its recovery copy the newer readable one
// is loaded, so a save that finished before its recovery copy was removed is never rolled back.
// Saving always uses the newest saver; loading converts the oldest file found forward one version
// at a time (loader j reads, saver j + 1 writes). Everything is synchronous.
class ConvertibleSaveManager : public ISaveManager {
 public:
  static constexpr const char* SavePrefix = "Save";

  // The holder is the application context; it is kept for the owner's sake and used by nothing.
  explicit ConvertibleSaveManager(engine::Component* coroutineHolder = nullptr);

  void SetDisableAsync(bool value) override { disableAsync_ = value; }
  bool DisableAsync() const override { return disableAsync_; }
  bool NeedRecoverFromCorruptedSave() override;
  void AddSaveLoadStrategy(std::shared_ptr<IGameSaver> gameSaver,
                           std::shared_ptr<IGameLoader> gameLoader) override;
  void Save() override;
  void SaveAsync(std::function<void()> onComplete) override;
  void Load() override;
  void LoadAsync(std::function<void()> onComplete) override;
  std::shared_ptr<IGameSaver> GetSaver(int version) override;
  std::shared_ptr<IGameLoader> GetLoader(int version) override;
  std::string GetRawFileContent() override;
  void ParseRootToSaveFile(const ISaveRoot& saveRoot, int version) override;

  engine::Component* CoroutineHolder() const { return coroutineHolder_.get(); }

  // "Save" + version.
  static std::string FileName(int version);

 private:
  // Puts the incoming "Save0-new" in place as "Save0", the newest save aside as its backup.
  // Logs the save files of versions this build has no loader for; they stay as they are.
  void ReportNewerVersions(int newest);
  // Puts the newest readable copy in place as the main file; true when the recovery copy must
  // outlive this load.
  bool TakeNewestCopy(IGameLoader& loader, const std::string& main, const std::string& recovery,
                      const std::string& backup);
  static void SetAside(const std::string& file, const std::string& aside, const std::string& reason);
  void TakeInIncomingSave(const std::string& main, const std::string& backup);
  void SucceedLoad(const std::string& recovery, const std::string& backup, bool keepRecovery);
  // True when a backup was put back in place of the main file.
  bool FailLoad(const std::string& main, const std::string& backup);
  // Loads the oldest file found and converts it forward; true when it failed and put a backup
  // back in place of the main file.
  bool LoadFiles(const std::string& main, const std::string& backup, const std::string& recovery,
                 bool keepRecovery);
  // A save the newest loader read with fields it does not know is copied aside before this
  // version overwrites it, with one line.
  static void ReportUnknownFields(IGameLoader& loader, const std::string& main);

  std::vector<std::shared_ptr<IGameSaver>> savers_;
  std::vector<std::shared_ptr<IGameLoader>> loaders_;
  bool disableAsync_ = false;
  engine::Ref<engine::Component> coroutineHolder_;
};

}  // namespace framework
