#include "engine/render/scratch_card.h"

#include <benchmark/benchmark.h>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"

namespace {

// One frame of rubbing: a 64x64 brush dragged a frame's worth (40 pixels) over a 512x512 card,
// the erased share read after it.
void BM_ScratchCardRubFrame(benchmark::State& state) {
  engine::Runtime::ResetAll();
  engine::GameObject* go = engine::GameObject::Create("Card");
  auto* renderer = go->AddComponent<engine::SpriteRenderer>();
  renderer->SetSprite(engine::Sprite::Create("card", {512, 512}, engine::Rect(0, 0, 512, 512)));
  auto* card = go->AddComponent<engine::ScratchCard>();
  card->surface = go->transform();
  auto brush = engine::Texture2D::Create(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) brush->SetPixel(x, y, engine::Color(1, 1, 1, 0.5f));
  card->brushMaterial = engine::AssetRef<engine::Material>("", engine::Material::Create());
  card->brushMaterial->SetMainTexture(brush);
  card->Initialize();
  float x = 40.f;
  for (auto _ : state) {
    const float next = x + 40.f > 470.f ? 40.f : x + 40.f;
    card->ScratchLine({x, 256.f}, {next, 256.f});
    x = next;
    benchmark::DoNotOptimize(card->ErasedShare());
    // Keep the mask from saturating, so every frame does the same work.
    if (card->ErasedShare() > 0.5f) card->Clear(true);
  }
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_ScratchCardRubFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
