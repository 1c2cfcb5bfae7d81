/*
 * Moves the player's state between the running game and the save root. PlayerSaver copies GameData
 * and the hint amount into the root; PlayerLoader first forces the root's numbers into range, then
 * pushes them into GameData, the currencies, the audio and the vibration service. GameSaver and
 * GameLoader register these strategies with their base classes. LoadPlayerSave detects a load that
 * never reached PlayerLoader by comparing its load counter before and after, and then applies a
 * fresh root instead.
 */
#include "game/save/game_save.h"

#include <fmt/format.h>

#include <map>
#include <memory>
#include <stdexcept>

#include "engine/log/log.h"
#include "framework/utilities/text/text_format.h"
#include "game/catalogue/level_repository.h"
#include "game/currency/currency.h"

namespace game {
namespace {

// Used here for log texts only.
constexpr const char* kSaveFile = "Save0";
// Far beyond any level list, and low enough that the next order or count never overflows.
constexpr int kMaxLevelOrder = 1'000'000;
constexpr int kMaxCount = 1'000'000'000;

// A value of the file outside its range is read as the nearest bound, with a line naming it.
int InRange(int value, int low, int high, const char* field) {
  if (value >= low && value <= high) return value;
  // Example: TopLevel 0 with the range [1, 1000000] is read as 1.
  const int bounded = value < low ? low : high;
  engine::Log::Error(fmt::format("{}: field '{}' holds {}, out of range [{}, {}]; it is read as {}",
                                 kSaveFile, field, value, low, high, bounded));
  return bounded;
}

// Entries keyed by a level order out of range are dropped, counts out of range bounded.
std::map<int, int> CountsInRange(const std::map<int, int>& counts, const char* field) {
  std::map<int, int> out;
  // Dropped entries are counted and reported in one line, while each bounded count gets its own
  // line from InRange. Example: {-1: 2, 3: -4} becomes {3: 0} with one line of each kind.
  int dropped = 0;
  for (const auto& [order, count] : counts) {
    if (order < 0 || order > kMaxLevelOrder) {
      ++dropped;
      continue;
    }
    out[order] = InRange(count, 0, kMaxCount, field);
  }
  if (dropped > 0)
    engine::Log::Error(
        fmt::format("{}: field '{}' has {} entries for level orders out of range [0, {}]; they "
                    "are dropped",
                    kSaveFile, field, dropped, kMaxLevelOrder));
  return out;
}

std::vector<int> OrdersInRange(const std::vector<int>& orders, const char* field) {
  // The order of the list and its repeats are kept: {3, -1, 3} becomes {3, 3}.
  std::vector<int> out;
  for (int order : orders)
    if (order >= 0 && order <= kMaxLevelOrder) out.push_back(order);
  if (out.size() != orders.size())
    engine::Log::Error(
        fmt::format("{}: field '{}' has {} level orders out of range [0, {}]; they are dropped", kSaveFile,
                    field, orders.size() - out.size(), kMaxLevelOrder));
  return out;
}

const char* BoolText(bool value) { return value ? "True" : "False"; }

// Maps join as their entries "[key, value]", separated by ",".
std::string Joined(const std::map<int, int>& counts) {
  // Example: {1: 2, 3: 4} becomes "[1, 2],[3, 4]".
  std::string out;
  for (const auto& [key, value] : counts) {
    if (!out.empty()) out += ",";
    out += "[" + std::to_string(key) + ", " + std::to_string(value) + "]";
  }
  return out;
}

std::string Joined(const std::vector<int>& values) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + std::to_string(values[i]);
  return out;
}

}  // namespace

void PlayerSaver::Save(int, SaveRoot& saveRoot, SaveContext& context) {
  GameData* data = context != nullptr ? context->GameData() : nullptr;
  // Writing a root of defaults would replace the player's progress: fail the save instead, so the
  // saver keeps the previous file.
  if (data == nullptr) throw std::runtime_error("PlayerSaver: the game context has no game data to save");
  // The record is dereferenced on the next line, so a root without one needs its default first.
  saveRoot.FixNullSaveContainers();
  PlayerSave& save = *saveRoot.PlayerSave;
  save.Music = data->Music;
  save.Sound = data->Sound;
  save.Vibration = data->Vibration;
  save.CurrentLevel = data->CurrentLevelOrder();
  save.LastCompleteLevel = data->LastCompletedLevelOrder();
  save.TopLevel = data->LevelTop();
  save.WinStreak = data->WinStreak();
  save.LoseStreak = data->LoseStreak();
  // Without the repository or its hint currency, the root keeps the Hint value it came with.
  if (CurrencyRepository* currencies = context->CurrencyRepository())
    if (Currency* hint = currencies->GetCurrency(CurrencyType::Hint)) save.Hint = hint->TotalAmount();
  save.Rated = data->Rated();
  save.IsReceiveReward = data->IsReceiveReward;
  save.unlockLevels = data->GetUnlockLevels();
  // The root gets maps of its own, so later changes to the game's counts do not reach a root
  // waiting to be written.
  save.levelPlayCounts = std::make_shared<std::map<int, int>>(data->GetPlayIndex());
  save.loseCounts = std::make_shared<std::map<int, int>>(data->GetLoseIndex());
}

void PlayerLoader::Load(int, SaveRoot& saveRoot, SaveContext& context, bool firstLoad) {
  // Leaves before loadCount_ is raised, so LoadPlayerSave takes this for a load that did not reach
  // the game.
  if (context == nullptr || context->GameData() == nullptr) {
    engine::Log::Error("PlayerLoader: the game context has no game data to load into");
    return;
  }
  GameData& data = *context->GameData();
  saveRoot.FixNullSaveContainers();
  PlayerSave& save = *saveRoot.PlayerSave;
  // The root is corrected in place before anything is copied, so the setters below see bounded
  // values only. The top and current level start at 1, while the last completed level may be 0,
  // its value before any level is completed.
  save.TopLevel = InRange(save.TopLevel, 1, kMaxLevelOrder, "TopLevel");
  save.CurrentLevel = InRange(save.CurrentLevel, 1, kMaxLevelOrder, "CurrentLevel");
  save.LastCompleteLevel = InRange(save.LastCompleteLevel, 0, kMaxLevelOrder, "LastCompleteLevel");
  save.WinStreak = InRange(save.WinStreak, 0, kMaxCount, "WinStreak");
  save.LoseStreak = InRange(save.LoseStreak, 0, kMaxCount, "LoseStreak");
  save.Hint = InRange(save.Hint, 0, kMaxCount, "Hint");
  save.unlockLevels = OrdersInRange(save.unlockLevels, "unlockLevels");
  // A missing map stays null here and goes on to SetPlayIndex or SetLoseIndex as a null pointer.
  if (save.levelPlayCounts) *save.levelPlayCounts = CountsInRange(*save.levelPlayCounts, "levelPlayCounts");
  if (save.loseCounts) *save.loseCounts = CountsInRange(*save.loseCounts, "loseCounts");
  data.Music = save.Music;
  data.Sound = save.Sound;
  data.Vibration = save.Vibration;
  data.SetTopLevel(save.TopLevel);
  data.SetCurrentLevelOrder(save.CurrentLevel);
  data.SetLastCompletedLevelOrder(save.LastCompleteLevel);
  data.SetWinStreak(save.WinStreak);
  data.SetLoseStreak(save.LoseStreak);
  CurrencyRepository* currencies = context->CurrencyRepository();
  if (currencies != nullptr) currencies->SetAmount(CurrencyType::Hint, static_cast<float>(save.Hint));
  // The stored switches become volumes of 100 or 0 at once, so what is heard agrees with the
  // settings just loaded. Without the service only GameData holds them.
  if (framework::IAudioService* audio = context->AudioService()) {
    audio->SetMusicVol(save.Music ? 100.f : 0.f);
    audio->SetSoundVol(save.Sound ? 100.f : 0.f);
  }
  if (framework::IVibrationService* vibration = context->VibrationService())
    vibration->SetEnable(save.Vibration);
  data.SetRated(save.Rated);
  data.IsReceiveReward = save.IsReceiveReward;
  data.SetUnlockLevel(save.unlockLevels);
  data.SetPlayIndex(save.levelPlayCounts.get());
  data.SetLoseIndex(save.loseCounts.get());
  engine::Log::Info(framework::TextFormat::Format(
      "Loader Music {0} Sound {1} PlayIndex {2} LoseIndex {3}", std::string(BoolText(save.Music)),
      std::string(BoolText(save.Sound)), Joined(data.GetPlayIndex()), Joined(save.unlockLevels)));
  // Has to follow the copying above: the root's own current level and hint amount would otherwise
  // overwrite the first level and the single starting hint.
  if (firstLoad) {
    ILevelRepository* levels = context->LevelRepository();
    std::shared_ptr<LevelRuntime> first = levels != nullptr ? levels->First() : nullptr;
    if (first != nullptr)
      data.SetCurrentLevelOrder(first->Order());
    else
      engine::Log::Error("PlayerLoader: the level list has no first level; the current level stays " +
                         std::to_string(data.CurrentLevelOrder()));
    if (currencies != nullptr) currencies->SetAmount(CurrencyType::Hint, 1.f);
  }
  // Raised last, so a load that throws on the way is not counted as applied.
  ++loadCount_;
}

GameSaver::GameSaver(SaveContext context) : BaseGameSaver(context) {
  AddSaveStrategy(std::make_shared<PlayerSaver>());
}

GameLoader::GameLoader(SaveContext context)
    : BaseGameLoader(context), player_(std::make_shared<PlayerLoader>()) {
  // The base class runs the same object that player_ keeps, which is what lets
  // Player().LoadCount() tell whether a load was applied.
  AddLoadStrategy(player_);
}

bool GameLoader::LoadFromRaw(const std::string&, std::shared_ptr<framework::ISaveRoot>& outSaveRoot, bool) {
  outSaveRoot.reset();
  engine::Log::Error("GameLoader: loading a save from raw text is not supported");
  return false;
}

void GameLoader::StartFresh() {
  // A default root takes the same path as a loaded one, so a fresh start also resets GameData, the
  // volumes and the vibration switch.
  SaveRoot root;
  RunLoadStrategies(root, true);
}

void LoadPlayerSave(framework::ISaveManager& saveManager, GameLoader& loader) {
  // The counter is compared with its earlier value, not with zero, because the loader may already
  // have applied a root before this call.
  const int before = loader.Player().LoadCount();
  saveManager.Load();
  if (loader.Player().LoadCount() != before) return;
  engine::Log::Error(std::string("The save ") + kSaveFile +
                     " could not be loaded; the player starts again from the first level");
  loader.StartFresh();
}

}  // namespace game
