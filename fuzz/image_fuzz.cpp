// Images: the size probe of a sprite's file and the full decode of a texture.
#include <vector>

#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetWorld();
  const auto file = fuzz::FreshDir() / "image.png";
  fuzz::WriteFile(file, fuzz::Text(data, size));
  int width = 0, height = 0;
  std::string error;
  engine::ReadImageSize(file.string(), width, height, error);
  auto texture = engine::Texture2D::Create(0, 0);
  texture->LoadImage(std::vector<uint8_t>(data, data + size), &error);
  return 0;
}
