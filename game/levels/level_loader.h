#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/content/assets.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/task.h"

namespace game {

// A level id the catalogue does not know.
class UnknownLevelException : public std::out_of_range {
 public:
  explicit UnknownLevelException(const std::string& levelId)
      : std::out_of_range("Level id not found in the level list: \"" + levelId + "\""), levelId_(levelId) {}
  const std::string& levelId() const { return levelId_; }

 private:
  std::string levelId_;
};

// Turns a level id into the level's template object and keeps the loaded asset until released.
class ILevelLoader {
 public:
  virtual ~ILevelLoader() = default;
  // The level's template. Fails with UnknownLevelException for an id the catalogue lacks and with
  // engine::AssetLoadError when the asset can't be loaded (or is released while it loads).
  virtual engine::Task<std::shared_ptr<engine::GameObject>> Load(const std::string& levelId) = 0;
  virtual void Release(const std::string& levelId) = 0;
  virtual void ReleaseAllExcept(const std::string& levelId) = 0;
  virtual void ReleaseAll() = 0;
};

// What the loader reads of the level catalogue: a level's asset address by its id, none when the
// id is unknown (the catalogue's GetById(id)->PrefabAddress()).
using LevelAddressLookup = std::function<std::optional<std::string>(const std::string& levelId)>;

// Loads level assets as addressable content, one handle per asset address, and releases them
// itself. Loads of one level in flight are shared: one request, and every caller gets the same
// template or the same failure. A failed load, or one released while in flight, is forgotten, so
// the next load of that level asks again.
class AddressableLevelLoader : public ILevelLoader {
 public:
  explicit AddressableLevelLoader(LevelAddressLookup levelRepository);
  // Releases what it still holds.
  ~AddressableLevelLoader() override;
  AddressableLevelLoader(const AddressableLevelLoader&) = delete;
  AddressableLevelLoader& operator=(const AddressableLevelLoader&) = delete;

  engine::Task<std::shared_ptr<engine::GameObject>> Load(const std::string& levelId) override;
  void Release(const std::string& levelId) override;
  void ReleaseAllExcept(const std::string& levelId) override;
  void ReleaseAll() override;

  // Held handles, by asset address.
  bool IsHeld(const std::string& address) const;
  int HeldCount() const;
  // The id's first load is in flight.
  bool IsLoading(const std::string& levelId) const;

 private:
  using Handle = engine::AssetHandle<engine::GameObject>;
  using Result = std::shared_ptr<engine::GameObject>;
  // Kept apart from the loader so that a load still in flight when the loader goes finds it.
  struct State {
    LevelAddressLookup levelRepository;
    std::unordered_map<std::string, Handle> levelLoaders;
    std::unordered_set<std::string> processingRequests;
    // The first load of each address in flight: the one task every other caller awaits.
    std::unordered_map<std::string, engine::Task<Result>> loadsInFlight;

    std::string AddressOf(const std::string& levelId) const;
    void ReleaseAddress(const std::string& address);
  };

  static engine::Task<Result> FirstLoad(std::shared_ptr<State> state, std::string levelId,
                                        std::string address);

  std::shared_ptr<State> state_;
};

}  // namespace game
