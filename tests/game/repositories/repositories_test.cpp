/*
 * Tests the lookups the game makes for gifts, shop rows, sprites and skeletons, together with the
 * helpers that read and change a skeleton's animation. The sheet databases are built from rows in
 * memory and refuse duplicate keys in their constructors. The repositories turn a name into an
 * address and pass it to a loader, which is a recording fake in one test and the addressable
 * loader in another. The skeleton helpers run on a real component made from a small JSON text.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.h"
#include "engine/testing/world_test.h"
#include "game/repositories/asset_repositories.h"
#include "game/repositories/sheet_rows.h"
#include "game/repositories/skeleton_animation_extension.h"

namespace game_test {
namespace {

using game::SheetGiftData;
using game::SheetShopData;

class RepositoriesTest : public engine::testing::WorldTest {
 protected:
  bool Logged(const std::string& text) const { return log->Contains(engine::LogLevel::Error, text); }
};

TEST_F(RepositoriesTest, GiftsByRowNumberAndReceiveLevel) {
  const std::vector<SheetGiftData> rows{{7, 5, game::GiftType::Coin, 100}, {8, 12, game::GiftType::Hint, 1}};
  game::SheetGiftDatabase gifts(rows);
  // Answers are row numbers counted from 1, not row ids: level 5 belongs to the row with id 7 and
  // yields 1.
  EXPECT_EQ(gifts.GetGiftIndexByReceiveLevel(5), 1);
  EXPECT_EQ(gifts.GetGiftIndexByReceiveLevel(12), 2);
  EXPECT_EQ(gifts.GetGiftIndexByReceiveLevel(99), 2) << "a level without a gift falls back to row 2";
  ASSERT_TRUE(gifts.Get(2).has_value());
  // Get takes the same row number, so 2 returns the row whose id is 8.
  EXPECT_EQ(gifts.Get(2)->Id, 8);
  EXPECT_FALSE(gifts.Get(3).has_value());
  EXPECT_TRUE(Logged("data not exist 3"));

  const std::vector<SheetGiftData> twice{{1, 5, game::GiftType::Coin, 1}, {2, 5, game::GiftType::Hint, 1}};
  // The ids differ but both rows are for level 5, which would make the lookup by level ambiguous.
  // The braces matter: with parentheses the statement would declare a variable called `twice`.
  EXPECT_THROW(game::SheetGiftDatabase{twice}, std::invalid_argument);
}

TEST_F(RepositoriesTest, ShopRowsById) {
  const std::vector<SheetShopData> rows{{3, "Eraser_A", "Icon_A", 1.5f, game::ItemType::Coin},
                                        {9, "Eraser_B", "Icon_B", 0.f, game::ItemType::Free}};
  game::SheetShopDatabase shop(rows);
  EXPECT_EQ(shop.GetEraserNumber(), 2);
  // Shop rows are found by id, not position: 9 is the second of two rows, and 4 matches none.
  ASSERT_TRUE(shop.Get(9).has_value());
  EXPECT_EQ(shop.Get(9)->PrefabKey, "Eraser_B");
  EXPECT_FALSE(shop.Get(4).has_value());
  EXPECT_TRUE(Logged("Level prefab does not exist 4"));
  const std::vector<SheetShopData> twice{{3, "a", "", 0.f, game::ItemType::Free},
                                         {3, "b", "", 0.f, game::ItemType::Ads}};
  EXPECT_THROW(game::SheetShopDatabase{twice}, std::invalid_argument);

  game::ShopRuntime runtime("7", "Eraser_A");
  runtime.NameErase = "Eraser_C";
  EXPECT_EQ(runtime.Id(), "7");
  EXPECT_EQ(runtime.NameErase, "Eraser_C");
}

// Answers every load with nothing and keeps the addresses asked for.
class FakeLoader : public framework::IAssetLoader {
 public:
  std::vector<std::string> addresses;
  // Counts calls instead of setting a flag, so a loader shared by two owners shows both disposals.
  int disposals = 0;
  void Dispose() override { ++disposals; }

 protected:
  engine::Task<std::shared_ptr<void>> LoadAny(const framework::AssetRequestKind&, std::string address,
                                              engine::CancellationToken) override {
    addresses.push_back(address);
    // The task is already complete and holds null, so callers must cope with a load that succeeds
    // without an asset.
    return engine::Task<std::shared_ptr<void>>::FromResult(nullptr);
  }
};

TEST_F(RepositoriesTest, RepositoriesAskTheirLoaderAndDisposeIt) {
  auto loader = std::make_shared<FakeLoader>();
  game::AtlasSpriteRepository atlas("SA_CurrencyIcon", loader);
  engine::Task<std::shared_ptr<engine::Sprite>> sprite = atlas.Get("Icon_Brain");
  Step();
  game::SpineRepository spine(loader);
  engine::Task<std::shared_ptr<engine::TextAsset>> skeleton = spine.GetSkeletonData("skeletons/cat");
  Step();
  // The atlas repository puts the sprite name in brackets behind the atlas name, while the spine
  // repository passes its address on unchanged.
  EXPECT_EQ(loader->addresses, (std::vector<std::string>{"SA_CurrencyIcon[Icon_Brain]", "skeletons/cat"}));
  EXPECT_TRUE(sprite.IsCompletedSuccessfully());
  atlas.Dispose();
  spine.Release();
  // Both repositories share this loader, and Dispose on one and Release on the other each dispose
  // it once.
  EXPECT_EQ(loader->disposals, 2);
}

// The shipped currency atlas through the addressable loads: every currency shows its brain icon.
TEST_F(RepositoriesTest, CurrencyIconsComeFromTheShippedAtlas) {
  auto factory = std::make_shared<framework::AddressableRequestFactory>();
  game::SpriteLoader sprites(factory);
  engine::Task<std::shared_ptr<engine::Sprite>> coin = sprites.GetCurrencyIcon(game::CurrencyType::Coin);
  engine::Task<std::shared_ptr<engine::Sprite>> hint = sprites.GetCurrencyIcon(game::CurrencyType::Hint);
  // Both loads must have ended before their results are read, so the test stops here if they have
  // not.
  ASSERT_TRUE(StepUntil([&] { return coin.IsCompleted() && hint.IsCompleted(); }, 10));
  ASSERT_TRUE(coin.IsCompletedSuccessfully());
  std::shared_ptr<engine::Sprite> icon = coin.Result();
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->name(), "Icon_Brain");
  EXPECT_EQ(icon->address(), "SA_CurrencyIcon[Icon_Brain]");
  EXPECT_EQ(icon->texture(), "sprites/currency_icons");
  EXPECT_EQ(icon->rect().x, 64.f);
  EXPECT_EQ(icon->rect().width, 64.f);
  // The pointers are equal, so both currencies end up with the same sprite object and not two
  // copies.
  EXPECT_EQ(hint.Result(), icon);
  EXPECT_FALSE(log->Contains(engine::LogLevel::Error, "SA_CurrencyIcon"));

  // A sprite the atlas lacks gives none, and the error names its address.
  game::AtlasSpriteRepository atlas(game::SpriteLoader::kCurrencyAtlas,
                                    std::make_shared<framework::AssetLoader>(factory));
  // A missing sprite still completes the task; the caller gets null and the reason goes to the
  // log.
  engine::Task<std::shared_ptr<engine::Sprite>> missing = atlas.Get("Icon_Nope");
  ASSERT_TRUE(StepUntil([&] { return missing.IsCompleted(); }, 10));
  EXPECT_EQ(missing.Result(), nullptr);
  EXPECT_TRUE(Logged("SA_CurrencyIcon[Icon_Nope]"));
  EXPECT_TRUE(Logged("no sprite \"Icon_Nope\""));
  atlas.Dispose();
}

// Two names share "walk" so that a search by part of a name has several matches. The durations
// matter too: idle lasts 1, which the time step near the end must exceed.
constexpr const char* kSkeleton = R"({
  "name": "cat", "bones": [{"name": "root"}], "skins": [{"name": "default"}],
  "animations": {"idle": {"duration": 1}, "walk_fast": {"duration": 0.5}, "walk_slow": {"duration": 2}}
})";

TEST_F(RepositoriesTest, SkeletonHelpersWorkOnTrackZero) {
  using X = game::SkeletonAnimationExtension;
  // A null skeleton is accepted: nothing plays, nothing changes, and its animation counts as
  // complete.
  EXPECT_FALSE(X::IsPlaying(nullptr, "idle"));
  EXPECT_FALSE(X::ChangeAnimation(nullptr, "idle", true, true));
  EXPECT_TRUE(X::IsCurrentAnimationComplete(nullptr));

  auto* go = engine::GameObject::Create("Cat");
  // Kept inactive until the JSON is set, so that the component has its data when it is activated.
  go->SetActive(false);
  auto* cat = go->AddComponent<engine::SkeletonAnimation>();
  cat->skeletonJson = kSkeleton;
  go->SetActive(true);
  ASSERT_TRUE(cat->valid());
  // With nothing on the track the name is empty, and the current animation counts as complete.
  EXPECT_EQ(X::CurrentAnimationName(cat), "");
  EXPECT_TRUE(X::IsCurrentAnimationComplete(cat));
  EXPECT_EQ(X::GetAnimationNamesContainString(cat, "walk"),
            (std::vector<std::string>{"walk_fast", "walk_slow"}));
  // With several matches the first is returned; no match gives an empty optional, not an empty
  // string.
  EXPECT_EQ(X::GetAnimationNameContainString(cat, "walk"), "walk_fast");
  EXPECT_EQ(X::GetAnimationNameContainString(cat, "run"), std::nullopt);

  EXPECT_TRUE(X::ChangeAnimation(cat, "walk_fast", false, false));
  EXPECT_TRUE(X::IsPlaying(cat, "walk_fast"));
  EXPECT_FALSE(X::IsPlaying(cat, "Walk_fast")) << "names compare exactly";
  EXPECT_FALSE(X::ChangeAnimation(cat, "walk_fast", false, false)) << "already playing";
  // The last argument forces the change, so the animation that is already playing is set again and
  // the call returns true.
  EXPECT_TRUE(X::ChangeAnimation(cat, "walk_fast", false, true));
  // The result reads differently from ChangeAnimation: true means the wanted animation was already
  // current, false that it was not. The false call below still switches to idle.
  EXPECT_TRUE(X::EnsureSetAnimation(cat, "walk_fast", false, false));
  EXPECT_FALSE(X::EnsureSetAnimation(cat, "idle", true, false));
  EXPECT_EQ(X::CurrentAnimationName(cat), "idle");
  EXPECT_FALSE(X::IsCurrentAnimationComplete(cat));
  // 1.5 goes past idle's duration of 1, so the animation turns from incomplete to complete.
  cat->Advance(1.5f);
  EXPECT_TRUE(X::IsCurrentAnimationComplete(cat));

  // Reloading keeps the skeleton usable but clears the track, so the animation has to be set again
  // afterwards.
  X::Reload(*cat);
  EXPECT_TRUE(cat->valid());
  EXPECT_EQ(X::CurrentAnimationName(cat), "");
}

}  // namespace
}  // namespace game_test
