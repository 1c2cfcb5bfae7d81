#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/animation/animator.h"
#include "engine/animation/legacy_animation.h"
#include "engine/animation/particle_system.h"
#include "engine/animation/skeleton_animation.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "engine/ui/event_system.h"

namespace engine {
namespace {

constexpr const char* kSkeleton = R"({"name": "cat", "bones": [{"name": "root"}],
  "animations": {"walk": {"duration": 1.0}}})";

// The process ends with the scene still loaded: nothing tears it down before the statics go.
// Under the sanitizers a component that reaches a destroyed static list fails the child.
TEST(ExitTest, SceneLeftLoadedAtExitTearsDownCleanly) {
  // A fresh process: which statics exist, and in which order, is what the game itself has.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto* go = GameObject::Create("Everything");
        go->AddComponent<EventSystem>();
        go->AddComponent<Animator>();
        go->AddComponent<Animation>();
        go->AddComponent<ParticleSystem>();
        auto* skeleton = go->AddComponent<SkeletonAnimation>();
        skeleton->skeletonJson = kSkeleton;
        skeleton->startingAnimation = "walk";
        Runtime::StepFrames(3, 1.f / 60.f);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace engine
