#pragma once

#include <memory>
#include <string>

#include "framework/save/base_game_loader.h"
#include "framework/save/base_game_saver.h"
#include "framework/save/save_manager.h"
#include "game/services/game_context_services.h"
#include "game/save/save_schema.h"

namespace game {

// The context as the save strategies see it.
using SaveContext = IGameContextServices*;

// Copies the player's progress, switches and hint amount into a fresh root about to be written.
class PlayerSaver : public framework::ISaveStrategy<SaveRoot, SaveContext> {
 public:
  void Save(int version, SaveRoot& saveRoot, SaveContext& context) override;
};

// Copies a loaded root into the game: progress, switches (with the bus volumes and the vibration
// switch), the hint amount; on a first load the catalogue's first level and one hint.
class PlayerLoader : public framework::ILoadStrategy<SaveRoot, SaveContext> {
 public:
  void Load(int version, SaveRoot& saveRoot, SaveContext& context, bool firstLoad) override;
  // How many roots this strategy has applied: a load that applied none did not reach the game.
  int LoadCount() const { return loadCount_; }

 private:
  int loadCount_ = 0;
};

class GameSaver : public framework::BaseGameSaver<SaveRoot, SaveContext> {
 public:
  explicit GameSaver(SaveContext context);
  int SaveFileVersion() const override { return 0; }
  framework::SaveFileSettings SaveGameSettings() const override { return {}; }
};

class GameLoader : public framework::BaseGameLoader<SaveRoot, SaveContext> {
 public:
  explicit GameLoader(SaveContext context);
  int SaveFileVersion() const override { return 0; }
  // Not supported: false and no root.
  bool LoadFromRaw(const std::string& rawData, std::shared_ptr<framework::ISaveRoot>& outSaveRoot,
                   bool useLoadStrategy) override;

  const PlayerLoader& Player() const { return *player_; }
  // Applies the first-load state, as for a player without a save file.
  void StartFresh();

 private:
  std::shared_ptr<PlayerLoader> player_;
};

// Loads the save through the manager. When nothing could be loaded (the manager has set a damaged
// file aside), the player starts from the first-load state, with an error line saying so.
void LoadPlayerSave(framework::ISaveManager& saveManager, GameLoader& loader);

}  // namespace game
