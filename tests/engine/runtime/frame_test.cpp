#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"

namespace {

using engine::FramePhase;
using engine::Runtime;
using engine::Time;

std::vector<std::string> seen;
bool hooksInstalled = false;

class PhaseProbe : public engine::Behaviour {
 public:
  void Start() override { seen.push_back("Start"); }
  void FixedUpdate() override { seen.push_back("FixedUpdate"); }
  void Update() override { seen.push_back("Update"); }
  void LateUpdate() override { seen.push_back("LateUpdate"); }
};

class FrameTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    seen.clear();
    if (!hooksInstalled) {
      hooksInstalled = true;
      const char* names[] = {"Clocks", "FixedSteps", "UpdateTasks", "Start", "Input", "Update",
                             "Routines", "Tweens", "Animation", "LateUpdate", "Render", "EndOfFrame"};
      for (int p = 0; p < static_cast<int>(FramePhase::Count); ++p) {
        std::string name = std::string("hook:") + names[p];
        Runtime::AddHook(static_cast<FramePhase>(p), [name] { seen.push_back(name); });
      }
    }
  }
};

TEST_F(FrameTest, PhasesRunInOrder) {
  engine::GameObject::Create("probe")->AddComponent<PhaseProbe>();
  seen.clear();
  Runtime::Step(0.02f);  // exactly one fixed step
  std::vector<std::string> expected = {
      "hook:Clocks", "FixedUpdate",     "hook:FixedSteps", "hook:UpdateTasks",
      "Start",       "hook:Start",      "hook:Input",      "Update",
      "hook:Update", "hook:Routines",   "hook:Tweens",     "hook:Animation",
      "LateUpdate",  "hook:LateUpdate", "hook:Render",     "hook:EndOfFrame"};
  // FixedUpdate did not run: Start had not run yet, so the probe was not in the lists.
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(seen, expected);
  seen.clear();
  Runtime::Step(0.02f);
  EXPECT_EQ(seen[1], "FixedUpdate");
}

TEST_F(FrameTest, TimeScaleZeroStopsScaledTimeOnly) {
  Step(60);
  EXPECT_NEAR(Time::time(), 1.0f, 1e-4f);
  EXPECT_EQ(Time::frameCount(), 60);
  Time::SetTimeScale(0.f);
  Step(60);
  EXPECT_NEAR(Time::time(), 1.0f, 1e-4f);
  EXPECT_NEAR(Time::unscaledTime(), 2.0f, 1e-4f);
  EXPECT_EQ(Time::deltaTime(), 0.f);
  EXPECT_NEAR(Time::unscaledDeltaTime(), 1.f / 60.f, 1e-6f);
}

TEST_F(FrameTest, FixedStepsFollowScaledTime) {
  engine::GameObject::Create("probe")->AddComponent<PhaseProbe>();
  Step(1);
  seen.clear();
  Step(60);  // one second: 50 steps of 0.02 s
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "FixedUpdate"), 50);
}

}  // namespace
