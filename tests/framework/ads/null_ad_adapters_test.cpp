#include "framework/ads/null_ad_adapters.h"

#include <memory>

#include "engine/testing/world_test.h"
#include "framework/ads/ad_decorators.h"
#include "tests/framework/ads/ad_test_support.h"

namespace {

using namespace framework;
using ads_test::ListenAll;
using ads_test::Log;

class NullAdAdaptersTest : public engine::testing::WorldTest {};

class PlainMrec : public MrecDecorator {
 public:
  // Adds no behaviour; it only makes the decorator constructible from a test.
  explicit PlainMrec(std::shared_ptr<IMrecAdapter> a) : MrecDecorator(std::move(a)) {}
};

TEST_F(NullAdAdaptersTest, NullMrecAnswersEveryCallInsideTheCall) {
  IMrecAdapter& mrec = *NullMrecAdapter::Instance();
  Log log;
  ListenAll(mrec, log);

  mrec.Load();
  EXPECT_EQ(log, Log{"OnLoadSucceeded()"});
  // Load reports success, yet the adapter still says it is not ready, so callers cannot take one
  // for the other.
  EXPECT_FALSE(mrec.IsReady());

  log.clear();
  mrec.Show(AdPlacement("win"));
  mrec.Hide();
  mrec.SetPosition(1, 2);
  // Show raises an impression with default data and Hide a dismissal; SetPosition raises nothing.
  // The dismissal carries Unset and not the win passed to Show, so the placement is not
  // remembered.
  EXPECT_EQ(log, (Log{"OnImpressionSuccess(" + ImpressionData().ToString() + ")", "OnDismissed(Unset)"}));
  EXPECT_EQ(NullMrecAdapter::LastPlacement().location, "Unset");
}

TEST_F(NullAdAdaptersTest, NullMrecUnderTwoDecoratorsStillAnswersAtOnce) {
  // The events are raised while outer's call is still running, so both layers must already be
  // subscribed when Load goes inward.
  auto outer = std::make_shared<PlainMrec>(std::make_shared<PlainMrec>(NullMrecAdapter::Instance()));
  Log log;
  ListenAll(*outer, log);
  outer->Load();
  outer->Hide();
  EXPECT_EQ(log, (Log{"OnLoadSucceeded()", "OnDismissed(Unset)"}));
  EXPECT_FALSE(outer->IsReady());
}

TEST_F(NullAdAdaptersTest, OtherNullAdaptersAreNeverReadyAndRaiseNothing) {
  Log log;
  ListenAll(*NullBannerAdapter::Instance(), log);
  ListenAll(*NullInterstitialAdapter::Instance(), log);
  ListenAll(*NullRewardVideoAdapter::Instance(), log);
  ListenAll(*NullCollapsible::Instance(), log);

  IBannerAdapter& banner = *NullBannerAdapter::Instance();
  banner.Load(AdPlacement("bottom"), BannerSize::Adaptive, BannerPosition::Bottom);
  banner.Show();
  banner.Hide();
  banner.Destroy();
  IInterstitialAdapter& interstitial = *NullInterstitialAdapter::Instance();
  interstitial.Load();
  interstitial.Show(AdPlacement("win"));
  IRewardVideoAdapter& video = *NullRewardVideoAdapter::Instance();
  video.Load();
  video.Show(AdReward("hint"), AdPlacement("win"));
  IAppOpenAdapter& appOpen = *NullAppOpenAdapter::Instance();
  appOpen.Load();
  appOpen.Show(AdPlacement("open"));
  ICollapsible& collapsible = *NullCollapsible::Instance();
  collapsible.Load();
  collapsible.Show();
  collapsible.Hide();
  collapsible.Destroy();

  // One log listens to four adapters, so a single event from one of them would fail this check.
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(interstitial.IsReady());
  EXPECT_FALSE(video.IsReady());
  EXPECT_FALSE(appOpen.IsReady());
  // Repeated calls give the same object, which the pointer comparisons in the facade tests rely
  // on.
  EXPECT_EQ(NullInterstitialAdapter::Instance(), NullInterstitialAdapter::Instance());
  EXPECT_NE(NullCollapsibleBanner::Instance(), nullptr);
}

TEST_F(NullAdAdaptersTest, DebugFacadeStartsWithTheNullAdaptersAndSwapsOneFormat) {
  IAdAdapter& ads = *DebugAdAdapter::Instance();
  EXPECT_EQ(ads.Banner(), NullBannerAdapter::Instance());
  EXPECT_EQ(ads.Interstitial(), NullInterstitialAdapter::Instance());
  EXPECT_EQ(ads.RewardVideo(), NullRewardVideoAdapter::Instance());
  EXPECT_EQ(ads.AppOpen(), NullAppOpenAdapter::Instance());
  EXPECT_EQ(ads.Mrec(), NullMrecAdapter::Instance());

  class Interstitial : public InterstitialDecorator {
   public:
    using InterstitialDecorator::InterstitialDecorator;
    // Inherited constructors keep the access they have in the base, so the object is created
    // inside a member function and not through make_shared.
    static std::shared_ptr<Interstitial> Make() {
      return std::shared_ptr<Interstitial>(new Interstitial(NullInterstitialAdapter::Instance()));
    }
  };
  const auto x = Interstitial::Make();
  ads.SetInterstitial(x);
  EXPECT_EQ(ads.Interstitial(), x);
  // The other four formats must be untouched by the swap.
  EXPECT_EQ(ads.Banner(), NullBannerAdapter::Instance());
  EXPECT_EQ(ads.RewardVideo(), NullRewardVideoAdapter::Instance());
  EXPECT_EQ(ads.AppOpen(), NullAppOpenAdapter::Instance());
  EXPECT_EQ(ads.Mrec(), NullMrecAdapter::Instance());
}

TEST_F(NullAdAdaptersTest, DebugFacadeIsFreshInEachRun) {
  // The previous test replaced the interstitial; the world reset puts the null one back.
  EXPECT_EQ(DebugAdAdapter::Instance()->Interstitial(), NullInterstitialAdapter::Instance());
  // Earlier tests hooked listeners to this adapter that refer to their own local logs; a count of
  // zero shows that none was carried over.
  EXPECT_EQ(NullMrecAdapter::Instance()->OnLoadSucceeded.Count(), 0u);
}

TEST_F(NullAdAdaptersTest, DebugFacadeKeepsANullAdapterWhenGivenNone) {
  IAdAdapter& ads = *DebugAdAdapter::Instance();
  // A null pointer selects the null adapter instead of being stored, so callers can use the
  // getter's result without a check.
  ads.SetMrec(nullptr);
  ads.SetRewardVideo(nullptr);
  EXPECT_EQ(ads.Mrec(), NullMrecAdapter::Instance());
  EXPECT_EQ(ads.RewardVideo(), NullRewardVideoAdapter::Instance());
  // This log is the fixture's engine log, not the local event log that other tests declare under
  // the same name.
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "DebugAdAdapter.SetMrec: no adapter given"));
}

TEST_F(NullAdAdaptersTest, DebugFacadeInitializeIsCompleteWhenItReturns) {
  // Nothing is advanced between the call and the check, so the task has to be finished already
  // when it is returned.
  const engine::Task<> task = DebugAdAdapter::Instance()->Initialize();
  EXPECT_TRUE(task.IsCompletedSuccessfully());
}

}  // namespace
