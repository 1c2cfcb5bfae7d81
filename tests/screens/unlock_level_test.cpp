#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/assets.h"
#include "engine/events/subscription.h"
#include "engine/render/sprite.h"
#include "framework/dialogs/dialog_id.h"
#include "framework/events/disposable.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "game/catalogue/level_runtime.h"
#include "game/progress/game_data.h"
#include "game/records/records.h"
#include "screens/core/date_ticks.h"
#include "screens/select_level/select_level_presenter.h"
#include "screens/unlock/unlock_level_presenter.h"
#include "screens/unlock/unlock_level_view.h"
#include "tests/screens/screen_fixture.h"

namespace screens_test {
namespace {

namespace names = framework::MessageNames;
using framework::AdReward;
using Lines = std::vector<std::string>;
using screens::SelectLevelPresenter;
using screens::UnlockLevelPresenter;

// A later session on level select, online, with level 5 the top: what the unlock screen sends and
// the ad records it publishes are kept in order.
class UnlockTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Boot();
    ASSERT_TRUE(StepUntil([this] { return Select() != nullptr && Select()->Initialized(); }, 600));
    Data().SetLevelTop(5);
    Data().SetCurrentLevelOrder(5);
    Data().SetIsConnectedInternet(true);
    game::GameData::SetRewardVideoCount(0);
    for (const auto& presenter : Presenter()->Presenters())
      if (presenter->IsShowing()) presenter->Hide();
    Step(30);
    // Heard before level select hears them.
    Listen(names::UnlockLevel, "unlocklevel");
    Listen(names::UnlockAllLevel, "unlockalllevel");
    Listen(names::PlayLevel, "playlv");
    Select()->Show();
    Step(30);
    ASSERT_NE(Unlock()->View(), nullptr);
    ASSERT_GE(Unlock()->Levels().size(), 16u);
    auto* bus = Context()->EventSubscriber();
    bus_.push_back(bus->Subscribe<game::AdsCompleted>(
        [this](game::AdsCompleted r, engine::CancellationToken) -> engine::Task<> {
          records.push_back("AdsCompleted " + r.AdFormat + "," + r.AdPlatform + "," + r.AdNetwork + "," +
                            r.EndType + "," + std::to_string(r.Duration) + "," + r.Placement);
          co_return;
        }));
    bus_.push_back(bus->Subscribe<game::AdsImpression>(
        [this](game::AdsImpression r, engine::CancellationToken) -> engine::Task<> {
          records.push_back("AdsImpression " + r.AdFormat + "," + r.AdPlatform + "," + r.AdNetwork + "," +
                            r.Placement + "," + std::to_string(r.IsShow) + "," + std::to_string(r.Value));
          co_return;
        }));
    bus_.push_back(bus->Subscribe<game::AdsRequested>(
        [this](game::AdsRequested r, engine::CancellationToken) -> engine::Task<> {
          records.push_back("AdsRequested " + r.AdFormat + "," + r.AdPlatform + "," + r.AdNetwork + "," +
                            r.Placement + "," + std::to_string(r.IsLoad));
          co_return;
        }));
    Forget();
  }
  void TearDown() override {
    subscriptions_.clear();
    for (auto& s : bus_) s->Dispose();
    game::GameData::SetUnlockAllLevel(false);
    ScreenTest::TearDown();
  }

  game::GameData& Data() { return *Context()->GameData(); }
  SelectLevelPresenter* Select() const { return Screen<SelectLevelPresenter>(); }
  UnlockLevelPresenter* Unlock() const { return Screen<UnlockLevelPresenter>(); }
  screens::UnlockLevelView& View() const { return *Unlock()->View(); }
  screens::UnlockLevelPanel& LevelPanel() const { return *View().unlockLevelPanel; }
  screens::UnlockAllPanel& AllPanel() const { return *View().unlockAllPanel; }
  std::string CountText() const { return AllPanel().rewardAdsCountText->text(); }

  // Level select's own ways in: its unlock-all button, or a tap on a locked level's button.
  void OpenUnlockAll() {
    Select()->View()->unlockAllButton->Press();
    Step(40);
  }
  void TapLevel(int order) {
    Select()->View()->JumpToCurrentPage((order - 1) / 15);
    Step(30);
    auto* page = dynamic_cast<screens::NormalPageCell*>(
        Select()->View()->scroller->GetCellViewAtDataIndex((order - 1) / 15));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->cells.at(static_cast<std::size_t>((order - 1) % 15))->selectBtn->Press());
    Step(40);
  }
  void Reward(const std::string& id) { ads->rewardVideo->OnRewarded.Invoke(AdReward(id)); }
  int Notices() const {
    int n = 0;
    for (framework::BaseModalDialog* d : Context()->DialogManager()->CurrentShowDialogs())
      n += d->DialogId == framework::DialogId::GenericAutoHide ? 1 : 0;
    return n;
  }
  // Offline rewarded ads asked for (level select also checks the offline rewards on its own).
  int AskedOffline() const {
    return static_cast<int>(std::count(offlineAds->calls.begin(), offlineAds->calls.end(), "ShowRewarded"));
  }
  void Forget() {
    sent.clear();
    records.clear();
    ForgetAdCalls();
  }

  Lines sent;
  Lines records;

 private:
  template <typename... A>
  void Listen(const framework::MessageName<A...>& name, std::string label) {
    subscriptions_.push_back(framework::Messenger::Subscribe(name, [this, label](A... args) {
      std::string line = label;
      ((line += " " + std::to_string(static_cast<int>(args))), ...);
      sent.push_back(line);
    }));
  }

  std::vector<engine::Subscription> subscriptions_;
  std::vector<std::shared_ptr<framework::IDisposable>> bus_;
};

TEST_F(UnlockTest, UnlockAllCountsThreeVideosADayAndTheThirdOpensEveryLevel) {
  struct Case {
    int stored;   // videos watched today before this one
    Lines sends;  // after its reward
    int storedAfter;
    bool staysShown;
  };
  for (const Case& c : {Case{0, {}, 1, true}, Case{1, {}, 2, true}, Case{2, {"unlockalllevel"}, 0, false}}) {
    SCOPED_TRACE(c.stored);
    game::GameData::SetRewardVideoCount(c.stored);
    game::GameData::SetStartWatchingRewardAdsDate(game::kMaxDate);
    OpenUnlockAll();
    ASSERT_TRUE(Unlock()->IsShowing());
    EXPECT_TRUE(AllPanel().gameObject()->activeSelf());
    EXPECT_FALSE(LevelPanel().gameObject()->activeSelf());
    EXPECT_EQ(CountText(), "Watch\n" + std::to_string(c.stored) + "/3");

    game::GameData::SetCanShowResumeAds(true);
    AllPanel().rewardAdsButton->Press();
    EXPECT_EQ(ads->rewardCalls, Lines{"Show(UnlockAllLevel,unlock_level)"});
    EXPECT_TRUE(game::GameData::CanShowResumeAds()) << "unlock videos leave the resume ads alone";
    ads->rewardVideo->OnVideoOpened.Invoke(AdReward("UnlockAllLevel"));
    AdvanceClock(std::chrono::milliseconds(1500));
    Reward("UnlockAllLevel");
    EXPECT_EQ(records, Lines{"AdsCompleted RewardedVideo,ApplovinMax,,done,1500,unlock_all_levels"});
    EXPECT_EQ(CountText(), "Watch\n" + std::to_string(c.stored + 1) + "/3");
    EXPECT_EQ(game::GameData::RewardVideoCount(), c.storedAfter);
    EXPECT_EQ(game::GameData::StartWatchingRewardAdsDate(), screens::DateTicksOf(engine::Clock::Now()));
    EXPECT_EQ(sent, c.sends);
    // Level select hears the third, opens every level and hides this screen.
    EXPECT_EQ(Unlock()->IsShowing(), c.staysShown);
    EXPECT_EQ(game::GameData::UnlockAllLevel(), !c.staysShown);
    Unlock()->Hide();
    Step(30);
    Forget();
  }
}

TEST_F(UnlockTest, ALockedLevelShowsItsIconAndNumberAndItsRewardStartsIt) {
  const int last = static_cast<int>(Unlock()->Levels().size());
  for (int order : {7, last}) {
    SCOPED_TRACE(order);
    TapLevel(order);
    ASSERT_TRUE(Unlock()->IsShowing());
    EXPECT_TRUE(LevelPanel().gameObject()->activeSelf());
    EXPECT_FALSE(AllPanel().gameObject()->activeSelf());
    EXPECT_EQ(LevelPanel().levelText->text(), "Unlock by beating level " + std::to_string(order));
    const std::string icon = "Icons/" + Unlock()->Levels()[static_cast<std::size_t>(order - 1)]->IconName();
    ASSERT_NE(LevelPanel().levelImage->sprite(), nullptr);
    EXPECT_EQ(LevelPanel().levelImage->sprite(), engine::Resources::Load<engine::Sprite>(icon).get());

    LevelPanel().rewardAdsButton->Press();
    EXPECT_EQ(ads->rewardCalls, Lines{"Show(UnlockALevel,unlock_level)"});
    ads->rewardVideo->OnVideoOpened.Invoke(AdReward("UnlockALevel"));
    AdvanceClock(std::chrono::milliseconds(700));
    Reward("UnlockALevel");
    EXPECT_EQ(records, Lines{"AdsCompleted RewardedVideo,ApplovinMax,,done,700,unlock_level_by_ad"});
    EXPECT_EQ(sent, (Lines{"unlocklevel", "playlv " + std::to_string(order)}));
    EXPECT_FALSE(Unlock()->IsShowing());
    EXPECT_EQ(Data().GetUnlockLevels().back(), order);
    Step(30);
    Select()->Show();
    Step(30);
    Forget();
  }
}

TEST_F(UnlockTest, EachAdEventPublishesItsOwnRecordAndOtherRewardsChangeNothing) {
  game::GameData::SetRewardVideoCount(1);
  OpenUnlockAll();
  struct Case {
    const char* what;
    std::function<void(RecordingAds&)> raise;
    Lines records;
  };
  const framework::AdError error = ads_test::NoFill();
  for (const Case& c : std::vector<Case>{
           {"show failed",
            [&](RecordingAds& a) { a.rewardVideo->OnShowFailed.Invoke(AdReward("Skip"), error); },
            {"AdsImpression RewardedVideo,ApplovinMax,,unlock_level,0,0.000000"}},
           {"MREC loaded",
            [](RecordingAds& a) { a.mrec->OnLoadSucceeded.Invoke(); },
            {"AdsRequested Mrec,ApplovinMax,,unlock_level,1"}},
           {"MREC failed",
            [&](RecordingAds& a) { a.mrec->OnLoadFailed.Invoke(error); },
            {"AdsRequested Mrec,ApplovinMax,,unlock_level,0"}},
           {"a skip's reward",
            [](RecordingAds& a) { a.rewardVideo->OnRewarded.Invoke(AdReward("Skip")); },
            {}},
           {"no reward id", [](RecordingAds& a) { a.rewardVideo->OnRewarded.Invoke(AdReward::None()); }, {}},
           {"more time",
            [](RecordingAds& a) { a.rewardVideo->OnRewarded.Invoke(AdReward("GetMoreTime")); },
            {}},
       }) {
    SCOPED_TRACE(c.what);
    c.raise(*ads);
    EXPECT_EQ(records, c.records);
    EXPECT_EQ(sent, Lines{});
    EXPECT_EQ(game::GameData::RewardVideoCount(), 1);
    EXPECT_EQ(CountText(), "Watch\n1/3");
    EXPECT_TRUE(Unlock()->IsShowing());
    // Hidden, the screen hears none of them.
    Unlock()->Hide();
    records.clear();
    c.raise(*ads);
    Reward("UnlockAllLevel");
    EXPECT_EQ(records, Lines{});
    EXPECT_EQ(game::GameData::RewardVideoCount(), 1);
    OpenUnlockAll();
    Forget();
  }
}

TEST_F(UnlockTest, TheStopwatchRunsFromTheVideoOpenedWhileShown) {
  // A video of another screen opened while this one is hidden.
  ads->rewardVideo->OnVideoOpened.Invoke(AdReward("Hint"));
  AdvanceClock(std::chrono::milliseconds(5000));
  OpenUnlockAll();
  AdvanceClock(std::chrono::milliseconds(2000));
  ads->rewardVideo->OnVideoOpened.Invoke(AdReward("UnlockAllLevel"));
  AdvanceClock(std::chrono::milliseconds(300));
  // A second open keeps the first one's start.
  ads->rewardVideo->OnVideoOpened.Invoke(AdReward("UnlockAllLevel"));
  AdvanceClock(std::chrono::milliseconds(200));
  Reward("UnlockAllLevel");
  // The next video counts from its own opening.
  ads->rewardVideo->OnVideoOpened.Invoke(AdReward("UnlockAllLevel"));
  AdvanceClock(std::chrono::milliseconds(100));
  Reward("UnlockAllLevel");
  EXPECT_EQ(records, (Lines{"AdsCompleted RewardedVideo,ApplovinMax,,done,500,unlock_all_levels",
                            "AdsCompleted RewardedVideo,ApplovinMax,,done,100,unlock_all_levels"}));
}

TEST_F(UnlockTest, AVideoThatIsNotReadyGivesOneNoticeAndOfflineAsksTheOfflineService) {
  ads->rewardVideo->ready = false;
  OpenUnlockAll();
  AllPanel().rewardAdsButton->Press();
  AllPanel().rewardAdsButton->Press();
  EXPECT_EQ(Notices(), 1);
  EXPECT_EQ(ads->rewardCalls, Lines{});
  // The buttons stay live while an offline ad is asked for: each press asks again.
  Data().SetIsConnectedInternet(false);
  ads->rewardVideo->ready = true;
  AllPanel().rewardAdsButton->Press();
  AllPanel().rewardAdsButton->Press();
  EXPECT_EQ(AskedOffline(), 2);
  EXPECT_EQ(ads->rewardCalls, Lines{});
  EXPECT_EQ(Unlock()->PendingOfflineRequest(), game::PlayGapAdPlacement::UnlockAllLevel);
}

TEST_F(UnlockTest, AnOfflineRewardServesOnlyTheRequestThisScreenHasPendingOnce) {
  struct Case {
    const char* what;
    int level;  // a locked level, 0: the unlock-all panel
    bool ask;   // the video button pressed offline
    Lines sends;
    int count;
  };
  for (const Case& c : {Case{"single level", 9, true, {"unlocklevel", "playlv 9"}, 0},
                        Case{"unlock all", 0, true, {}, 1}, Case{"another screen's reward", 10, false, {}, 0},
                        Case{"another screen's reward, unlock all", 0, false, {}, 0}}) {
    SCOPED_TRACE(c.what);
    game::GameData::SetRewardVideoCount(0);
    Data().SetIsConnectedInternet(false);
    if (c.level > 0)
      TapLevel(c.level);
    else
      OpenUnlockAll();
    ASSERT_TRUE(Unlock()->IsShowing());
    if (c.ask) (c.level > 0 ? LevelPanel().rewardAdsButton : AllPanel().rewardAdsButton)->Press();
    EXPECT_EQ(AskedOffline(), c.ask ? 1 : 0);
    offlineAds->OnUserEarnedReward.Invoke("reward");
    EXPECT_FALSE(Unlock()->PendingOfflineRequest().has_value());
    // A second reward finds nothing pending.
    offlineAds->OnUserEarnedReward.Invoke("reward");
    EXPECT_EQ(sent, c.sends);
    EXPECT_EQ(game::GameData::RewardVideoCount(), c.count);
    EXPECT_EQ(records, Lines{}) << "offline rewards publish no record";
    Unlock()->Hide();
    Step(30);
    Select()->Show();
    Step(30);
    Forget();
  }
}

TEST_F(UnlockTest, AHiddenOfflineRequestIsDropped) {
  Data().SetIsConnectedInternet(false);
  OpenUnlockAll();
  AllPanel().rewardAdsButton->Press();
  AllPanel().closeButton->Press();
  EXPECT_FALSE(Unlock()->IsShowing());
  EXPECT_FALSE(Unlock()->PendingOfflineRequest().has_value());
  // Shown again, another screen's offline reward counts nothing here.
  OpenUnlockAll();
  offlineAds->OnUserEarnedReward.Invoke("reward");
  EXPECT_EQ(game::GameData::RewardVideoCount(), 0);
}

TEST_F(UnlockTest, ShowingFadesAPanelInAndHidingUndoesExactlyWhatShowingAdded) {
  const std::size_t rewardedBefore = ads->rewardVideo->OnRewarded.Count();
  const std::size_t openedBefore = ads->rewardVideo->OnVideoOpened.Count();
  const std::size_t failedBefore = ads->rewardVideo->OnShowFailed.Count();
  const std::size_t mrecBefore = ads->mrec->OnLoadSucceeded.Count() + ads->mrec->OnLoadFailed.Count();
  const std::size_t offlineBefore = offlineAds->OnUserEarnedReward.Count();

  Unlock()->Show();
  EXPECT_EQ(ads->mrecCalls, Lines{"Show(UnlockLevel)"});
  EXPECT_FALSE(LevelPanel().gameObject()->activeSelf());
  EXPECT_FALSE(AllPanel().gameObject()->activeSelf());
  framework::Messenger::Broadcast(names::OpenUnlockLevelPanel, 7);
  EXPECT_EQ(View().bgFade->color().a, 0.f);
  EXPECT_EQ(LevelPanel().transform()->localScale().x, 0.f);
  Step(10);  // a sixth of a second: the layer halfway, the panel on its way out past the middle
  EXPECT_GT(View().bgFade->color().a, 0.3f);
  EXPECT_LT(View().bgFade->color().a, 0.6f);
  Step(30);
  EXPECT_FLOAT_EQ(View().bgFade->color().a, 0.8f);
  EXPECT_FLOAT_EQ(LevelPanel().transform()->localScale().x, 1.f);

  // An order past the list opens the panel without an icon, and says so.
  framework::Messenger::Broadcast(names::OpenUnlockLevelPanel, 999);
  EXPECT_EQ(LevelPanel().levelText->text(), "Unlock by beating level 999");
  EXPECT_EQ(LevelPanel().levelImage->sprite(), nullptr);
  Step(40);

  // The panel's close hides the screen.
  LevelPanel().closeButton->Press();
  EXPECT_FALSE(Unlock()->IsShowing());
  EXPECT_EQ(ads->mrecCalls, (Lines{"Show(UnlockLevel)", "Hide()"}));
  EXPECT_FALSE(LevelPanel().gameObject()->activeSelf());
  EXPECT_FALSE(AllPanel().gameObject()->activeSelf());
  EXPECT_EQ(ads->rewardVideo->OnRewarded.Count(), rewardedBefore);
  EXPECT_EQ(ads->rewardVideo->OnVideoOpened.Count(), openedBefore);
  EXPECT_EQ(ads->rewardVideo->OnShowFailed.Count(), failedBefore);
  EXPECT_EQ(ads->mrec->OnLoadSucceeded.Count() + ads->mrec->OnLoadFailed.Count(), mrecBefore);
  EXPECT_EQ(offlineAds->OnUserEarnedReward.Count(), offlineBefore);
  // Hidden, it opens no panel and asks for no video.
  framework::Messenger::Broadcast(names::OpenUnlockAllLevelPanel);
  framework::Messenger::Broadcast(names::OnShowUnlockLevelAds);
  EXPECT_FALSE(AllPanel().gameObject()->activeSelf());
  EXPECT_EQ(ads->rewardCalls, Lines{});

  // Without a ready MREC none is shown.
  ads->mrec->ready = false;
  Forget();
  OpenUnlockAll();
  EXPECT_EQ(ads->mrecCalls, Lines{});
}

}  // namespace
}  // namespace screens_test
