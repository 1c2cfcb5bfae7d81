/*
 * Checks the coin burst against a loaded prefab: the pool is filled when the component becomes
 * active, a burst takes coins out of it, and they return once they have flown to the target. It is
 * all one test because each stage starts from the pool the stage before left behind.
 */
#include "screens/gameplay/coin_collect_fx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/content/assets.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/testing/world_test.h"

namespace screens_test {
namespace {

class CoinCollectFxTest : public engine::testing::WorldTest {};

TEST_F(CoinCollectFxTest, ThePoolIsMadeAtCreationAndABurstTakesOnlyWhatIsLeft) {
  if (std::getenv("PUZZLE_CONTENT") == nullptr) GTEST_SKIP() << "PUZZLE_CONTENT is not set";
  std::string error;
  auto coin = engine::Assets::LoadNow<engine::GameObject>("test/screens/Coin", error);
  ASSERT_NE(coin, nullptr) << error;
  engine::GameObject* counter = engine::GameObject::Create("Counter");
  counter->transform()->SetPosition(engine::Vector3(0.f, 10.f, 0.f));
  engine::GameObject* holder = engine::GameObject::Create("Coins");
  // Inactive while the fields are set, so that the component becomes active with its prefab and
  // maxCoins in place.
  holder->SetActive(false);
  auto* fx = holder->AddComponent<screens::CoinCollectFx>();
  fx->animatedCoinPrefab = engine::AssetRef<engine::GameObject>("test/screens/Coin", coin);
  fx->target = counter->transform();
  fx->maxCoins = 3;
  // Equal bounds leave no random flight time: each coin takes 0.5 s.
  fx->minAnimDuration = fx->maxAnimDuration = 0.5f;
  fx->spread = 2.f;
  holder->SetActive(true);
  ASSERT_EQ(fx->CoinsLeft(), 3);
  EXPECT_EQ(holder->transform()->childCount(), 3);

  // Five asked of a pool of three: three fly and the other two are dropped.
  fx->AddCoins(engine::Vector3(0.f, 0.f, 0.f), 5);
  EXPECT_EQ(fx->CoinsLeft(), 0);
  int flying = 0;
  for (int i = 0; i < holder->transform()->childCount(); ++i) {
    engine::Transform* c = holder->transform()->GetChild(i);
    flying += c->gameObject()->activeSelf() ? 1 : 0;
    // The burst starts at x = 0 with a spread of 2, so a coin can be at most 2 away.
    EXPECT_LE(std::abs(c->position().x), 2.f);
  }
  EXPECT_EQ(flying, 3);
  fx->AddCoins(engine::Vector3(0.f, 0.f, 0.f), 1);  // dry: nothing
  // At 60 frames a second this is about 0.67 s, longer than the 0.5 s flight.
  Step(40);
  // Arrived at the counter, put away and ready again.
  EXPECT_EQ(fx->CoinsLeft(), 3);
  for (int i = 0; i < holder->transform()->childCount(); ++i)
    EXPECT_FALSE(holder->transform()->GetChild(i)->gameObject()->activeSelf());
}

}  // namespace
}  // namespace screens_test
