// Scene files and object trees: the JSON text read as a scene and as one tree, through the type
// registry of every component the game has.
#include <nlohmann/json.hpp>

#include "engine/content/content_loader.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetWorld();
  const nlohmann::json doc = nlohmann::json::parse(fuzz::Text(data, size), nullptr, false);
  if (doc.is_discarded()) return 0;
  std::string error;
  engine::ContentLoader::SceneContent scene;
  engine::ContentLoader::LoadScene(doc, "fuzz.json", scene, error);
  engine::ContentLoader::LoadTree(doc, "fuzz.json", error);
  return 0;
}
