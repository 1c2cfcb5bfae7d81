#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/content/assets.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "tests/engine/content/content_fixture.h"

namespace content_test {
namespace {

using engine::Assets;

class RenderAssetsTest : public ContentTest {
 protected:
  // The shipped icon sheet (a real, decodable PNG) at `relative`.
  void CopyIcons(const std::string& relative) {
    const char* shipped = std::getenv("PUZZLE_CONTENT");
    ASSERT_NE(shipped, nullptr);
    std::filesystem::create_directories((dir / relative).parent_path());
    std::filesystem::copy_file(std::filesystem::path(shipped) / "sprites/currency_icons.png", dir / relative);
  }
};

// A PNG is a sprite by default, and a decoded texture when asked for one, also from a material.
TEST_F(RenderAssetsTest, PngsLoadAsTexturesWhenAskedFor) {
  CopyIcons("art/icons.png");
  Write("art/Glow.json",
        R"({"type": "Material", "fields": {"shader": "Sprites/Default",
            "textures": {"_MainTex": {"asset": "art/icons"}}}})");
  std::string error;
  auto texture = Assets::LoadNow<engine::Texture2D>("art/icons", error);
  ASSERT_TRUE(texture) << error;
  EXPECT_EQ(texture->width(), 128);
  EXPECT_EQ(texture->height(), 64);
  EXPECT_EQ(texture->name(), "icons");
  EXPECT_EQ(texture->address(), "art/icons");
  EXPECT_FLOAT_EQ(texture->GetPixel(32, 32).a, 1.f);  // the coin's middle
  EXPECT_FLOAT_EQ(texture->GetPixel(0, 0).a, 0.f);    // a clear corner
  EXPECT_TRUE(Assets::LoadNow<engine::Texture>("art/icons", error)) << error;
  EXPECT_TRUE(std::dynamic_pointer_cast<engine::Sprite>(Assets::LoadNow<engine::Object>("art/icons", error)))
      << error;

  auto glow = Assets::LoadNow<engine::Material>("art/Glow", error);
  ASSERT_TRUE(glow) << error;
  ASSERT_NE(glow->mainTexture(), nullptr);
  EXPECT_EQ(glow->mainTexture()->width(), 128);

  // A header without pixels has a size but no picture: the texture load fails by the file's name.
  WritePng("art/empty.png", 4, 4);
  EXPECT_TRUE(Assets::LoadNow<engine::Sprite>("art/empty", error)) << error;
  EXPECT_FALSE(Assets::LoadNow<engine::Texture2D>("art/empty", error));
  EXPECT_NE(error.find("empty.png"), std::string::npos) << error;
  // A PNG is no data asset.
  EXPECT_FALSE(Assets::LoadNow<LevelData>("art/icons", error));
  EXPECT_NE(error.find("is a Sprite, not a"), std::string::npos) << error;
}

}  // namespace
}  // namespace content_test
