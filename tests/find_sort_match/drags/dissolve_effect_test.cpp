/*
 * Wakes one dissolve effect and checks that its own renderer takes the target's sprite, texture
 * and position, then feeds thresholds to the same material. Each row starts from the value the row
 * before left, so the order of the rows matters.
 */
#include "find_sort_match/drags/dissolve_effect.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/sprite.h"
#include "tests/scripting/step_fixture.h"

namespace find_sort_match_test {
namespace {

using engine::Vector3;
using find_sort_match::DissolveEffect;

class DissolveEffectTest : public scripting_test::StepTest {};

TEST_F(DissolveEffectTest, CopiesTheSpriteOverItsTargetAndTakesOnlyThresholdsInTheUnitRange) {
  auto* target = Add<engine::SpriteRenderer>("Target");
  target->transform()->SetPosition({2.f, -1.f, 0.5f});
  target->SetSprite(engine::Sprite::Create("leaf", {16.f, 16.f}, engine::Rect(0.f, 0.f, 16.f, 16.f)));
  engine::GameObject* fx = Node("Fx");
  auto* own = fx->AddComponent<engine::SpriteRenderer>();
  auto* effect = fx->AddComponent<DissolveEffect>();
  // Set before Wake(), because the copy is checked right after it with no frame in between.
  effect->targetRenderer = target;
  Wake();
  EXPECT_EQ(own->sprite(), target->sprite());
  EXPECT_EQ(own->material()->mainTexture(), target->sprite()->textureAsset().get());
  EXPECT_EQ(fx->transform()->position(), Vector3(2.f, -1.f, 0.5f));
  EXPECT_EQ(effect->threshold, engine::Shader::PropertyToID("_Threshold"));

  struct Case {
    float value;
    bool taken;
  };
  // Both ends are accepted. NaN fails every ordered comparison, so a check for below 0 or above 1
  // alone would let it through.
  const std::vector<Case> cases = {{0.f, true},     {0.4f, true},   {1.f, true},
                                   {-0.01f, false}, {1.01f, false}, {std::nanf(""), false}};
  float expected = 0.f;
  int errors = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    effect->SetThreshold(c.value);
    // A refused value keeps the last accepted one: the three refused rows all read back 1.
    if (c.taken) expected = c.value;
    if (!c.taken) ++errors;
    EXPECT_EQ(own->material()->GetFloat("_Threshold"), expected);
    EXPECT_EQ(log->Count(engine::LogLevel::Error), errors);
  }
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "threshold you null!!!"));
}

}  // namespace
}  // namespace find_sort_match_test
