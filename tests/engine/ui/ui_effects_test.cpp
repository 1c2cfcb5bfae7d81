/*
 * Checks two canvas effects in a simulated world: a mask rectangle that takes over the place and
 * size of a target elsewhere in the canvas, and an effect that starts the particles on its child.
 * The fixture puts a bare canvas on a 1080 x 1920 screen before each test. The tests hang
 * rectangles under it, then call the effect directly or let Step() advance the world.
 */
#include "engine/ui/ui_effects.h"

#include <gtest/gtest.h>

#include "engine/animation/particle_system.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/testing/world_test.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

class UiEffectsTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Screen::SetResolution(1080, 1920);
    canvas = GameObject::CreateUI("Canvas");
    canvas->AddComponent<Canvas>();
  }
  // The parent is set before size and position because both are given in the parent's units. The
  // static_cast relies on CreateUI giving the object a RectTransform.
  RectTransform* Rect(const char* name, GameObject* parent, Vector2 anchored, Vector2 size) {
    GameObject* go = GameObject::CreateUI(name);
    go->transform()->SetParent(parent->transform(), false);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchored);
    return rt;
  }
  GameObject* canvas = nullptr;
};

TEST_F(UiEffectsTest, AnUnmaskFittedToATargetCoversItsRectangleAndFollowsItWhenAsked) {
  // The target sits inside a scaled panel; the mask lies in another branch of the canvas.
  RectTransform* panel = Rect("Panel", canvas, {100, 200}, {600, 600});
  panel->SetLocalScale({2, 2, 1});
  RectTransform* target = Rect("Target", panel->gameObject(), {50, -25}, {100, 40});
  RectTransform* holder = Rect("Holder", canvas, {0, 0}, {1080, 1920});
  // Neither the holder nor the canvas is scaled here, so the panel's factor of 2 has to appear in
  // the fitted size: 100 x 40 becomes 200 x 80.
  auto* unmask =
      Rect("Unmask", holder->gameObject(), {0, 0}, {10, 10})->gameObject()->AddComponent<UnmaskEffect>();

  Step();  // started without a target: nothing to fit
  EXPECT_EQ(unmask->anchoredPosition(), Vector2(0, 0));
  unmask->FitTo(target);
  EXPECT_EQ(unmask->fitTargetValue(), target);
  EXPECT_EQ(unmask->anchoredPosition(), Vector2(200, 150));  // 100 + 2 x 50, 200 + 2 x -25
  EXPECT_EQ(unmask->rectTransform()->sizeDelta(), Vector2(200, 80));

  target->SetAnchoredPosition({0, 0});
  Step();
  EXPECT_EQ(unmask->anchoredPosition(), Vector2(200, 150));  // not following by default
  unmask->fitOnLateUpdate = true;
  Step();
  EXPECT_EQ(unmask->anchoredPosition(), Vector2(100, 200));
}

TEST_F(UiEffectsTest, AUiParticleEffectPlaysTheParticleSystemsBelowIt) {
  GameObject* fx = Rect("Fx", canvas, {0, 0}, {100, 100})->gameObject();
  auto* effect = fx->AddComponent<UiParticleEffect>();
  GameObject* burst = Rect("Burst", fx, {0, 0}, {10, 10})->gameObject();
  auto* particles = burst->AddComponent<ParticleSystem>();
  // Stopped first, so particles found playing below were started by the effect.
  particles->Stop();
  effect->Play();
  EXPECT_TRUE(effect->isPlaying());
  EXPECT_TRUE(particles->isPlaying());
  EXPECT_EQ(effect->playCount(), 1);
  effect->Stop();
  EXPECT_FALSE(effect->isPlaying());
}

}  // namespace
}  // namespace engine
