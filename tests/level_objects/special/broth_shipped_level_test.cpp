// The shipped broth level's objects at work: the lid hops once and comes to rest on the stove, the
// rope sags between its hooks, and the ladle's bound step raises the broth to the boil.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/content_loader.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "framework/services/service_locator.h"
#include "framework/testing/recording_services.h"
#include "level_objects/special/broth_level.h"
#include "level_objects/utilities/object_constraints.h"
#include "level_objects/utilities/transform_effect.h"

namespace level_objects_test {
namespace {

using engine::GameObject;

class BrothShippedLevelTest : public engine::testing::WorldTest {
 protected:
  // Without PUZZLE_CONTENT the test is skipped, while a level that cannot be opened or loaded
  // fails it. GTEST_SKIP and the fatal assertions return from here at once, and GoogleTest then
  // leaves out the test body, so `instance` is not used while null.
  void SetUp() override {
    WorldTest::SetUp();
    framework::ServiceLocator::Register<framework::IAudioService>(&audio);
    const char* content = std::getenv("PUZZLE_CONTENT");
    if (content == nullptr) GTEST_SKIP() << "PUZZLE_CONTENT is not set";
    std::ifstream in(std::string(content) + "/levels/New_014.json");
    ASSERT_TRUE(in) << "no New_014.json";
    std::string error;
    level = engine::ContentLoader::LoadTree(nlohmann::json::parse(in), "levels/New_014.json", error);
    ASSERT_TRUE(level) << error;
    instance = engine::Object::Instantiate(level.get());
  }
  // Takes a path below the level's root. The result is dereferenced without a check, so the path
  // must exist in the content.
  GameObject* Find(const std::string& path) const { return instance->transform()->Find(path)->gameObject(); }

  framework::testing::RecordingAudio audio;
  // Holds the loaded tree that `instance` is created from; the test works on the instance.
  std::shared_ptr<GameObject> level;
  GameObject* instance = nullptr;
};

TEST_F(BrothShippedLevelTest, TheLidHopsOnceTheRopeSagsAndTheLadleBoilsTheBroth) {
  GameObject* lid = Find("Lid");
  const float rest = lid->transform()->position().y;
  float highest = rest;
  // The peak is tracked frame by frame, since a look at the end alone would miss a hop that is
  // already over.
  for (int i = 0; i < 60; ++i) {
    Step();
    highest = std::max(highest, lid->transform()->position().y);
  }
  EXPECT_GT(highest, rest + 1.f);
  Step(200);
  EXPECT_EQ(lid->GetComponent<engine::Rigidbody2D>(), nullptr);  // resting, off physics
  EXPECT_NEAR(lid->transform()->position().y, rest, 0.1f);

  auto* rope = Find("Rope")->GetComponent<engine::LineRenderer>();
  // Of 21 points, numbered 0 to 20, number 10 is the middle one, where the next two lines measure
  // the sag.
  ASSERT_EQ(rope->positionCount(), 21);
  EXPECT_NEAR(rope->GetPosition(10).x, -2.5f, 1e-4f);
  EXPECT_NEAR(rope->GetPosition(10).y, 4.f, 1e-4f);

  // The ladle's step raises the broth through its bound exit event.
  auto* broth = Find("Level")->GetComponent<level_objects::SpecificLevel::NuocLauLevel>();
  auto* tap = Find("Steps/Fill/Stir/TapLadle")->GetComponent<scripting::VisualAction>();
  // Invoking the exit event directly skips the gesture. Three calls take the broth from 0 to 3,
  // where Check() holds and the sound starts once.
  for (int i = 0; i < 3; ++i) tap->onExit.Invoke();
  EXPECT_TRUE(broth->Check());
  EXPECT_EQ(Find("Number")->GetComponent<engine::TextMesh>()->text(), "3");
  EXPECT_TRUE(Find("Broth")->activeSelf());
  EXPECT_EQ(audio.Count("play SFX_Boil"), 1);
  for (const auto& line : log->lines) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace level_objects_test
