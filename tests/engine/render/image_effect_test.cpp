/*
 * Checks that a camera's image effects run in component order over its target texture, and that
 * blits between render textures scale, copy and share pixels as expected. A small test effect
 * records the pixel it receives and leaves a red one behind, so what one effect passes to the
 * next, and one frame to the next, can be read from its records. The sharing test then writes to,
 * clears and releases textures in turn, checking that the others keep their pixels.
 */
#include "engine/render/image_effect.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"

namespace {

using engine::Color;
using engine::RenderTexture;

// Notes the source's first pixel, passes the frame on and marks its own pixel red.
class Mark : public engine::ImageEffect {
 public:
  // Column of the red pixel; the two effects use different ones so that neither covers the other's
  // mark.
  int x = 0;
  std::vector<Color> seen;
  void OnRenderImage(RenderTexture& source, RenderTexture& destination) override {
    // Adds one entry per run, so the size of this list also counts the frames the effect took part
    // in.
    seen.push_back(source.GetPixel(0, 0));
    // Must come before the mark, since the copy overwrites the whole destination.
    engine::Graphics::Blit(source, destination);
    destination.SetPixel(x, 0, Color::red());
  }
};

class ImageEffectTest : public engine::testing::WorldTest {};

TEST_F(ImageEffectTest, EffectsRunInOrderOverWhatTheCameraHoldsWhileEnabled) {
  engine::GameObject* go = engine::GameObject::Create("Camera");
  auto* camera = go->AddComponent<engine::Camera>();
  auto* first = go->AddComponent<Mark>();
  auto* second = go->AddComponent<Mark>();
  second->x = 1;
  auto target = RenderTexture::Create(4, 2, 24);
  camera->SetTargetTexture(target);
  Step();
  EXPECT_EQ(target->GetPixel(0, 0), Color::red());
  EXPECT_EQ(target->GetPixel(1, 0), Color::red());
  ASSERT_EQ(second->seen.size(), 1u);
  EXPECT_EQ(second->seen[0], Color::red()) << "the second effect reads the frame as the first left it";
  ASSERT_EQ(first->seen.size(), 1u);
  EXPECT_EQ(first->seen[0], Color::clear());

  Step();
  EXPECT_EQ(first->seen.back(), Color::red()) << "a headless camera draws nothing: the last frame stays";
  first->SetEnabled(false);
  Step();
  // The first effect ran in two frames before it was disabled; the second ran in all three.
  EXPECT_EQ(first->seen.size(), 2u);
  EXPECT_EQ(second->seen.size(), 3u);
}

TEST_F(ImageEffectTest, BlitScalesToTheDestinationByNearestPixel) {
  auto source = RenderTexture::Create(2, 1);
  source->SetPixel(0, 0, Color::red());
  source->SetPixel(1, 0, Color::blue());
  auto wide = RenderTexture::Create(4, 2);
  engine::Graphics::Blit(*source, *wide);
  // Twice as wide, so columns 0 and 1 read source column 0, and columns 2 and 3 read column 1,
  // with no blending.
  EXPECT_EQ(wide->GetPixel(0, 1), Color::red());
  EXPECT_EQ(wide->GetPixel(1, 0), Color::red());
  EXPECT_EQ(wide->GetPixel(2, 0), Color::blue());
  EXPECT_EQ(wide->GetPixel(3, 1), Color::blue());
  // A blit leaves its destination active, and that is the texture BlitActive reads below.
  EXPECT_EQ(RenderTexture::active(), wide.get());
  auto copy = RenderTexture::Create(1, 1);
  engine::Graphics::BlitActive(*copy);
  EXPECT_EQ(copy->GetPixel(0, 0), Color::red());
  source->Release();
  engine::Graphics::Blit(*source, *wide);
  // This pixel was blue, so the blit from a released source does overwrite the destination.
  EXPECT_EQ(wide->GetPixel(2, 0), Color::clear()) << "a released source gives a clear frame";
}

TEST_F(ImageEffectTest, ACopyOfTheSameSizeSharesPixelsUntilEitherSideWrites) {
  auto a = RenderTexture::Create(3, 2);
  a->SetPixel(1, 1, Color::red());
  auto b = RenderTexture::Create(3, 2);
  engine::Graphics::Blit(*a, *b);
  EXPECT_TRUE(b->SharesPixelsWith(*a));
  // The first write after a shared copy gives the writer its own pixels.
  b->SetPixel(0, 0, Color::blue());
  EXPECT_FALSE(b->SharesPixelsWith(*a));
  EXPECT_EQ(a->GetPixel(0, 0), Color::clear()) << "a write to the copy leaves the source as it was";
  EXPECT_EQ(b->GetPixel(1, 1), Color::red()) << "the copy keeps what it shared";

  auto c = RenderTexture::Create(3, 2);
  c->CopyFrom(*a);
  a->Clear(Color::green());
  EXPECT_EQ(c->GetPixel(1, 1), Color::red()) << "a clear of the source leaves the copy as it was";
  EXPECT_EQ(a->GetPixel(1, 1), Color::green());
  // Clearing to the clear colour is checked apart from clearing to green, as it too must leave the
  // copy alone.
  a->Clear(Color::clear());
  EXPECT_EQ(c->GetPixel(1, 1), Color::red());
  c->Release();
  EXPECT_EQ(b->GetPixel(1, 1), Color::red()) << "a release of one side leaves the other";
  EXPECT_EQ(a->GetPixel(2, 1), Color::clear());
}

}  // namespace
