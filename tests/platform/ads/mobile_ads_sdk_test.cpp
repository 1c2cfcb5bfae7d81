/*
 * Exercises banner views, app-open ads, initialisation, consent and the consent setters of
 * mediated networks, with scripted outcomes instead of real ad traffic. A load takes the outcome
 * queued for its unit, then the one for its format, then a default fill. The script, recorder and
 * initialised state are static and shared by the calls, so each outcome is scripted before the
 * call meant to use it. Answers come on later frames, which the tests reach by stepping.
 */
#include "platform/ads/mobile_ads_sdk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/screen.h"
#include "engine/tasks/lifetime.h"
#include "engine/testing/world_test.h"

namespace {

using platform::AdOutcome;
using platform::AdPosition;
using platform::AdSize;
using platform::AdValue;
using platform::BannerView;
using platform::MobileAdsSdk;

class MobileAdsSdkTest : public engine::testing::WorldTest {
 protected:
  // Every answer of a view, as text.
  void Listen(BannerView& view, std::vector<std::string>& heard) {
    // The list is captured by reference while the subscriptions sit in the fixture and outlive the
    // test body, so no frame may be stepped once the caller's list is gone.
    keep_.Listen(view.OnBannerAdLoaded, [&heard] { heard.push_back("loaded"); });
    keep_.Listen(view.OnBannerAdLoadFailed, [&heard](const platform::MobileAdsError& e) {
      heard.push_back("failed " + std::to_string(e.Code) + " " + e.Domain + " " + e.Message + " " + e.Cause);
    });
    keep_.Listen(view.OnAdPaid, [&heard](const AdValue& v) {
      heard.push_back("paid " + std::to_string(v.Value) + " " + v.CurrencyCode);
    });
  }
  engine::LifetimeScope keep_;
};

TEST_F(MobileAdsSdkTest, AViewAnswersItsLoadLaterAndIsPaidOncePerAdWhileOnScreen) {
  // The revenue of 0.0025 comes back as 2500, that is 0.0025 × 1,000,000: payments are counted in
  // millionths of the currency unit.
  AdOutcome fill = AdOutcome::Fill(100, "NetA", 0.0025);
  fill.sourceId = "src-9";
  fill.currency = "EUR";
  MobileAdsSdk::Script().Push("u", fill);
  AdOutcome fail = AdOutcome::Fail(2, 0, "offline");
  fail.domain = "net";
  fail.cause = "socket closed";
  // Queued under the format's name, so the first load takes the fill queued under "u" and leaves
  // this failure for the second.
  MobileAdsSdk::Script().Push("banner", fail);

  auto view = BannerView::Create("u", AdSize::Banner(), AdPosition::Top);
  std::vector<std::string> heard;
  Listen(*view, heard);
  view->LoadAd({});
  EXPECT_TRUE(heard.empty()) << "never inside the call";
  // The fill's 100 ms are 6 frames, so 10 cover both the load and the payment that follows it.
  Step(10);
  EXPECT_EQ(heard, (std::vector<std::string>{"loaded", "paid 2500 EUR"}));
  EXPECT_EQ(view->GetResponseInfo().LoadedAdapterResponseInfo.AdSourceName, "NetA");
  EXPECT_EQ(view->GetResponseInfo().LoadedAdapterResponseInfo.AdSourceId, "src-9");
  view->Hide();
  view->Show();
  Step(3);
  EXPECT_EQ(heard.size(), 2u) << "one payment per served ad";

  heard.clear();
  view->LoadAd({});  // the unit's queue is empty: the format's scripted failure
  Step(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"failed 2 net offline socket closed"}));
}

TEST_F(MobileAdsSdkTest, ADestroyedViewStillDeliversALateAnswerToTheHandlersLeftOnIt) {
  auto view = BannerView::Create("u", AdSize::Banner(), AdPosition::Bottom);
  std::vector<std::string> heard;
  Listen(*view, heard);
  view->LoadAd({});
  view->Destroy();
  // Once the test gives up its own pointer, the load in flight has to keep the view alive until it
  // has answered. The weak pointer then shows that this last reference was released.
  std::weak_ptr<BannerView> weak = view;
  view.reset();
  Step(30);
  EXPECT_EQ(heard, (std::vector<std::string>{"loaded"})) << "delivered, but a destroyed view is never paid";
  EXPECT_TRUE(weak.expired()) << "the answer let go of the view";
}

TEST_F(MobileAdsSdkTest, ANewLoadSupersedesTheAnswerInFlightAndAResetDropsEveryAnswer) {
  // The first load takes this failure, and the second finds the queue empty and gets the default
  // fill. The failure is due after 100 ms, 6 frames, well within the 30 stepped, so its absence
  // from the list shows that the second load replaced it.
  MobileAdsSdk::Script().Push("u", AdOutcome::Fail(3, 100));
  auto view = BannerView::Create("u", AdSize::Banner(), AdPosition::Bottom);
  std::vector<std::string> heard;
  Listen(*view, heard);
  view->LoadAd({});
  view->LoadAd({});
  Step(30);
  EXPECT_EQ(heard, (std::vector<std::string>{"loaded", "paid 1500 USD"}));

  heard.clear();
  view->LoadAd({});
  // The view and the scope holding its subscriptions both outlive the reset, so the empty list
  // means that the pending answer itself was dropped.
  MobileAdsSdk::Reset();
  Step(30);
  EXPECT_TRUE(heard.empty());
}

TEST_F(MobileAdsSdkTest, AnAdaptiveSizeAtFullWidthTakesTheScreenWidthInUnits) {
  engine::Screen::SetResolution(1080, 1920);
  // 1080 pixels at a density of 2.7 are 1080 / 2.7 = 400 units, the width expected below.
  MobileAdsSdk::SetScreenDensity(2.7f);
  auto adaptive = BannerView::Create("u", AdSize::AnchoredAdaptive(AdSize::kFullWidth), AdPosition::Bottom);
  EXPECT_EQ(adaptive->Size().width, 400);
  // The height is checked only against bounds, so the way it is worked out may change within 50 to
  // 90 units.
  EXPECT_GE(adaptive->Size().height, 50);
  EXPECT_LE(adaptive->Size().height, 90);
  // RequestedSize keeps the full-width marker as it was passed, while Size gives the resolved
  // units.
  EXPECT_EQ(adaptive->RequestedSize(), AdSize::AnchoredAdaptive(AdSize::kFullWidth));
  EXPECT_EQ(BannerView::Create("u", AdSize::IABBanner(), AdPosition::Top)->Size(), (AdSize{468, 60}));
}

TEST_F(MobileAdsSdkTest, AnAppOpenAdOpensPaysAndClosesAndShowsOnlyOnce) {
  platform::AdShowOutcome show = platform::AdShowOutcome::Shown(500);
  // 500 ms on screen are 30 frames: one frame after Show the ad is still open, and 30 more bring
  // it to its close.
  MobileAdsSdk::Script().PushShow("appopen", show);
  std::shared_ptr<platform::AppOpenAd> ad;
  // The callback carries an ad or an error. Here the error is empty and the ad is kept for the
  // show; in the failed load further down the ad is null and the error is set.
  platform::AppOpenAd::Load("aoa", {}, [&](std::shared_ptr<platform::AppOpenAd> a, auto error) {
    EXPECT_FALSE(error.has_value());
    ad = std::move(a);
  });
  ASSERT_TRUE(StepUntil([&] { return ad != nullptr; }, 60));
  std::vector<std::string> heard;
  // Declared after the ad and the list, so it is destroyed before either of them.
  engine::LifetimeScope keep;
  keep.Listen(ad->OnAdFullScreenContentOpened, [&] { heard.push_back("opened"); });
  keep.Listen(ad->OnAdImpressionRecorded, [&] { heard.push_back("impression"); });
  keep.Listen(ad->OnAdPaid, [&](const AdValue& v) { heard.push_back("paid " + std::to_string(v.Value)); });
  keep.Listen(ad->OnAdFullScreenContentClosed, [&] { heard.push_back("closed"); });
  keep.Listen(ad->OnAdFullScreenContentFailed,
              [&](const platform::MobileAdsError& e) { heard.push_back("failed " + e.Message); });
  ad->Show();
  Step(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"opened", "impression", "paid 1500"}));
  EXPECT_TRUE(ad->IsShowing());
  Step(30);
  EXPECT_EQ(heard.back(), "closed");
  EXPECT_FALSE(ad->CanShowAd());
  // A used ad answers a further Show with a failure event on the next frame and does not open
  // again, so another show needs another Load.
  ad->Show();
  Step(1);
  EXPECT_EQ(heard.back(), "failed The ad has already been shown.");

  std::optional<platform::MobileAdsError> error;
  MobileAdsSdk::Script().Push("aoa", AdOutcome::Fail(3, 0, "no fill"));
  platform::AppOpenAd::Load("aoa", {}, [&](std::shared_ptr<platform::AppOpenAd> a, auto e) {
    EXPECT_EQ(a, nullptr);
    error = e;
  });
  Step(2);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Code, 3);
}

TEST_F(MobileAdsSdkTest, InitialisationAndConsentAnswerAsScripted) {
  bool initialised = false;
  MobileAdsSdk::Initialize([&](const platform::InitializationStatus&) { initialised = true; });
  // The state follows the answer and not the call, so it still reads false right after Initialize.
  EXPECT_FALSE(MobileAdsSdk::IsInitialized());
  ASSERT_TRUE(StepUntil([&] { return initialised; }, 60));
  EXPECT_TRUE(MobileAdsSdk::IsInitialized());

  std::vector<std::string> heard;
  // Builds a handler that tags its answer with a step name: no error gives "update ok", an error
  // gives "update error offline". The name is kept as a pointer, so callers pass string literals,
  // which last as long as the program.
  auto note = [&](const char* step) {
    return [&heard, step](std::optional<platform::FormError> e) {
      heard.push_back(std::string(step) + (e ? " error " + e->Message : " ok"));
    };
  };
  // With nothing scripted, the update ends in Required and the form moves that to Obtained.
  platform::ConsentService::Update({}, note("update"));
  Step(2);
  EXPECT_EQ(platform::ConsentService::Status(), platform::ConsentStatus::Required);
  platform::ConsentService::LoadAndShowConsentFormIfRequired(note("form"));
  Step(2);
  EXPECT_TRUE(platform::ConsentService::FormShown());
  EXPECT_EQ(platform::ConsentService::Status(), platform::ConsentStatus::Obtained);

  platform::ConsentService::ScriptUpdate(platform::Outcome::Fail(5, "offline"));
  platform::ConsentService::Update({true}, note("update"));
  platform::ConsentService::ScriptForm(platform::Outcome::Fail(7, "form broken"));
  // The form is asked for before any frame has passed since the update, so both failures are in
  // flight together, and the list shows them answered in call order.
  platform::ConsentService::LoadAndShowConsentFormIfRequired(note("form"));
  Step(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"update ok", "form ok", "update error offline",
                                             "form error form broken"}));
  // Last picks the second Update, the one made with {true}.
  EXPECT_EQ(MobileAdsSdk::Recorder().Last("ConsentService.Update")->args["tagForUnderAgeOfConsent"], true);

  // The SDK is still initialised from the start of this test, so it is reset before the silent
  // case is tried.
  MobileAdsSdk::Reset();
  MobileAdsSdk::ScriptInitialize(AdOutcome::Never());
  initialised = false;
  MobileAdsSdk::Initialize([&](const platform::InitializationStatus&) { initialised = true; });
  // The default initialisation answered within 60 frames above, so silence over 120 is more than a
  // slow answer.
  Step(120);
  EXPECT_FALSE(initialised) << "a never-answering initialisation holds";
}

TEST_F(MobileAdsSdkTest, TheMediatedNetworksConsentSettersAreRecorded) {
  platform::MediatedNetworks::SetLiftoffGdprStatus(true, "v1.0.0");
  platform::MediatedNetworks::SetConsentMetaData("gdpr.consent", true);
  platform::MediatedNetworks::SetIronSourceConsent(true);
  EXPECT_EQ(platform::MediatedNetworks::LiftoffGdprStatus(), true);
  EXPECT_EQ(platform::MediatedNetworks::LiftoffConsentString(), "v1.0.0");
  EXPECT_EQ(platform::MediatedNetworks::ConsentMetaData("gdpr.consent"), true);
  // A key that was not set reads as nullopt and not as false, which keeps "not told" apart from
  // "refused".
  EXPECT_EQ(platform::MediatedNetworks::ConsentMetaData("other"), std::nullopt);
  EXPECT_EQ(platform::MediatedNetworks::IronSourceConsent(), true);
  // Names are listed in call order, and the getters read above leave no record.
  EXPECT_EQ(
      MobileAdsSdk::Recorder().Names(),
      (std::vector<std::string>{"Liftoff.SetGdprStatus", "ConsentMetaData.Set", "IronSource.SetConsent"}));
}

}  // namespace
