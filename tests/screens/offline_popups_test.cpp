/*
 * Two offline-reward views are tested against a recording ads service: a popup that opens on a
 * broadcast claim, and a panel that toggles and lists reward ids. The fixture installs the
 * recorder in the static boot services before a view is made and puts the earlier service back
 * once the world is gone. MakeView builds the small object tree a view needs, so no scene is
 * loaded.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "game/context/boot_services.h"
#include "screens/offline/play_gap_views.h"
#include "tests/screens/screen_fixture.h"

namespace screens_test {
namespace {

using framework::Messenger;
namespace Names = framework::MessageNames;

class OfflinePopupsTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    previous_ = game::BootServices::SetOfflineAds(offlineAds);
  }
  void TearDown() override {
    // The world goes down while the recorder is still installed, so views dying with it do not
    // meet the earlier service.
    WorldTest::TearDown();
    if (previous_) game::BootServices::SetOfflineAds(previous_);
  }

  // A view on its own object with its text and a child root (hidden, as authored).
  template <typename T>
  T* MakeView(engine::Ref<engine::GameObject> T::*rootField, engine::Ref<engine::Text> T::*textField) {
    engine::GameObject* host = engine::GameObject::CreateUI(std::string(typeid(T).name()));
    engine::GameObject* root = engine::GameObject::CreateUI("Root");
    root->transform()->SetParent(host->transform(), false);
    // Only the child is hidden. The host stays active, so the view on it is enabled and can
    // subscribe before its popup is seen.
    root->SetActive(false);
    engine::GameObject* label = engine::GameObject::CreateUI("Text");
    label->transform()->SetParent(host->transform(), false);
    T* view = host->AddComponent<T>();
    view->*rootField = root;
    view->*textField = label->AddComponent<engine::Text>();
    return view;
  }

  std::shared_ptr<RecordingOfflineAds> offlineAds = std::make_shared<RecordingOfflineAds>();

 private:
  std::shared_ptr<game::IOfflineAds> previous_;
};

TEST_F(OfflinePopupsTest, TheRewardPopupHearsClaimsOnlyWhileEnabled) {
  auto* popup = MakeView(&screens::RewardedPlayGapView::root, &screens::RewardedPlayGapView::numberTxt);
  EXPECT_EQ(Messenger::ListenerCount("claimrewardplaygap"), 1);

  Messenger::Broadcast(Names::ClaimRewardPlaygap, 3);
  EXPECT_TRUE(popup->root->activeSelf());
  EXPECT_EQ(popup->numberTxt->text(), "+3");
  Messenger::Broadcast(Names::ClaimRewardPlaygap, 12);  // while open: only the number changes
  EXPECT_TRUE(popup->root->activeSelf());
  EXPECT_EQ(popup->numberTxt->text(), "+12");
  popup->OnClose();
  EXPECT_FALSE(popup->root->activeSelf());

  popup->SetEnabled(false);
  EXPECT_EQ(Messenger::ListenerCount("claimrewardplaygap"), 0);
  Messenger::Broadcast(Names::ClaimRewardPlaygap, 4);
  EXPECT_FALSE(popup->root->activeSelf());
  // The text is still the one from 12, so the 4 was not heard at all, rather than heard and kept
  // hidden.
  EXPECT_EQ(popup->numberTxt->text(), "+12");

  popup->SetEnabled(true);
  EXPECT_EQ(Messenger::ListenerCount("claimrewardplaygap"), 1);
  // No broadcast comes from the test here; TestEffect itself brings up the popup with the number
  // 2.
  popup->TestEffect();
  EXPECT_TRUE(popup->root->activeSelf());
  EXPECT_EQ(popup->numberTxt->text(), "+2");
}

// Ids are joined with commas and a missing list joins to nothing, so two missing lists leave two
// spaces between the words: "Claimed " followed by " Unclaimed ".
TEST_F(OfflinePopupsTest, TheTestPanelListsClaimedAndUnclaimedRewardsAMissingListAsEmpty) {
  using Ids = std::optional<std::vector<std::string>>;
  struct Case {
    Ids claimed, unclaimed;
    const char* text;
  } cases[] = {
      {std::nullopt, std::nullopt, "Claimed  Unclaimed "},
      {std::vector<std::string>{"a", "b"}, std::vector<std::string>{"c"}, "Claimed a,b Unclaimed c"},
      {std::vector<std::string>{}, std::vector<std::string>{"x", "y", "z"}, "Claimed  Unclaimed x,y,z"},
      {std::vector<std::string>{"only"}, std::nullopt, "Claimed only Unclaimed "},
  };
  auto* panel = MakeView(&screens::TestPlayGapView::showObj, &screens::TestPlayGapView::text);
  bool shown = false;
  for (const Case& c : cases) {
    offlineAds->rewards = {c.claimed, c.unclaimed};
    panel->OnCheckClick();
    // Each check flips the panel, giving shown, hidden, shown, hidden over the four cases. The
    // text is expected to be fresh even on the checks that hide it.
    shown = !shown;
    EXPECT_EQ(panel->isShow, shown) << c.text;
    EXPECT_EQ(panel->showObj->activeSelf(), shown) << c.text;
    EXPECT_EQ(panel->text->text(), c.text);
  }
  EXPECT_EQ(offlineAds->calls, (Log{"CheckRewards", "CheckRewards", "CheckRewards", "CheckRewards"}));
  panel->OnShowClick();
  EXPECT_EQ(offlineAds->calls.back(), "ClaimRewards");
}

}  // namespace
}  // namespace screens_test
