#include "screens/tweens/looping_tweens.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/testing/world_test.h"

namespace screens_test {
namespace {

class LoopingTweensTest : public engine::testing::WorldTest {
 protected:
  template <typename T>
  T* Element() {
    engine::GameObject* go = engine::GameObject::Create("Element");
    return go->AddComponent<T>();
  }
  // Runs whole seconds of frames.
  void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60.f + 0.5f)); }
  static float Z(engine::Behaviour* b) {
    float z = b->transform()->localEulerAngles().z;
    return z > 180.f ? z - 360.f : z;
  }
};

TEST_F(LoopingTweensTest, AShakeSwingsItsBurstsPausesAndStopsUpright) {
  auto* shake = Element<screens::TweenShake>();
  shake->angle = 10.f;
  shake->duration = 0.5f;
  shake->delay = 1.f;
  shake->ease = engine::Ease::Linear;
  shake->loop = 2;
  Step();
  shake->DoShake();
  shake->DoShake();  // one shake, from -angle again
  EXPECT_NEAR(Z(shake), -10.f, 0.01f);
  // One swing to +angle and back makes one loop; two yoyo loops, then upright over 0.25 s.
  StepSeconds(0.5f);
  EXPECT_NEAR(Z(shake), 10.f, 0.5f);
  StepSeconds(1.5f + 0.25f);
  EXPECT_NEAR(Z(shake), 0.f, 0.5f);
  // The pause holds it upright, then the next burst swings again.
  StepSeconds(0.5f);
  EXPECT_NEAR(Z(shake), 0.f, 0.01f);
  StepSeconds(0.9f);  // 0.4 s into the next first swing, from -angle to +angle
  EXPECT_NEAR(Z(shake), 6.f, 0.5f);
  shake->StopShake();
  Step(10);
  EXPECT_EQ(Z(shake), 0.f);
}

TEST_F(LoopingTweensTest, TheSpinTurnsBeyond360AndThePulseGrowsAndShrinksAgain) {
  auto* spin = Element<screens::TweenRotation>();
  spin->duration = 1.f;
  auto* pulse = Element<screens::TweenScaleAuto>();
  pulse->autoStart = false;
  pulse->startValue = 1.f;
  pulse->endValue = 2.f;
  pulse->durationStart = 1.f;
  pulse->durationEnd = 1.f;
  pulse->delay = 0.5f;
  Step();
  spin->DoRotation();
  pulse->DoRotation();
  StepSeconds(0.25f);
  EXPECT_NEAR(Z(spin), 90.f, 3.f);
  EXPECT_NEAR(pulse->transform()->localScale().x, 1.f, 0.01f);  // still in its delay
  StepSeconds(1.25f);
  EXPECT_NEAR(pulse->transform()->localScale().x, 2.f, 0.05f);
  StepSeconds(1.f);
  EXPECT_NEAR(pulse->transform()->localScale().x, 1.f, 0.05f);
  // The next pulse waits its delay again, then grows.
  StepSeconds(1.f);
  EXPECT_NEAR(pulse->transform()->localScale().x, 1.5f, 0.1f);
  // Three and a half turns on, the spin still goes on.
  EXPECT_NEAR(std::abs(Z(spin)), 180.f, 5.f);
  pulse->StopScaling();
  EXPECT_EQ(pulse->transform()->localScale().x, 1.f);
}

TEST_F(LoopingTweensTest, DisablingStopsEveryTweenAndEnablingDoesNotRestartThem) {
  auto* shake = Element<screens::TweenShake>();
  shake->autoStart = true;
  auto* spin = Element<screens::TweenRotation>();
  spin->autoStart = true;
  auto* pulse = Element<screens::TweenScaleAuto>();
  pulse->delay = 0.f;
  Step(5);
  for (engine::Behaviour* b : {static_cast<engine::Behaviour*>(shake), static_cast<engine::Behaviour*>(spin),
                               static_cast<engine::Behaviour*>(pulse)}) {
    b->gameObject()->SetActive(false);
    b->gameObject()->SetActive(true);
  }
  const float shakeZ = Z(shake), spinZ = Z(spin), scale = pulse->transform()->localScale().x;
  Step(30);
  EXPECT_EQ(Z(shake), shakeZ);
  EXPECT_EQ(Z(spin), spinZ);
  EXPECT_EQ(pulse->transform()->localScale().x, scale);
}

}  // namespace
}  // namespace screens_test
