#include "level_objects/utilities/transform_effect.h"

#include <cmath>

#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"

namespace level_objects_test {
namespace {

using engine::GameObject;
using engine::Rigidbody2D;
using level_objects::TransformEffect;

// A weightless lid with a jump of `steps` physics steps of an upward force of 100.
class TransformEffectTest : public engine::testing::WorldTest {
 protected:
  TransformEffect* Make(int steps, bool isJump = true) {
    GameObject* go = GameObject::Create("Lid");
    go->SetActive(false);
    body = go->AddComponent<Rigidbody2D>();
    body->SetGravityScale(0.f);
    // Content may name another body: the effect takes its own object's.
    GameObject* other = GameObject::Create("Other");
    auto* otherBody = other->AddComponent<Rigidbody2D>();
    effect = go->AddComponent<TransformEffect>();
    effect->myRigidbody2D = otherBody;
    effect->jumForce = {0.f, 100.f};
    effect->jumpTime = static_cast<std::uint8_t>(steps);
    effect->isJumpEffect = isJump;
    go->SetActive(true);
    return effect;
  }
  // The upward speed one push gives.
  float OnePush() const {
    return 100.f * engine::Time::fixedDeltaTime() * engine::Time::fixedDeltaTime() / body->mass();
  }
  bool HasBody() const { return effect->gameObject()->GetComponent<Rigidbody2D>() != nullptr; }

  Rigidbody2D* body = nullptr;
  TransformEffect* effect = nullptr;
};

TEST_F(TransformEffectTest, TakesItsOwnObjectAndBodyAndMakesTheJumpWhenOn) {
  Make(3);
  EXPECT_EQ(effect->currentObject.get(), effect->gameObject());
  EXPECT_EQ(effect->myRigidbody2D.get(), body);
  ASSERT_NE(effect->jumpThenDrop, nullptr);
  EXPECT_EQ(effect->jumpThenDrop->jumpTime, 3);
  EXPECT_EQ(effect->jumpThenDrop->myRigidbody2D.get(), body);

  Make(3, false);
  EXPECT_EQ(effect->jumpThenDrop, nullptr);
}

TEST_F(TransformEffectTest, PushesOnThreeStepsThenRemovesTheBodyThreeSecondsLater) {
  Make(3);
  Step(12);  // 10 physics steps
  EXPECT_EQ(effect->jumpThenDrop->jumpTime, 0);
  EXPECT_NEAR(body->velocity().y, 3.f * OnePush(), 1e-5f);
  // The third push falls in the fourth frame (t = 0.067): the body goes 3 s later, not before.
  Step(180 - 12);
  EXPECT_TRUE(HasBody());
  Step(8);
  EXPECT_FALSE(HasBody());
}

TEST_F(TransformEffectTest, NoStepsPushesNothingAndKeepsTheBody) {
  Make(0);
  Step(300);
  EXPECT_EQ(body->velocity().y, 0.f);
  EXPECT_TRUE(HasBody());
}

}  // namespace
}  // namespace level_objects_test
