#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/content_fields.h"
#include "engine/content/content_loader.h"
#include "engine/core/type_registry.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"

namespace {

// A level-sized component: a few values, a reference into the tree and a scene event.
class BenchStep : public engine::Behaviour {
 public:
  int order = 0;
  float duration = 0.f;
  std::string label;
  engine::Vector3 offset;
  engine::Ref<engine::GameObject> target;
  engine::SceneEvent onDone;
};
ENGINE_REGISTER(BenchStep).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(order, duration, label, offset,
                                                                          target, onDone));

// Root, 20 branches of 9 leaves each (200 objects), a step on every leaf pointing at its branch.
std::string LevelJson() {
  nlohmann::json root = {{"name", "Level"}, {"children", nlohmann::json::array()}};
  for (int b = 0; b < 20; ++b) {
    nlohmann::json branch = {{"name", "B" + std::to_string(b)},
                             {"transform", {{"position", {b, 0, 0}}}},
                             {"children", nlohmann::json::array()}};
    for (int l = 0; l < 9; ++l) {
      const std::string branchPath = "B" + std::to_string(b);
      nlohmann::json fields = {
          {"order", l},
          {"duration", 0.5},
          {"label", "leaf"},
          {"offset", {1, 2, 3}},
          {"target", {{"ref", branchPath}}},
          {"onDone", {{{"target", {{"ref", branchPath}}}, {"method", "SetActive"}, {"arg", false}}}}};
      branch["children"].push_back({{"name", "L" + std::to_string(l)},
                                    {"transform", {{"position", {0, l, 0}}, {"scale", {1, 1, 1}}}},
                                    {"components", {{{"type", "BenchStep"}, {"fields", fields}}}}});
    }
    root["children"].push_back(branch);
  }
  return root.dump();
}

// The JSON parse alone, to tell it from the building.
void BM_ParseLevelJson200(benchmark::State& state) {
  const std::string text = LevelJson();
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
}
BENCHMARK(BM_ParseLevelJson200)->Unit(benchmark::kMicrosecond);

void BM_LoadLevelTree200(benchmark::State& state) {
  engine::Runtime::ResetAll();
  const std::string text = LevelJson();
  for (auto _ : state) {
    std::string error;
    auto tree = engine::ContentLoader::LoadTree(nlohmann::json::parse(text), "bench.json", error);
    if (!tree) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(tree);
  }
}
BENCHMARK(BM_LoadLevelTree200)->Unit(benchmark::kMicrosecond);

// What a level start costs: parse, build the template, place a copy in the scene (target < 2 ms).
void BM_LoadAndInstantiateLevelTree200(benchmark::State& state) {
  engine::Runtime::ResetAll();
  const std::string text = LevelJson();
  for (auto _ : state) {
    std::string error;
    auto tree = engine::ContentLoader::LoadTree(nlohmann::json::parse(text), "bench.json", error);
    if (!tree) state.SkipWithError(error.c_str());
    engine::GameObject* copy = engine::Object::Instantiate(tree.get());
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    engine::Object::Destroy(copy);
    engine::Runtime::Step(1.f / 60.f);
    state.ResumeTiming();
  }
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_LoadAndInstantiateLevelTree200)->Unit(benchmark::kMicrosecond);

// A shipped level grown by copying its objects: copy k of each of the root's children is named
// "<name>~k", and the references inside it ("Pile/Top") point at the copy ("Pile~k/Top").
nlohmann::json GrownLevel(const std::string& address, int copies, std::string& error) {
  const char* env = std::getenv("PUZZLE_CONTENT");
  std::ifstream in(std::string(env != nullptr ? env : "content") + "/levels/" + address + ".json");
  nlohmann::json level = nlohmann::json::parse(in, nullptr, false);
  if (level.is_discarded() || !level.contains("children")) {
    error = "can't read the level " + address + " (set PUZZLE_CONTENT)";
    return {};
  }
  const nlohmann::json original = level["children"];
  auto rename = [](nlohmann::json& j, const std::string& suffix, auto& self) -> void {
    if (j.is_object()) {
      if (auto ref = j.find("ref"); ref != j.end() && ref->is_string() && !ref->get<std::string>().empty()) {
        std::string path = *ref;
        const size_t slash = path.find('/');
        *ref =
            slash == std::string::npos ? path + suffix : path.substr(0, slash) + suffix + path.substr(slash);
      }
      for (auto& [key, value] : j.items()) self(value, suffix, self);
    } else if (j.is_array()) {
      for (auto& value : j) self(value, suffix, self);
    }
  };
  for (int k = 1; k < copies; ++k)
    for (nlohmann::json child : original) {
      const std::string suffix = "~" + std::to_string(k);
      rename(child, suffix, rename);
      child["name"] = child["name"].get<std::string>() + suffix;
      level["children"].push_back(std::move(child));
    }
  return level;
}

// The build of a level template from its parsed JSON, the level grown 1x, 10x and 100x: a build
// should grow with the level, not with its square.
void BM_BuildGrownLevel(benchmark::State& state) {
  engine::Runtime::ResetAll();
  std::string error;
  const nlohmann::json level = GrownLevel("L_134", static_cast<int>(state.range(0)), error);
  if (!error.empty()) state.SkipWithError(error.c_str());
  for (auto _ : state) {
    if (!error.empty()) break;
    auto tree = engine::ContentLoader::LoadTree(level, "L_134.json", error);
    if (!tree) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(tree);
    // Taking a tree down has a measure of its own.
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_BuildGrownLevel)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
