#pragma once

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/log/log.h"
#include "engine/storage/save_files.h"
#include "framework/save/game_loader.h"
#include "framework/save/save_root.h"
#include "framework/save/save_strategy.h"
#include "framework/save/save_support.h"

namespace framework {

// Reads one version's file into a TRoot (a registered record) and hands it to the load
// strategies in the order they were added. The concrete root type is a template argument
// because the save-file library stores and reads records by their static type.
template <typename TRoot, typename TContext>
class BaseGameLoader : public IGameLoader {
  static_assert(std::is_base_of_v<ISaveRoot, TRoot>, "a save root implements ISaveRoot");
  static_assert(std::is_default_constructible_v<TRoot>, "a save root has a constructor without arguments");

 public:
  using LoadStrategy = ILoadStrategy<TRoot, TContext>;

  explicit BaseGameLoader(TContext context) : context_(std::move(context)) {}

  TContext& Context() { return context_; }
  const TContext& Context() const { return context_; }
  const std::vector<std::shared_ptr<LoadStrategy>>& LoadStrategies() const { return loadStrategies_; }

  // A missing file gives a fresh root (firstLoad). A file that cannot be read or parsed, and
  // any error thrown by a strategy, is a failed load: logged, false, and nothing thrown.
  bool Load(const std::string& fileName) final {
    unknownFields_.clear();
    try {
      TRoot root{};
      bool firstLoad = true;
      if (engine::SaveFiles::Exists(fileName)) {
        const std::string where = "BaseGameLoader.Load(" + fileName + ")";
        save_support::ThrowIfFailed(CheckSaveFileSettings(SaveGameSettings()), where);
        engine::SaveFileInfo info;
        save_support::ThrowIfFailed(engine::SaveFiles::Load(fileName, root, &info), where);
        unknownFields_ = std::move(info.unknownFields);
        root.FixNullSaveContainers();
        firstLoad = false;
      }
      RunLoadStrategies(root, firstLoad);
      return true;
    } catch (const std::exception& ex) {
      engine::Log::Error("Load Save Game Failed " + fileName);
      engine::Log::Error(save_support::LoadFailureText(ex));
      // What exactly went wrong (the file and, for a damaged file, the field), for support.
      engine::Log::Error(ex.what());
      return false;
    }
  }

  SaveFileSettings SaveGameSettings() const override { return {}; }

  std::vector<std::string> UnknownFieldsOfLastLoad() const override { return unknownFields_; }

  SaveFileCheck CheckFile(const std::string& fileName) override {
    SaveFileCheck check;
    engine::StorageResult result = CheckSaveFileSettings(SaveGameSettings());
    TRoot root{};
    engine::SaveFileInfo info;
    if (result.ok) result = engine::SaveFiles::Load(fileName, root, &info);
    check.readable = result.ok;
    check.error = result.message;
    check.errorCode = result.errorCode;
    check.generation = info.generation;
    check.unknownFields = std::move(info.unknownFields);
    return check;
  }

  std::string GetRawFileText(const std::string& filename) override {
    std::string text;
    auto result = CheckSaveFileSettings(SaveGameSettings());
    if (result.ok) result = engine::SaveFiles::LoadText(filename, text);
    if (!result.ok) {
      engine::Log::Error(result.message);
      return {};
    }
    return text;
  }

 protected:
  void AddLoadStrategy(std::shared_ptr<LoadStrategy> strategy) {
    if (strategy == nullptr) {
      engine::Log::Error("Load strategy is null and was not added");
      return;
    }
    if (std::find(loadStrategies_.begin(), loadStrategies_.end(), strategy) != loadStrategies_.end()) {
      engine::Log::Error("Load strategy has already been added " +
                         save_support::ShortTypeName(typeid(*strategy)));
      return;
    }
    loadStrategies_.push_back(std::move(strategy));
  }

  void RunLoadStrategies(TRoot& root, bool firstLoad) {
    for (auto& strategy : loadStrategies_) strategy->Load(SaveFileVersion(), root, context_, firstLoad);
  }

  // A ready body for LoadFromRaw: reads the stored form of a TRoot from rawData and, when asked,
  // runs the load strategies on it. Failures are logged and give false with a null root.
  bool ReadRootFromRaw(const std::string& rawData, std::shared_ptr<ISaveRoot>& outSaveRoot,
                       bool useLoadStrategy) {
    outSaveRoot.reset();
    auto root = std::make_shared<TRoot>();
    auto result = engine::SaveFiles::FromText("raw save data", rawData, *root);
    if (!result.ok) {
      engine::Log::Error(result.message);
      return false;
    }
    root->FixNullSaveContainers();
    if (useLoadStrategy) {
      try {
        RunLoadStrategies(*root, false);
      } catch (const std::exception& ex) {
        engine::Log::Error(std::string("raw save data: ") + ex.what());
        return false;
      }
    }
    outSaveRoot = std::move(root);
    return true;
  }

 private:
  TContext context_;
  std::vector<std::shared_ptr<LoadStrategy>> loadStrategies_;
  std::vector<std::string> unknownFields_;
};

}  // namespace framework
