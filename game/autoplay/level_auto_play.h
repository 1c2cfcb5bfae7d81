#pragma once

#include <memory>
#include <optional>

#include "engine/content/asset.h"
#include "engine/scene/component.h"
#include "engine/core/ref.h"
#include "engine/tasks/task.h"
#include "framework/dialogs/dialog_manager.h"
#include "framework/services/service.h"
#include "framework/sheets/rsd_asset.h"
#include "game/levels/level_player.h"

namespace game {

// Plays a level on its own, without the game's start-up (a level author's scene, the headless
// level runner): when created it readies the sheets, registers the services steps reach through
// the locator, and finds the scene's first level player; before its first frame it plays it.
class LevelAutoPlay : public engine::Behaviour {
 public:
  engine::AssetRef<framework::RSDAsset> gameSheetData;
  engine::AssetRef<framework::RSDAsset> localizeAsset;
  engine::Ref<framework::DialogManager> dialogManager;
  // Found when created.
  engine::Ref<LevelPlayer> levelRoot;

  // The audio and vibration services it registers; set them before the component wakes. Left
  // empty, silent stand-ins are registered.
  std::shared_ptr<framework::IAudioService> audioService;
  std::shared_ptr<framework::IVibrationService> vibrationService;

  void Awake() override;
  void Start() override;

  // The level's run once it has started (before, and with no level player, none).
  const engine::Task<>* Run() const { return run_ ? &*run_ : nullptr; }

 private:
  engine::Task<> PlayLevel();
  std::optional<engine::Task<>> run_;
};

}  // namespace game
