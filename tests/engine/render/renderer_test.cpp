/*
 * Checks the values that renderers derive from their fields, sprites and transforms: sorting
 * layers, world bounds, material copies, shader property ids, pixels read back from a render
 * texture, and line and trail points. Most tests add one renderer to a new object, change its
 * inputs and read the result back at once; the trail is the exception, as it gathers and drops
 * points only while frames are stepped. For several kinds of bad input the tests also look in the
 * fixture's log for a message and check that the state stays usable.
 */
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

class RendererTest : public testing::WorldTest {};

TEST_F(RendererTest, SortingLayersAndOrdersReadBack) {
  int bg = SortingLayer::Define("Background", -1, true);
  int overlay = SortingLayer::Define("Overlay");
  // The default layer exists without being defined and has id 0, which is why three layers are
  // counted below.
  EXPECT_EQ(SortingLayer::NameToID("Default"), 0);
  EXPECT_EQ(SortingLayer::IDToName(overlay), "Overlay");
  EXPECT_EQ(SortingLayer::NameToID("Nope"), -1);
  // An id only identifies a layer, while its value gives the drawing order: Background is defined
  // later than Default but sorts before it.
  EXPECT_LT(SortingLayer::GetLayerValueFromID(bg), SortingLayer::GetLayerValueFromID(0));
  EXPECT_GT(SortingLayer::GetLayerValueFromName("Overlay"), 0);
  ASSERT_EQ(SortingLayer::layers().size(), 3u);
  EXPECT_EQ(SortingLayer::layers().front().name, "Background");

  auto* go = GameObject::Create("Apple");
  auto* r = go->AddComponent<SpriteRenderer>();
  r->SetSortingOrder(12);
  r->SetSortingLayerName("Overlay");
  EXPECT_EQ(r->sortingOrder(), 12);
  EXPECT_EQ(r->sortingLayerID(), overlay);
  EXPECT_EQ(r->sortingLayerName(), "Overlay");
  r->SetSortingLayerID(bg);
  EXPECT_EQ(r->sortingLayerName(), "Background");

  // Content names a layer by name; it resolves on first read, an unknown one to Default.
  r->sortingLayerNameField = "Missing";
  // The name written to the field replaces the id set just above, so the result is Default's 0 and
  // not Background.
  EXPECT_EQ(r->sortingLayerID(), 0);
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "Missing"));
}

TEST_F(RendererTest, SpriteBoundsFollowSizePivotPixelsPerUnitFlipAndTransform) {
  // 200 x 100 pixels at 100 per unit make 2 x 1 units, doubled by the scale to 4 x 2. The pivot is
  // the lower left corner, so the bounds run from (10, 5) to (14, 7).
  auto sprite = Sprite::Create("apple", Vector2(256, 256), Rect(0, 0, 200, 100), Vector2(0.f, 0.f), 100.f);
  auto* go = GameObject::Create("Apple");
  go->transform()->SetPosition(Vector3(10, 5, 0));
  go->transform()->SetLocalScale(Vector3(2, 2, 1));
  auto* r = go->AddComponent<SpriteRenderer>();
  r->SetSprite(sprite);
  Bounds b = r->bounds();
  EXPECT_NEAR(b.min().x, 10.f, 1e-4f);
  EXPECT_NEAR(b.max().x, 14.f, 1e-4f);
  EXPECT_NEAR(b.min().y, 5.f, 1e-4f);
  EXPECT_NEAR(b.max().y, 7.f, 1e-4f);
  // The flip mirrors about the pivot at x = 10, not about the sprite's middle, so the span moves
  // from 10..14 to 6..10.
  r->SetFlipX(true);
  b = r->bounds();
  EXPECT_NEAR(b.min().x, 6.f, 1e-4f);
  EXPECT_NEAR(b.max().x, 10.f, 1e-4f);
}

TEST_F(RendererTest, MaterialIsAnInstanceCopySharedMaterialIsShared) {
  auto shared = Material::Create("Sprites/Default");
  shared->SetFloat("_Fade", 0.25f);
  auto* a = GameObject::Create("A")->AddComponent<SpriteRenderer>();
  auto* b = GameObject::Create("B")->AddComponent<SpriteRenderer>();
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);
  EXPECT_EQ(a->sharedMaterial(), shared.get());

  // The first call copies the shared material and puts the copy in this renderer, so from then on
  // sharedMaterial() returns the copy as well. The other renderer keeps the original.
  Material* own = a->material();
  EXPECT_NE(own, shared.get());
  EXPECT_EQ(a->material(), own);  // made once
  EXPECT_EQ(a->sharedMaterial(), own);
  EXPECT_TRUE(own->HasProperty("_Fade"));
  own->SetFloat("_Fade", 1.f);
  own->SetTextureOffset("_MainTex", Vector2(0.5f, 0.f));
  EXPECT_EQ(shared->GetFloat("_Fade"), 0.25f);
  EXPECT_EQ(b->sharedMaterial()->GetFloat("_Fade"), 0.25f);
  EXPECT_EQ(own->mainTextureOffset(), Vector2(0.5f, 0.f));
  // Setting the offset created the property on the copy alone.
  EXPECT_FALSE(shared->HasProperty("_MainTex"));
  // A property that was never set reads as zero.
  EXPECT_EQ(own->GetFloat("_Nothing"), 0.f);
}

TEST_F(RendererTest, ShaderIdsAreOnePerNameAndReachTheSameProperties) {
  const int threshold = Shader::PropertyToID("_Threshold");
  EXPECT_EQ(Shader::PropertyToID("_Threshold"), threshold);
  // Joined at run time, so the match must come from the text and not from the literal's address.
  EXPECT_EQ(Shader::PropertyToID(std::string("_Thres") + "hold"), threshold);
  const int tint = Shader::PropertyToID("_Tint");
  EXPECT_NE(tint, threshold);
  EXPECT_EQ(Shader::PropertyName(tint), "_Tint");

  auto m = Material::Create();
  m->SetFloat(threshold, 0.75f);
  // Ids and names reach one store: a value written by id is read by name here, and the other way
  // round below.
  EXPECT_EQ(m->GetFloat("_Threshold"), 0.75f);
  m->SetFloat("_Threshold", 0.25f);
  EXPECT_EQ(m->GetFloat(threshold), 0.25f);
  m->SetColor(tint, Color::red());
  EXPECT_EQ(m->GetColor("_Tint"), Color::red());
  EXPECT_TRUE(m->HasProperty(tint));
  // An id never given names nothing: reads give the defaults, writes are dropped.
  const int never = 1 << 30;
  m->SetFloat(never, 9.f);
  EXPECT_EQ(m->GetFloat(never), 0.f);
  EXPECT_FALSE(m->HasProperty(never));
  EXPECT_FALSE(m->HasProperty(""));

  // A sprite gives its texture, which becomes a material's main texture.
  auto sprite = Sprite::Create("fx/fruit", Vector2(128, 64), Rect(0, 0, 32, 32));
  std::shared_ptr<Texture> texture = sprite->textureAsset();
  ASSERT_NE(texture, nullptr);
  // Repeated calls give the same texture object, not a new one each time.
  EXPECT_EQ(sprite->textureAsset(), texture);
  EXPECT_EQ(texture->address(), "fx/fruit");
  // The size is that of the whole 128 x 64 sheet, not of the sprite's 32 x 32 rect.
  EXPECT_EQ(texture->width(), 128);
  EXPECT_EQ(texture->height(), 64);
  m->SetTexture(Shader::PropertyToID("_MainTex"), texture);
  EXPECT_EQ(m->mainTexture(), texture.get());
  EXPECT_EQ(m->textures["_MainTex"].address(), "fx/fruit");
}

TEST_F(RendererTest, SpriteMaskBoundsComeFromItsSpriteAndTransform) {
  // A 2 x 2 unit mask centred at (10, 0), scaled to 4 x 4.
  auto sprite = Sprite::Create("masks/round", Vector2(200, 200), Rect(0, 0, 200, 200));
  auto* go = GameObject::Create("Mask");
  go->transform()->SetPosition(Vector3(10, 0, 0));
  auto* mask = go->AddComponent<SpriteMask>();
  // Without a sprite the bounds have no size.
  EXPECT_EQ(mask->bounds().size(), Vector3::zero());
  mask->SetSprite(sprite);
  go->transform()->SetLocalScale(Vector3(2, 2, 1));
  Bounds b = mask->bounds();
  EXPECT_NEAR(b.min().x, 8.f, 1e-4f);
  EXPECT_NEAR(b.max().x, 12.f, 1e-4f);
  EXPECT_TRUE(mask->enabled());

  // A unit renderer beside it: touching counts as inside, any gap does not.
  auto other = Sprite::Create("box", Vector2(100, 100), Rect(0, 0, 100, 100));
  auto* r = GameObject::Create("Box")->AddComponent<SpriteRenderer>();
  r->SetSprite(other);
  struct Case {
    float x;
    bool intersects;
  } cases[] = {{12.5f, true}, {13.5f, false}, {7.5f, true}, {7.4f, false}, {10.f, true}};
  // The mask spans x from 8 to 12 and the box reaches 0.5 to each side, so centres from 7.5 to
  // 12.5 touch it; at 7.4 a gap of 0.1 is left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    r->transform()->SetPosition(Vector3(c.x, 0, 0));
    EXPECT_EQ(mask->bounds().Intersects(r->bounds()), c.intersects);
  }
  mask->SetEnabled(false);
  EXPECT_FALSE(mask->isVisible());
}

TEST_F(RendererTest, ReadPixelsCopiesFromTheActiveRenderTexture) {
  auto rt = RenderTexture::Create(4, 4);
  rt->Clear(Color::red());
  rt->SetPixel(1, 2, Color::blue());
  auto tex = Texture2D::Create(2, 2);

  // Nothing is active yet, so the read logs an error and leaves the pixels clear.
  tex->ReadPixels(Rect(0, 0, 2, 2), 0, 0);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "no active render texture"));
  EXPECT_EQ(tex->GetPixel(0, 0), Color::clear());

  RenderTexture::SetActive(rt.get());
  // The rect starts at (1, 1) in the source: texture pixel (0, 1) comes from (1, 2), the blue one,
  // and (1, 0) from (2, 1).
  tex->ReadPixels(Rect(1, 1, 2, 2), 0, 0);
  tex->Apply();
  EXPECT_EQ(tex->GetPixel(0, 1), Color::blue());
  EXPECT_EQ(tex->GetPixel(1, 0), Color::red());
  // Counts calls to Apply alone; neither ReadPixels call adds to it.
  EXPECT_EQ(tex->applyCount(), 1);
  EXPECT_EQ(tex->GetPixels32().size(), 4u);
  EXPECT_EQ(tex->GetPixel(-5, 9), tex->GetPixel(0, 1));  // reads clamp to the edge

  // The active texture is not kept alive by being active; destroying it resets the active pointer
  // to null.
  rt.reset();
  EXPECT_EQ(RenderTexture::active(), nullptr);  // never dangles
}

TEST_F(RendererTest, LinePositionsAndOutOfRangeWrites) {
  auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
  line->SetPositionCount(2);
  line->SetPosition(0, Vector3(0, 0, 0));
  line->SetPosition(1, Vector3(4, 2, 0));
  line->SetStartWidth(0.5f);
  line->SetEndWidth(0.5f);
  // With two positions the last valid index is 1. The write is refused with a log entry and does
  // not lengthen the line.
  line->SetPosition(2, Vector3(9, 9, 9));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "index 2 is out of bounds"));
  EXPECT_EQ(line->positionCount(), 2);
  EXPECT_EQ(line->GetPosition(1), Vector3(4, 2, 0));
  Bounds b = line->bounds();
  // Half the width is added around the points: 4 + 0.25 on the right, 0 - 0.25 at the bottom.
  EXPECT_NEAR(b.max().x, 4.25f, 1e-5f);
  EXPECT_NEAR(b.min().y, -0.25f, 1e-5f);
  line->SetPositionCount(0);
  EXPECT_TRUE(line->GetPositions().empty());
}

TEST_F(RendererTest, TrailFollowsItsObjectAndForgetsOldPoints) {
  auto* go = GameObject::Create("Comet");
  auto* trail = go->AddComponent<TrailRenderer>();
  // How long a point lives, in seconds; the ten steps below must fit within it for all ten points
  // to remain.
  trail->SetTime(0.5f);
  for (int i = 0; i < 10; ++i) {
    go->transform()->SetPosition(Vector3(static_cast<float>(i), 0, 0));
    Step();
  }
  // One point per step, counting the first, where the object had not yet left the origin.
  EXPECT_EQ(trail->positionCount(), 10);
  Step(40);  // no movement: no new points, old ones age out
  EXPECT_EQ(trail->positionCount(), 0);
  // With emitting off even a long jump adds no point.
  trail->SetEmitting(false);
  go->transform()->SetPosition(Vector3(50, 0, 0));
  Step();
  EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace
}  // namespace engine
