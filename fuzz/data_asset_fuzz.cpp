// Content files by address, whatever they hold: data assets, sprite descriptors and trees, read from
// a content folder the way the game reads them.
#include "engine/content/assets.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetWorld();
  const auto& dir = fuzz::FreshDir();
  fuzz::WriteFile(dir / "content/fuzz.json", fuzz::Text(data, size));
  engine::Assets::SetRoot((dir / "content").string());
  std::string error;
  engine::Assets::LoadFresh(engine::AssetRequestTypeOf<engine::Object>(), "fuzz", error);
  return 0;
}
