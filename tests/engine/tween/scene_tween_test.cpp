/*
 * Sets up SceneTween components the way content does, by filling in fields on a new object, and
 * then steps the world to see what the tween made from those fields does. Methods are called both
 * directly and by name through the type registry, since content refers to them as strings. Content
 * mistakes must end in a logged error that names the object, so those tests read the log as well
 * as the component's tween handle.
 */
#include "engine/tween/scene_tween.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/type_registry.h"
#include "engine/math/mathf.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "engine/tween/tweens.h"

namespace {

using engine::GameObject;
using engine::SceneTween;
using engine::TypeRegistry;
using engine::Vector3;

class SceneTweenTest : public engine::testing::WorldTest {
 protected:
  // Nothing is stepped here, so a test can still change autoPlay, loops and other fields on the
  // returned component before its first Step.
  SceneTween* Make(const char* name, const char* type, Vector3 end, float duration) {
    GameObject* go = GameObject::Create(name);
    auto* t = go->AddComponent<SceneTween>();
    t->type = type;
    t->endValue = end;
    t->duration = duration;
    t->ease = 1;  // Linear
    return t;
  }
  // Calls a method the way content-bound events do, by name.
  static void Invoke(SceneTween* t, const char* method) {
    const engine::TypeInfo* owner = nullptr;
    const engine::MethodInfo* m = TypeRegistry::Find("SceneTween")->FindMethod(method, &owner);
    // The assert returns from this helper only; the calling test goes on after the failure.
    ASSERT_NE(m, nullptr) << method;
    m->invoke(owner->Cast(t), {});
  }
};

TEST_F(SceneTweenTest, IsRegisteredWithItsFieldsAndMethods) {
  const engine::TypeInfo* info = TypeRegistry::Find("SceneTween");
  ASSERT_NE(info, nullptr);
  for (const char* field : {"type", "endValue", "endFloat", "endColor", "duration", "ease", "delay", "loops",
                            "loopType", "relative", "autoPlay", "autoKill", "id"})
    EXPECT_NE(info->FindField(field), nullptr) << field;
  for (const char* method : {"Play", "Pause", "Rewind", "Restart", "Complete", "Kill"})
    EXPECT_NE(info->FindMethod(method), nullptr) << method;
}

TEST_F(SceneTweenTest, AutoPlayStartsItselfAndOtherwiseWaitsForPlay) {
  SceneTween* mover = Make("mover", "move", {2.f, 0.f, 0.f}, 0.5f);
  SceneTween* waiter = Make("waiter", "scale", {3.f, 3.f, 3.f}, 0.5f);
  waiter->autoPlay = false;
  waiter->delay = 0.25f;
  Step(30);
  EXPECT_EQ(mover->transform()->position(), Vector3(2.f, 0.f, 0.f));
  EXPECT_EQ(waiter->transform()->localScale(), Vector3::one());
  Invoke(waiter, "Play");
  // The 0.25 s delay and the 0.5 s run make 0.75 s, which is 45 frames from Play.
  Step(45);
  EXPECT_EQ(waiter->transform()->localScale(), Vector3(3.f, 3.f, 3.f));
  EXPECT_FALSE(waiter->tween().IsActive());  // auto-kill on by default
}

TEST_F(SceneTweenTest, AKeptShakeIsPlayedRewoundAndPlayedAgain) {
  SceneTween* shake = Make("plug", "localRotate", {0.f, 0.f, 15.f}, 0.1f);
  shake->relative = true;
  shake->loops = -1;
  shake->loopType = 1;  // yoyo
  shake->autoPlay = false;
  shake->autoKill = false;
  shake->id = "shake";
  Step(5);
  EXPECT_EQ(shake->transform()->localEulerAngles().z, 0.f);
  shake->Play();
  // Three of the six frames of a 0.1 s linear swing to 15 degrees: about 7.5.
  Step(3);
  float angle = shake->transform()->localEulerAngles().z;
  EXPECT_GT(angle, 5.f);
  Invoke(shake, "Rewind");
  EXPECT_EQ(shake->transform()->localEulerAngles().z, 0.f);
  Step(3);
  EXPECT_EQ(shake->transform()->localEulerAngles().z, 0.f);  // rewound means paused
  // The end is relative, so a start taken from the old angle instead of 0 would bring this second
  // swing to about 15 degrees rather than 7.5.
  shake->Play();
  Step(3);
  EXPECT_NEAR(shake->transform()->localEulerAngles().z, angle,
              1e-3f);  // from the same start, not from where it was
  EXPECT_EQ(engine::Tweens::KillById("shake"), 1);
  shake->Restart();  // makes a fresh one
  EXPECT_TRUE(shake->tween().IsActive());
  // The fresh tween loops for ever, so the count can reach 0 only if the death of the object ends
  // it.
  engine::Object::Destroy(shake->gameObject());
  Step();
  EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
}

TEST_F(SceneTweenTest, FadeAndColourDriveTheRendererOnTheObject) {
  SceneTween* fade = Make("ghost", "fade", {}, 0.5f);
  fade->endFloat = 0.3f;
  // The renderer is added after the SceneTween and must still be found, so it cannot be looked up
  // at the moment the component is added.
  auto* sprite = fade->gameObject()->AddComponent<engine::SpriteRenderer>();
  SceneTween* tint = Make("tinted", "color", {}, 0.5f);
  tint->endColor = engine::Color(0.f, 1.f, 0.f, 1.f);
  auto* tinted = tint->gameObject()->AddComponent<engine::SpriteRenderer>();
  SceneTween* bare = Make("bare", "fade", {}, 0.5f);
  Step(31);
  EXPECT_EQ(sprite->color().a, 0.3f);
  EXPECT_EQ(sprite->color().r, 1.f);
  EXPECT_EQ(tinted->color().r, 0.f);
  EXPECT_EQ(tinted->color().g, 1.f);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "SceneTween on 'bare': type \"fade\" needs"));
  EXPECT_FALSE(bare->tween().IsActive());
}

TEST_F(SceneTweenTest, BadContentIsReportedWithTheObjectsName) {
  Make("wobbly", "wobble", {}, 1.f);
  SceneTween* anchored = Make("plain", "anchorPos", {1.f, 1.f, 0.f}, 1.f);
  SceneTween* looped = Make("looped", "move", {1.f, 0.f, 0.f}, 0.5f);
  looped->loopType = 7;
  Step(40);
  EXPECT_TRUE(
      log->Contains(engine::LogLevel::Error, "SceneTween on 'wobbly': unknown tween type \"wobble\""));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error,
                            "SceneTween on 'plain': type \"anchorPos\" needs a RectTransform"));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "SceneTween on 'looped': loopType 7"));
  // The 40 frames are shorter than this tween's 1 s, so one that had been made would still be
  // active here.
  EXPECT_FALSE(anchored->tween().IsActive());
  // A bad loopType is reported but does not cost the tween: the move still runs to its end.
  EXPECT_EQ(looped->transform()->position(), Vector3(1.f, 0.f, 0.f));
}

}  // namespace
