// Save files and the save manager: the text as a stored record of every field kind, as raw save
// data for each loader, and as the newest save file the manager loads (converting, recovering and
// saving again as it does at start).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/storage/save_files.h"
#include "framework/save/base_game_loader.h"
#include "framework/save/base_game_saver.h"
#include "framework/save/convertible_save_manager.h"
#include "fuzz/fuzz_support.h"

namespace fuzz_save {

// Value 1 has no enumerator, so a stored 1 is a different case from a stored 0 or 2.
enum class Mode { Easy = 0, Hard = 2 };

struct Item {
  std::string id;
  int count = 0;
};

// Besides the plain scalars it nests containers and records (a list and a map of Item, a list of
// lists), so one text can reach the reader's recursive paths. The defaults that aren't zero,
// volume and music, differ from what a zeroed record would hold.
struct Progress {
  int level = 0;
  int64_t coins = 0;
  uint32_t stamp = 0;
  float volume = 1.f;
  double playTime = 0;
  bool music = true;
  std::string name;
  Mode mode = Mode::Easy;
  std::vector<int> stars;
  std::vector<Item> items;
  std::map<std::string, int> plays;
  std::map<std::string, Item> byId;
  std::vector<std::vector<float>> grid;
  Item favourite;
};

struct Game {
  int level = 0;
  int64_t coins = 0;
};

// The older root has no coins, which is the difference that Copy must allow for at compile time.
struct RootV0 : framework::ISaveRoot {
  int level = 0;
  int SaveRootVersion() const override { return 0; }
  void FixNullSaveContainers() override {}
};

struct RootV1 : framework::ISaveRoot {
  int level = 0;
  int64_t coins = 0;
  std::vector<int> stars;
  int SaveRootVersion() const override { return 1; }
  void FixNullSaveContainers() override {}
};

ENGINE_REGISTER(Item).Fields(ENGINE_FIELDS(id, count));
ENGINE_REGISTER(Progress).Fields(ENGINE_FIELDS(level, coins, stamp, volume, playTime, music, name, mode,
                                               stars, items, plays, byId, grid, favourite));
ENGINE_REGISTER(RootV0).Fields(ENGINE_FIELDS(level));
ENGINE_REGISTER(RootV1).Fields(ENGINE_FIELDS(level, coins, stars));

// One class serves as both load and save strategy for either root version, carrying values between
// the root and the shared Game.
template <typename Root>
class Copy : public framework::ILoadStrategy<Root, Game*>, public framework::ISaveStrategy<Root, Game*> {
 public:
  void Load(int, Root& root, Game*& game, bool) override {
    game->level = root.level;
    // The requires test is false for RootV0, so this assignment is dropped for it and still
    // compiles. Loading a RootV0 with level 5 into a Game of level 2 and 50 coins gives level 5
    // and still 50 coins.
    if constexpr (requires(Root r) { r.coins; }) game->coins = root.coins;
  }
  void Save(int, Root& root, Game*& game) override {
    root.level = game->level;
    // Game has no stars, so for RootV1 only level and coins are filled in and root.stars is left
    // as it was.
    if constexpr (requires(Root r) { r.coins; }) root.coins = game->coins;
  }
};

template <typename Root, int Version>
class Loader : public framework::BaseGameLoader<Root, Game*> {
 public:
  using Base = framework::BaseGameLoader<Root, Game*>;
  // Base depends on the template parameters, so the inherited AddLoadStrategy has to be qualified
  // for the compiler to find it.
  explicit Loader(Game* game) : Base(game) { Base::AddLoadStrategy(std::make_shared<Copy<Root>>()); }
  int SaveFileVersion() const override { return Version; }
  // Passes straight to the base reader, which knows the concrete Root from its template argument,
  // while the result goes out as the common ISaveRoot.
  bool LoadFromRaw(const std::string& raw, std::shared_ptr<framework::ISaveRoot>& out,
                   bool useStrategies) override {
    return Base::ReadRootFromRaw(raw, out, useStrategies);
  }
};

template <typename Root, int Version>
class Saver : public framework::BaseGameSaver<Root, Game*> {
 public:
  using Base = framework::BaseGameSaver<Root, Game*>;
  explicit Saver(Game* game) : Base(game) { Base::AddSaveStrategy(std::make_shared<Copy<Root>>()); }
  int SaveFileVersion() const override { return Version; }
  framework::SaveFileSettings SaveGameSettings() const override { return {}; }
};

}  // namespace fuzz_save

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzz_save;
  fuzz::ResetWorld();
  fuzz::FreshDir();
  const std::string text(fuzz::Text(data, size));

  Progress progress;
  engine::SaveFiles::FromText("fuzz", text, progress);

  // Every loader and saver below keeps a raw pointer to this one object, so it is declared before
  // them and outlives them. Values from one load carry over into the next.
  Game game;
  std::shared_ptr<framework::ISaveRoot> root;
  Loader<RootV0, 0>(&game).LoadFromRaw(text, root, true);
  Loader<RootV1, 1>(&game).LoadFromRaw(text, root, true);

  // The same text as each version's save file, loaded by the manager and saved again.
  for (const char* name : {"Save0", "Save1"}) {
    // Called again for each name, so that the Save1 pass doesn't start among the files of the
    // Save0 pass.
    fuzz::FreshDir();
    // If the text couldn't be stored there is no save file to load under this name, so the pass is
    // skipped.
    if (!engine::SaveFiles::SaveText(name, text).ok) continue;
    framework::ConvertibleSaveManager manager;
    // Each saver is paired with the loader of the same root type and version number.
    manager.AddSaveLoadStrategy(std::make_shared<Saver<RootV1, 1>>(&game),
                                std::make_shared<Loader<RootV1, 1>>(&game));
    manager.AddSaveLoadStrategy(std::make_shared<Saver<RootV0, 0>>(&game),
                                std::make_shared<Loader<RootV0, 0>>(&game));
    // Set before Load and Save because the manager is destroyed at the end of this pass and
    // nothing here steps the runtime to finish later work.
    manager.SetDisableAsync(true);
    manager.Load();
    manager.Save();
  }
  return 0;
}
