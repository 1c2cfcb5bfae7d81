/*
 * Plays legacy clips, an animator's state machine and particle systems by stepping the test world,
 * then asks each component for its state. A step is one frame of 1/60 s, so durations turn into
 * frame counts, with checks placed a little before or after the moment something ends. Unknown
 * clip and state names are checked through the captured log.
 */
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/animation/legacy_animation.h"
#include "engine/animation/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

class AnimationTest : public testing::WorldTest {};

TEST_F(AnimationTest, LegacyClipPlaysOnceForItsLengthOrLoops) {
  auto* go = GameObject::Create("Door");
  auto* anim = go->AddComponent<Animation>();
  anim->AddClip(AnimationClip::Create("open", 0.5f));
  anim->AddClip(AnimationClip::Create("shake", 0.25f));
  ASSERT_TRUE(anim->Play("open"));
  EXPECT_TRUE(anim->IsPlaying("open"));
  // 29 frames are 0.483 s, just short of the 0.5 s clip; two more make 0.517 s, just past it.
  // Staying a frame clear on each side keeps rounding from deciding the result.
  Step(29);
  EXPECT_TRUE(anim->isPlaying());
  Step(2);
  EXPECT_FALSE(anim->IsPlaying("open"));

  // The loop is set on this component's state for the clip. 120 frames are 2 s, eight times the
  // clip's 0.25 s.
  anim->GetState("shake")->wrapMode = WrapMode::Loop;
  anim->Play("shake");
  Step(120);
  EXPECT_TRUE(anim->IsPlaying("shake"));
  anim->Play("open");  // playing one clip stops the others
  EXPECT_FALSE(anim->IsPlaying("shake"));
  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());

  EXPECT_FALSE(anim->Play("missing"));
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "missing"));
}

TEST_F(AnimationTest, AnimatorPlaysStatesTracksParametersAndTakesTransitions) {
  auto controller = RuntimeAnimatorController::Create("Chef");
  controller->clips.push_back(
      AssetRef<AnimationClip>("", AnimationClip::Create("Idle", 1.f, WrapMode::Loop)));
  controller->clips.push_back(AssetRef<AnimationClip>("", AnimationClip::Create("Chop", 0.5f)));
  controller->states = {{"Idle", "Idle", 1.f, ""}, {"Chop", "Chop", 1.f, "work"}};
  controller->parameters = {{"chop", AnimatorControllerParameterType::Trigger}};
  // Idle leaves as soon as the trigger is set, without waiting for its clip. Chop has no condition
  // and leaves at exit time 1, after one full pass of 0.5 s.
  controller->transitions = {{"Idle", "Chop", {{"chop", "If", 0.f}}, false, 1.f},
                             {"Chop", "Idle", {}, true, 1.f}};
  auto* go = GameObject::Create("Chef");
  auto* animator = go->AddComponent<Animator>();
  animator->SetRuntimeAnimatorController(controller);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

  animator->SetTrigger("chop");
  // Setting the trigger only stores it; the transition is taken, and the trigger used up, in the
  // next step.
  EXPECT_TRUE(animator->IsTriggerSet("chop"));
  Step();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Chop"));
  EXPECT_FALSE(animator->IsTriggerSet("chop"));  // consumed
  // 15 frames are 0.25 s, half of the clip. One frame is about 0.033 of its length, so the 0.01
  // tolerance would catch a count that is off by one.
  Step(15);
  AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_FLOAT_EQ(info.length, 0.5f);
  EXPECT_NEAR(info.normalizedTime, 0.5f, 0.01f);
  Step(16);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));  // exit time back to idle

  // None of these three is declared in the controller's parameters, yet each value can be set and
  // read back.
  animator->SetBool("b", true);
  animator->SetFloat("f", 2.5f);
  animator->SetInteger("i", 7);
  EXPECT_TRUE(animator->GetBool("b"));
  EXPECT_EQ(animator->GetFloat("f"), 2.5f);
  EXPECT_EQ(animator->GetInteger("i"), 7);

  animator->Play("Nowhere");
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "Nowhere"));
}

TEST_F(AnimationTest, ParticleSystemPlaysWithChildrenAndDiesAfterItsParticles) {
  auto* root = GameObject::Create("Confetti");
  auto* parent = root->AddComponent<ParticleSystem>();
  auto* childGo = GameObject::Create("Sparks");
  childGo->transform()->SetParent(root->transform());
  auto* child = childGo->AddComponent<ParticleSystem>();
  // Stopped and cleared first, so neither system is alive before the explicit Play.
  for (ParticleSystem* p : {parent, child}) {
    p->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    p->main().loop = false;
    p->main().duration = 1.f;
    p->main().startLifetime = 0.5f;
  }
  // Particles emitted near the end of the first second can live until about 3 s, well after the
  // parent's are gone.
  child->main().startLifetime = 2.f;
  EXPECT_FALSE(root->GetComponent<ParticleSystem>()->IsAlive());

  parent->Play(true);
  EXPECT_TRUE(parent->isPlaying());
  EXPECT_TRUE(child->isPlaying());
  Step(60 + 40);  // emission over at 1 s; the parent's particles gone at 1.5 s
  EXPECT_FALSE(parent->IsAlive(false));
  EXPECT_TRUE(parent->IsAlive(true));  // the child's live 2 s
  // 190 frames in all, 3.17 s, which is past the child's 1 s of emission plus 2 s of lifetime.
  Step(90);
  EXPECT_FALSE(parent->IsAlive(true));
  EXPECT_FALSE(child->isPlaying());

  parent->Play(true);
  Step(10);
  // Clearing takes effect at once, with no step before the check, and true carries it to the child
  // as well.
  parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(parent->IsAlive(true));
}

}  // namespace
}  // namespace engine
