/*
 * Checks a scratch card by rubbing a known brush into a 100x100 mask and comparing the erased
 * share with pixel counts worked out by hand. Each test starts from the fixture's freshly
 * initialized card, stamps it directly with ScratchAt or through scripted fingers, then reads the
 * mask, the card's share or the meter's progress. Mask values run from 255 (whole) to 0 (rubbed
 * out). The meter gets its figure from the card, either when UpdateProgress is called or when
 * frames are stepped, so a test has to do one of these before it reads GetProgress.
 */
#include "engine/render/scratch_card.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/testing/fingers.h"
#include "engine/testing/world_test.h"

namespace {

using engine::Color;
using engine::ScratchCard;
using engine::ScratchCardProgress;
using engine::ScratchMode;
using engine::Texture2D;
using engine::Vector2;
using engine::Vector3;

// Every pixel gets the same alpha, so a stamp's share is simply its area times that alpha.
std::shared_ptr<Texture2D> Solid(int w, int h, float alpha = 1.f) {
  auto t = Texture2D::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel(x, y, Color(1, 1, 1, alpha));
  return t;
}

// A 100x100 pixel sprite (one world unit, centred on the origin) under a card with a solid 10x10
// brush, and its progress meter.
class ScratchCardTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::GameObject* go = engine::GameObject::Create("Picture");
    auto* renderer = go->AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(engine::Sprite::Create("picture", {100, 100}, engine::Rect(0, 0, 100, 100)));
    card = go->AddComponent<ScratchCard>();
    card->surface = go->transform();
    card->brushMaterial = engine::AssetRef<engine::Material>("", engine::Material::Create());
    card->brushMaterial->SetMainTexture(Solid(10, 10));
    meter = go->AddComponent<ScratchCardProgress>();
    meter->card = card;
    card->Initialize();
  }

  // Inverse of the sprite's layout: pixel 50 is world 0 and pixel 80.5 is world 0.305, which the
  // camera then projects to the screen.
  Vector2 ScreenOfPixel(float px, float py) const {
    const Vector3 s = mainCamera->WorldToScreenPoint({(px - 50.f) / 100.f, (py - 50.f) / 100.f, 0.f});
    return {s.x, s.y};
  }

  // Both components belong to the "Picture" object; the fixture only borrows them.
  ScratchCard* card = nullptr;
  ScratchCardProgress* meter = nullptr;
};

TEST_F(ScratchCardTest, StampsOnlyTheBrushAndCountsTheErasedShare) {
  struct Case {
    const char* what;
    Vector2 at;
    float brushSize;
    float alpha;
    float share;
  };
  // Shares are erased pixels over 10000: the plain brush covers 10x10 = 100, or 0.01; at size 2 it
  // covers 20x20 = 400, or 0.04; centred on the corner only 5x5 = 25 remain, or 0.0025. Size 11
  // spans 110 pixels and so overlaps the whole sprite.
  const Case cases[] = {
      {"inside", {50, 50}, 1.f, 1.f, 0.01f},
      {"scaled brush", {50, 50}, 2.f, 1.f, 0.04f},
      {"clipped at the corner", {0, 0}, 1.f, 1.f, 0.0025f},
      {"outside", {-20, 50}, 1.f, 1.f, 0.f},
      {"half alpha", {50, 50}, 1.f, 128.f / 255.f, 0.01f * 128.f / 255.f},
      {"whole sprite", {50, 50}, 11.f, 1.f, 1.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one card, so the previous stamp has to go first.
    card->Clear(true);
    card->brushMaterial->SetMainTexture(Solid(10, 10, c.alpha));
    card->brushSize = c.brushSize;
    EXPECT_EQ(card->ErasedShare(), 0.f);
    card->ScratchAt(c.at);
    EXPECT_FLOAT_EQ(card->ErasedShare(), c.share);
    // No frame is stepped in this loop, so the meter is brought up to date by hand.
    meter->UpdateProgress();
    EXPECT_FLOAT_EQ(meter->GetProgress(), c.share);
  }
  // Only the brush's own rectangle changed.
  card->Clear(true);
  // The last case left the size at 11.
  card->brushSize = 1.f;
  card->brushMaterial->SetMainTexture(Solid(10, 10));
  card->ScratchAt({50, 50});
  // A 10 pixel brush centred on 50 covers 45 to 54 inclusive; 44 and 55 are the first pixels
  // beyond it.
  EXPECT_EQ(card->MaskAt(45, 45), 0);
  EXPECT_EQ(card->MaskAt(54, 54), 0);
  EXPECT_EQ(card->MaskAt(44, 50), 255);
  EXPECT_EQ(card->MaskAt(55, 50), 255);
}

TEST_F(ScratchCardTest, ClearFillRestoreAndOffset) {
  // Fill rubs everything out and Clear makes it whole; in both, the argument matches what
  // IsScratched answers afterwards.
  card->Fill(false);
  EXPECT_FALSE(card->IsScratched());
  EXPECT_EQ(card->ErasedShare(), 1.f);
  card->mode = ScratchMode::Restore;
  card->ScratchAt({50, 50});
  // Restoring gives back the brush's 100 pixels, leaving 9900 of 10000 erased.
  EXPECT_FLOAT_EQ(card->ErasedShare(), 0.99f);
  card->ScratchAt({50, 50});  // already whole there
  EXPECT_FLOAT_EQ(card->ErasedShare(), 0.99f);

  card->Clear(true);
  EXPECT_TRUE(card->IsScratched());
  EXPECT_EQ(card->ErasedShare(), 0.f);
  card->mode = ScratchMode::Erase;
  // The offset is in sprite pixels: a stamp at 50 lands on 80, and the point asked for stays
  // whole.
  card->brushOffset = {30, 0};
  card->ScratchAt({50, 50});
  EXPECT_EQ(card->MaskAt(80, 50), 0);
  EXPECT_EQ(card->MaskAt(50, 50), 255);
  card->ResetRenderTexture();
  EXPECT_EQ(card->ErasedShare(), 0.f);
  EXPECT_EQ(card->MaskAt(80, 50), 255);
}

TEST_F(ScratchCardTest, CountsOnlyOpaquePixelsOfTheSourceWhenSampling) {
  auto source = Texture2D::Create(100, 100);
  // Only columns 50 to 99 are made opaque, so the total to rub is 50 x 100 = 5000 pixels.
  for (int y = 0; y < 100; ++y)
    for (int x = 50; x < 100; ++x) source->SetPixel(x, y, Color(1, 1, 1, 1));
  meter->progressMaterial = engine::AssetRef<engine::Material>("", engine::Material::Create());
  meter->progressMaterial->SetTexture(ScratchCardProgress::kSourceTexture, source);
  meter->sampleSourceTexture = true;
  Step();                     // the meter samples the source it was given
  card->ScratchAt({20, 50});  // transparent half
  Step();
  EXPECT_EQ(meter->GetProgress(), 0.f);
  card->ScratchAt({70, 50});
  Step();
  EXPECT_FLOAT_EQ(meter->GetProgress(), 100.f / 5000.f);
  // Exactly 1 is expected although half the erased pixels are transparent: they count in neither
  // the erased sum nor the total.
  card->Fill(true);
  Step();
  EXPECT_EQ(meter->GetProgress(), 1.f);
  // Sampling off: every pixel counts again.
  meter->sampleSourceTexture = false;
  card->Clear(true);
  card->ScratchAt({20, 50});
  Step();
  EXPECT_FLOAT_EQ(meter->GetProgress(), 0.01f);
  // The mask is still scratched here; the zero is the meter's own value, read before another frame
  // can measure again.
  meter->ResetProgress();
  EXPECT_EQ(meter->GetProgress(), 0.f);
}

TEST_F(ScratchCardTest, RubsUnderHeldFingersEveryFrame) {
  auto fingers = engine::testing::Fingers::Install();
  // A known stroke: down at pixel (20.5, 50.5), across to (80.5, 50.5) in the next frame; the
  // brush fills the segment, so x 15..84 and y 45..54 are rubbed out.
  fingers->Down(0, ScreenOfPixel(20.5f, 50.5f), 1).Move(0, ScreenOfPixel(80.5f, 50.5f), 2).Up(0, 3);
  // A finger over the interface never rubs.
  fingers->Down(1, ScreenOfPixel(50.5f, 90.5f), 1, true).Up(1, 3);
  Step(4);
  EXPECT_FLOAT_EQ(card->ErasedShare(), 700.f / 10000.f);
  EXPECT_FLOAT_EQ(meter->GetProgress(), 0.07f);
  EXPECT_EQ(card->MaskAt(50, 90), 255);

  // Off, the card ignores fingers.
  card->Clear(true);
  card->inputEnabled = false;
  // Step(4) has used up frames 1 to 4, so this press falls inside the next four.
  fingers->Down(0, ScreenOfPixel(50.5f, 50.5f), 5).Up(0, 7);
  Step(4);
  EXPECT_EQ(card->ErasedShare(), 0.f);
}

TEST_F(ScratchCardTest, InitializeRaisesTheMaskTexture) {
  std::shared_ptr<engine::RenderTexture> raised;
  card->OnRenderTextureInitialized.Add([&](std::shared_ptr<engine::RenderTexture> t) { raised = t; });
  // Leaves a mark, so that the zero share at the end shows that initializing again starts with a
  // whole mask.
  card->ScratchAt({50, 50});
  card->Initialize();
  ASSERT_NE(raised, nullptr);
  EXPECT_EQ(raised.get(), card->renderTexture());
  EXPECT_EQ(raised->width(), 100);
  EXPECT_EQ(raised->height(), 100);
  EXPECT_EQ(card->ErasedShare(), 0.f);
}

}  // namespace
