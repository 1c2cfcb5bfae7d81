// The shipped card-table level, played through: the stack closes up after a swipe, a carried card
// draws in front with its shadow hidden, and the lamp lights once both slots hold their cards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/content_loader.h"
#include "engine/scene/game_object.h"
#include "game/levels/level_player.h"
#include "level_objects/order/object_shadow.h"
#include "tests/level_objects/order/reactions_fixture.h"

namespace level_objects_test {
namespace {

using engine::GameObject;
using engine::Vector3;

class CardTableLevelTest : public ReactionsTest {
 protected:
  void SetUp() override {
    ReactionsTest::SetUp();
    const char* content = std::getenv("PUZZLE_CONTENT");
    if (content == nullptr) GTEST_SKIP() << "PUZZLE_CONTENT is not set";
    std::ifstream in(std::string(content) + "/levels/New_034.json");
    ASSERT_TRUE(in) << "no New_034.json";
    std::string error;
    level = engine::ContentLoader::LoadTree(nlohmann::json::parse(in), "levels/New_034.json", error);
    ASSERT_TRUE(level) << error;
    instance = engine::Object::Instantiate(level.get());
  }
  GameObject* Find(const std::string& path) const { return instance->transform()->Find(path)->gameObject(); }
  int Order(const std::string& path) const {
    return Find(path)->GetComponent<engine::SpriteRenderer>()->sortingOrder();
  }
  // Down at `from`, then six moves a frame apart to `to`; held unless `lift`.
  void Carry(const Vector3& from, const Vector3& to, bool lift = true) {
    fingers->Down(0, ScreenOf(from));
    Step();
    for (int i = 1; i <= 6; ++i) {
      fingers->Move(0, ScreenOf(Vector3::Lerp(from, to, static_cast<float>(i) / 6.f)));
      Step(2);
    }
    if (!lift) return;
    fingers->Up(0);
    Step(30);
  }

  std::shared_ptr<GameObject> level;
  GameObject* instance = nullptr;
};

TEST_F(CardTableLevelTest, PlaysThroughWithItsOrdersShadowsAndLamp) {
  auto* player = instance->GetComponent<game::LevelPlayer>();
  ASSERT_NE(player, nullptr);
  Step();
  engine::Task<> run = player->Play();
  Step();
  ExpectNear(Find("Deck/Card1")->transform()->position(), {-1.f, 0.f, 0.f}, "stack laid out");
  ExpectNear(Find("Deck/Card1")->transform()->localScale(), {0.95f, 0.95f, 1.f}, "stack laid out");

  Carry({0.f, 0.f, 0.f}, {0.f, 5.f, 0.f});
  ExpectNear(Find("Deck/Card1")->transform()->position(), {0.f, 0.f, 0.f}, "closed up");
  ExpectNear(Find("Deck/Card2")->transform()->position(), {-1.f, 0.f, 0.f}, "closed up");
  Carry({0.f, 0.f, 0.f}, {0.f, 5.f, 0.f});

  // The heart, held: in front, its shadow gone; dropped in its slot: back to its order.
  const auto* heartShadow = Find("Heart")->GetComponent<level_objects::ObjectShadow>();
  ASSERT_EQ(heartShadow->shadows.size(), 1u);
  Carry({-3.f, -4.9f, 0.f}, {-4.f, 3.f, 0.f}, false);
  EXPECT_EQ(Order("Heart"), 50);
  EXPECT_FALSE(heartShadow->shadows[0]->gameObject()->activeSelf());
  EXPECT_FALSE(Find("Lamp")->activeSelf());
  fingers->Up(0);
  Step(30);
  EXPECT_EQ(Order("Heart"), 5);
  EXPECT_TRUE(heartShadow->shadows[0]->gameObject()->activeSelf());
  EXPECT_FALSE(Find("Lamp")->activeSelf());

  Carry({3.f, -4.9f, 0.f}, {4.f, 3.f, 0.f});
  EXPECT_TRUE(Find("Lamp")->activeSelf());
  EXPECT_TRUE(StepUntil([&] { return run.IsCompleted(); }, 30));
  EXPECT_EQ(Problems(), 0);
}

}  // namespace
}  // namespace level_objects_test
