// The player's progress as the game reads it at start: the text as "Save0" and as the preferences
// file, loaded by the game's loader, counted on (a session, a win) and saved again.
#include <memory>
#include <string>

#include "engine/storage/player_prefs.h"
#include "engine/storage/save_files.h"
#include "framework/save/convertible_save_manager.h"
#include "fuzz/fuzz_support.h"
#include "game/catalogue/level_repository.h"
#include "game/context/game_session.h"
#include "game/currency/currency.h"
#include "game/save/game_save.h"

namespace {

// The context as the save strategies see it: game data, currencies and a two-level list.
class Context final : public game::IGameContextServices {
 public:
  Context() {
    auto row = [](const std::string& id, const std::string& address) {
      auto r = std::make_shared<game::SheetLevelData>();
      r->Id = id;
      r->PrefabAddress = address;
      return r;
    };
    levels_ = game::LevelCatalogue::Build({row("a", "New_006"), row("b", "New_016")},
                                          "Id,PrefabAddress 1,New_006 2,New_016", {})
                  .repository;
  }
  framework::IAsyncSubscriber* EventSubscriber() const override { return nullptr; }
  framework::IAsyncPublisher* EventPublisher() const override { return nullptr; }
  framework::IAudioService* AudioService() const override { return nullptr; }
  framework::IVibrationService* VibrationService() const override { return nullptr; }
  game::GameData* GameData() const override { return data_.get(); }
  game::CurrencyRepository* CurrencyRepository() const override { return currencies_.get(); }
  game::ILevelRepository* LevelRepository() const override { return levels_.get(); }

 private:
  std::shared_ptr<game::GameData> data_ = game::GameData::New();
  std::shared_ptr<game::CurrencyRepository> currencies_ = game::CreateGameCurrencies();
  std::shared_ptr<game::ILevelRepository> levels_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetWorld();
  const auto& dir = fuzz::FreshDir();
  const std::string text(fuzz::Text(data, size));
  fuzz::WriteFile(dir / "data" / engine::PlayerPrefs::kFileName, text);
  engine::PlayerPrefs::Reset();
  game::GameSession session;
  session.RecordSession();
  (void)session.IsFirstSession();

  if (!engine::SaveFiles::SaveText("Save0", text).ok) return 0;
  Context context;
  auto loader = std::make_shared<game::GameLoader>(&context);
  framework::ConvertibleSaveManager manager;
  manager.AddSaveLoadStrategy(std::make_shared<game::GameSaver>(&context), loader);
  game::LoadPlayerSave(manager, *loader);

  // What a win does with the values read: the next level, one more win, one more play.
  game::GameData& progress = *context.GameData();
  game::ILevelRepository& levels = *context.LevelRepository();
  (void)levels.GetNextLevel(progress.LevelTop());
  (void)levels.GetNextLevel(progress.CurrentLevelOrder());
  (void)levels.GetPreviousLevel(progress.LastCompletedLevelOrder());
  progress.SetWinStreak(progress.WinStreak() + 1);
  progress.SetLoseStreak(progress.LoseStreak() + 1);
  progress.SetLevelPlayIndex(progress.CurrentLevelOrder());
  for (const auto& [order, count] : progress.GetPlayIndex()) progress.SetLevelPlayIndex(order);
  manager.Save();
  engine::PlayerPrefs::Reset();
  return 0;
}
