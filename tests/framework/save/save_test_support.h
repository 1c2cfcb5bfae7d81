#pragma once

// Roots, strategies, loaders and savers of two save-format versions for the save tests.
//   version 0: {level}
//   version 1: {level, coins}; coins start at level * 10 when converted from version 0

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/type_info.h"
#include "engine/log/log.h"
#include "engine/storage/save_files.h"
#include "engine/testing/world_test.h"
#include "framework/save/base_game_loader.h"
#include "framework/save/base_game_saver.h"
#include "framework/save/convertible_save_manager.h"
#include "framework/utilities/device/io_exception.h"

namespace save_test {

// The live game state the strategies copy to and from.
struct Game {
  int level = 0;
  int64_t coins = 0;
  bool firstLoad = false;
  std::vector<std::string> loads;  // which loader versions ran, in order
  int throwOnLoadCode = 0;         // a strategy throws an I/O error with this code
};

struct RootV0 : framework::ISaveRoot {
  int level = 0;
  int SaveRootVersion() const override { return 0; }
  void FixNullSaveContainers() override {}
};

struct RootV1 : framework::ISaveRoot {
  int level = 0;
  int64_t coins = 0;
  std::vector<int> stars;
  bool fixed = false;  // not stored: set by FixNullSaveContainers
  int SaveRootVersion() const override { return 1; }
  void FixNullSaveContainers() override { fixed = true; }
};

template <typename Root>
class LevelLoad : public framework::ILoadStrategy<Root, Game*> {
 public:
  void Load(int version, Root& root, Game*& game, bool firstLoad) override {
    if (game->throwOnLoadCode != 0)
      throw framework::IOException("strategy failed", game->throwOnLoadCode, "  at LevelLoad.Load");
    game->level = root.level;
    if constexpr (requires(Root r) { r.coins; }) game->coins = root.coins;
    game->firstLoad = firstLoad;
    game->loads.push_back("v" + std::to_string(version));
  }
};

class LevelSave0 : public framework::ISaveStrategy<RootV0, Game*> {
 public:
  void Save(int, RootV0& root, Game*& game) override { root.level = game->level; }
};

class LevelSave1 : public framework::ISaveStrategy<RootV1, Game*> {
 public:
  void Save(int, RootV1& root, Game*& game) override {
    root.level = game->level;
    root.coins = game->coins != 0 ? game->coins : game->level * 10;
  }
};

template <typename Root, int Version>
class Loader : public framework::BaseGameLoader<Root, Game*> {
 public:
  using Base = framework::BaseGameLoader<Root, Game*>;
  explicit Loader(Game* game) : Base(game) { Base::AddLoadStrategy(std::make_shared<LevelLoad<Root>>()); }
  int SaveFileVersion() const override { return Version; }
  bool LoadFromRaw(const std::string& raw, std::shared_ptr<framework::ISaveRoot>& out,
                   bool useStrategies) override {
    return Base::ReadRootFromRaw(raw, out, useStrategies);
  }
  using Base::AddLoadStrategy;
};

template <typename Root, typename Strategy, int Version>
class Saver : public framework::BaseGameSaver<Root, Game*> {
 public:
  using Base = framework::BaseGameSaver<Root, Game*>;
  explicit Saver(Game* game) : Base(game) { Base::AddSaveStrategy(std::make_shared<Strategy>()); }
  int SaveFileVersion() const override { return Version; }
  framework::SaveFileSettings SaveGameSettings() const override { return settings; }
  using Base::AddSaveStrategy;
  framework::SaveFileSettings settings;
};

using Loader0 = Loader<RootV0, 0>;
using Saver0 = Saver<RootV0, LevelSave0, 0>;
using Loader1 = Loader<RootV1, 1>;
using Saver1 = Saver<RootV1, LevelSave1, 1>;

class SaveTest : public engine::testing::WorldTest {
 protected:
  // A manager with the pairs of versions 0 .. newest, added newest first so that the
  // manager's sorting matters.
  std::unique_ptr<framework::ConvertibleSaveManager> Manager(int newest = 0) {
    auto manager = std::make_unique<framework::ConvertibleSaveManager>();
    if (newest >= 1)
      manager->AddSaveLoadStrategy(std::make_shared<Saver1>(&game), std::make_shared<Loader1>(&game));
    manager->AddSaveLoadStrategy(std::make_shared<Saver0>(&game), std::make_shared<Loader0>(&game));
    return manager;
  }

  static void Plant(const std::string& name, int level) {
    RootV0 root;
    root.level = level;
    ASSERT_TRUE(engine::SaveFiles::Save(name, root).ok) << name;
  }
  static void PlantV1(const std::string& name, int level) {
    RootV1 root;
    root.level = level;
    ASSERT_TRUE(engine::SaveFiles::Save(name, root).ok) << name;
  }
  static void PlantText(const std::string& name, const std::string& text) {
    ASSERT_TRUE(engine::SaveFiles::SaveText(name, text).ok) << name;
  }
  // The level stored in a version-0 file; -1 when it cannot be read.
  static int LevelIn(const std::string& name) {
    RootV0 root;
    return engine::SaveFiles::Load(name, root).ok ? root.level : -1;
  }
  static std::vector<std::string> Files() { return engine::SaveFiles::List(); }

  // The texts logged at a level, in order.
  std::vector<std::string> Lines(engine::LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& line : log->lines)
      if (line.level == level) out.push_back(line.text);
    return out;
  }

  Game game;
};

using Names = std::vector<std::string>;

}  // namespace save_test
