#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/content/scene_loader.h"
#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/player_prefs.h"

namespace bench {

// Every facility reset, no log sink, the player's data below `data` and no preference kept: a
// first launch, before anything is installed or loaded.
inline void FreshGame(const std::filesystem::path& data) {
  engine::Runtime::ResetAll();
  engine::Log::ClearSinks();
  engine::DataDirectory::Set(data.string());
  engine::PlayerPrefs::DeleteAll();
}

// Loads the shipped start scene ($PUZZLE_CONTENT, else ./content); when it can't, the benchmark is
// skipped with the reason and false comes back.
inline bool LoadShippedStartScene(benchmark::State& state) {
  const char* env = std::getenv("PUZZLE_CONTENT");
  std::string error;
  if (engine::LoadStartScene(env != nullptr ? env : "content", error)) return true;
  state.SkipWithError(("the game can't start: " + error).c_str());
  return false;
}

}  // namespace bench
