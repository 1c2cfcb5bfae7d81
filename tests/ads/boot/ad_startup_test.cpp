/*
 * Boots a bare game context with the ad start-up against scripted SDKs and checks what comes out:
 * the nesting of the ad stacks, the records sent for ad results, the MREC's place, the consent
 * passed to the SDKs and the waits on SDKs that stay silent. A case scripts its SDKs first, then
 * calls the fixture's boot, which steps frames until the ad steps are over, and then reads
 * recorders, log lines and published records. Bus subscriptions made in set-up turn the records
 * into text that the cases compare.
 */
#include "ads/boot/ad_startup.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/render/screen.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "framework/ads/ad_decorators.h"
#include "framework/events/async_message_bus.h"
#include "game/context/game_context.h"
#include "game/context/null_boot_services.h"
#include "game/records/records.h"
#include "platform/ads/mediation_sdk.h"
#include "platform/ads/mobile_ads_sdk.h"
#include "platform/ads/offline_ads_sdk.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/attribution/attribution_sdk.h"
#include "platform/device/device.h"
#include "platform/remote_config/remote_config_sdk.h"

namespace {

using platform::AdOutcome;
using platform::AnalyticsSdk;
using platform::AttributionSdk;
using platform::ConsentService;
using platform::MediatedNetworks;
using platform::MediationSdk;
using platform::Outcome;
using Names = std::vector<std::string>;

// Turns a type's name into readable form. The library returns a buffer from malloc, so the text is
// copied before the buffer is freed; when demangling fails the raw name is used, and freeing null
// does nothing.
std::string Demangle(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name != nullptr ? name : type.name();
  std::free(name);
  return out;
}

// The layers of a stack, outermost first, by class name.
template <typename Decorator, typename Adapter>
Names Layers(std::shared_ptr<Adapter> adapter) {
  Names out;
  while (adapter) {
    // Dereferencing gives the dynamic type, so this names the concrete layer and not the
    // interface.
    out.push_back(Demangle(typeid(*adapter)));
    auto* decorator = dynamic_cast<Decorator*>(adapter.get());
    // The innermost adapter is not a decorator, so the cast gives null and the loop ends after its
    // name is stored. An MREC stack of two decorators around one adapter yields three names.
    adapter = decorator != nullptr ? decorator->Inner() : nullptr;
  }
  return out;
}

// A bare context on an object of its own (no scene), running the two start-up tasks with the ad
// start-up under test.
class AdStartupTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Skipping here leaves the rest of set-up undone, but tear-down still runs, so it has to cope
    // with a null previous start-up.
    if (std::getenv("PUZZLE_CONTENT") == nullptr) GTEST_SKIP() << "PUZZLE_CONTENT is not set";
    startup = std::make_shared<ads::AdStartup>(std::make_shared<ads::PlaygapOfflineAds>());
    previous_ = game::BootServices::SetAdStartup(startup);
    // The remote values a case sets arrive before any ad step reads them.
    platform::RemoteConfigSdk::ScriptFetch(Outcome::Succeed(1));
    records_.push_back(framework::AsyncMessageBus::Default().Subscribe<game::AdsRequested>(
        [this](game::AdsRequested r, engine::CancellationToken) {
          // Brackets keep an empty network visible as [], and the flag prints as 1 or 0.
          published.push_back("AdsRequested " + r.AdFormat + " " + r.AdPlatform + " [" + r.AdNetwork + "] " +
                              r.Placement + " " + std::to_string(r.IsLoad));
          return engine::Task<>::CompletedTask();
        }));
    records_.push_back(framework::AsyncMessageBus::Default().Subscribe<game::AdsImpression>(
        [this](game::AdsImpression r, engine::CancellationToken) {
          // The revenue count is read when the record arrives, so the text also proves the order:
          // "after 1 revenues" means that attribution had heard of the impression before the
          // record was delivered.
          published.push_back("AdsImpression " + r.AdFormat + " " + r.AdPlatform + " [" + r.AdNetwork + "] " +
                              r.Placement + " " + std::to_string(r.IsShow) + " " + std::to_string(r.Value) +
                              " after " + std::to_string(AttributionSdk::Recorder().Count("AdRevenue")) +
                              " revenues");
          return engine::Task<>::CompletedTask();
        }));
    records_.push_back(framework::AsyncMessageBus::Default().Subscribe<ads::InitAdCompleted>(
        [this](ads::InitAdCompleted, engine::CancellationToken) {
          ++initAdCompleted;
          return engine::Task<>::CompletedTask();
        }));
  }
  void TearDown() override {
    // The handlers capture this fixture, so their subscriptions are dropped before the world is
    // taken down.
    records_.clear();
    if (previous_) game::BootServices::SetAdStartup(previous_);
    WorldTest::TearDown();
  }

  // Starts the configuration and service tasks; steps until the service task is past the ad steps
  // and their 3,000 ms wait (the later steps need the level sheets, which a bare context lacks).
  void Boot(int maxFrames = 60 * 40) {
    context = engine::GameObject::Create("GameContext")->AddComponent<game::GameContext>();
    // Listening starts before the tasks do, or the earliest steps would be missed.
    context->OnServiceStep.Add(
        [this](const std::string& name) { steps.emplace_back(name, engine::Time::frameCount()); });
    config_ = context->InitConfigService();
    services_ = context->InitServices();
    // Stops at the first step after the ad work, or early if the service task ends; the next
    // assertion tells the two apart. A failure returns from this function alone, and the calling
    // case goes on.
    ASSERT_TRUE(
        StepUntil([this] { return StepFrame("InitCurrencies") >= 0 || services_.IsCompleted(); }, maxFrames))
        << "the boot did not get past the ad steps";
    ASSERT_GE(StepFrame("InitCurrencies"), 0) << "the service task ended early";
  }
  // Gives the frame at which a step was first announced, or -1 if it was not; the difference
  // between two results measures a wait in frames.
  int StepFrame(const std::string& name) const {
    for (const auto& [step, frame] : steps)
      if (step == name) return frame;
    return -1;
  }
  // Counts the log lines that begin with the prefix: searching backwards from position 0 can match
  // only at the start.
  int Lines(const std::string& prefix) const {
    int n = 0;
    for (const auto& line : log->lines)
      if (line.text.rfind(prefix, 0) == 0) ++n;
    return n;
  }
  // Hands over the records so far and leaves the list empty, so the next comparison sees just the
  // newer ones.
  std::vector<std::string> Take() { return std::exchange(published, {}); }

  std::shared_ptr<ads::AdStartup> startup;
  game::GameContext* context = nullptr;
  std::vector<std::pair<std::string, int>> steps;
  std::vector<std::string> published;
  int initAdCompleted = 0;

 private:
  std::shared_ptr<game::IAdStartup> previous_;
  std::vector<std::shared_ptr<framework::IDisposable>> records_;
  // Kept as members because the service task may still be waiting when the boot helper returns.
  engine::Task<> config_;
  engine::Task<> services_;
};

// ---- the stacks ----

struct Composition {
  // Used as the test's name suffix, so it has to be unique within the table and made of letters,
  // digits or underscores.
  const char* name;
  bool editor;
  bool admobBanner;
  bool collapsible;
  // Outermost layer first. For app-open only the first entry is compared, since that adapter is
  // checked without walking its layers.
  Names facade, banner, interstitial, mrec, appOpen, rewardVideo;
  const char* collapsibleBanner;
};

// These lists are filled at run time and copied into the table further down. Initialisation within
// a file follows the order of definition, so they have to stay above it.
const Names kInterstitial = {"ads::ThrottleInterstitialByCooldown", "ads::AutoRequestInterstitial",
                             "ads::SingularLogInterstitial", "ads::LogInterstitialStartLoadingTime",
                             "ads::AmazonMaxInterstitial"};
const Names kMrec = {"ads::AutoRequestMrec", "ads::LogMrecStartLoadingTime", "ads::MaxMrec"};
const Names kRewardVideo = {"ads::AutoRequestRewardVideo", "ads::SingularLogRewardVideo",
                            "ads::LogRewardStartLoadingTime", "ads::AmazonMaxRewardVideo"};
const Names kFacade = {"ads::AmazonMaxAdapter", "ads::MaxAdapter"};

class AdStackCompositionTest : public AdStartupTest, public ::testing::WithParamInterface<Composition> {};

TEST_P(AdStackCompositionTest, EachFormatIsNestedAsTheBootBuildsIt) {
  const Composition& c = GetParam();
  platform::Device::SetIsEditor(c.editor);
  platform::RemoteConfigSdk::SetServerValues(
      {{"use_admob_banner", c.admobBanner}, {"show_collap_ad", c.collapsible}});
  Boot();
  const std::shared_ptr<framework::IAdAdapter>& ads = context->Ads();
  ASSERT_NE(ads, nullptr);
  EXPECT_EQ((Layers<framework::AdapterDecorator>(ads)), c.facade);
  EXPECT_EQ((Layers<framework::BannerDecorator>(ads->Banner())), c.banner);
  EXPECT_EQ((Layers<framework::InterstitialDecorator>(ads->Interstitial())), c.interstitial);
  EXPECT_EQ((Layers<framework::MrecDecorator>(ads->Mrec())), c.mrec);
  EXPECT_EQ((Layers<framework::RewardVideoDecorator>(ads->RewardVideo())), c.rewardVideo);
  EXPECT_EQ(Demangle(typeid(*ads->AppOpen())), c.appOpen[0]);
  EXPECT_EQ(Demangle(typeid(*context->CollapsibleBanner())), c.collapsibleBanner);
  EXPECT_TRUE(context->IsAdmobConsentUpdateCompleted());
  EXPECT_TRUE(context->GameData()->IsConnectedInternet());

  if (c.editor) {
    // Nothing of the device path: no ids, no flags, no handlers, no completion.
    EXPECT_EQ(AttributionSdk::CustomUserId(), "");
    EXPECT_EQ(MediationSdk::Recorder().Count("SetHasUserConsent"), 0);
    EXPECT_EQ(MediationSdk::Recorder().Count("InitializeSdk"), 0);
    EXPECT_TRUE(AnalyticsSdk::EventsNamed("init_ads_completed").empty());
    EXPECT_EQ(initAdCompleted, 0);
    EXPECT_EQ(Lines("use admob banner: "), 0);
    return;
  }
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error,
                            c.admobBanner ? "use admob banner: True" : "use admob banner: False"));
  // The undecorated MREC is kept beside its stack.
  EXPECT_EQ((Layers<framework::MrecDecorator>(ads->Mrec())).back(), Demangle(typeid(*context->maxMrec())));
  EXPECT_EQ(AnalyticsSdk::EventsNamed("init_ads_completed").size(), 1u);
  EXPECT_TRUE(AnalyticsSdk::EventsNamed("init_ads_completed")[0].params.empty());
  EXPECT_EQ(initAdCompleted, 1);

  // A fresh GUID to attribution and analytics, the instance id to the mediation SDK, then the
  // device identifier just before the SDK starts.
  const std::string guid = AttributionSdk::CustomUserId();
  EXPECT_TRUE(
      std::regex_match(guid, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")))
      << guid;
  EXPECT_EQ(AnalyticsSdk::UserProperties().at("attribution_id"), guid);
  Names userIds;
  Names order;
  // Handler subscriptions are left out of the order, so the sequence compared below holds just the
  // calls that configure and start the SDK.
  for (const auto& call : MediationSdk::Recorder().Calls()) {
    if (call.name == "SetUserId") userIds.push_back(call.args["id"].get<std::string>());
    if (call.name != "AddHandler") order.push_back(call.name);
  }
  ASSERT_EQ(userIds.size(), 2u);
  EXPECT_NE(userIds[0], platform::Device::DeviceUniqueIdentifier()) << "first the analytics instance id";
  EXPECT_EQ(userIds[1], platform::Device::DeviceUniqueIdentifier());
  EXPECT_EQ(MediationSdk::UserId(), platform::Device::DeviceUniqueIdentifier());
  ASSERT_GE(order.size(), 6u);
  // The consent flags and the key are in place before the SDK starts. SetUserId stands twice: the
  // instance id comes first, and the device identifier replaces it just before the start.
  EXPECT_EQ(Names(order.begin(), order.begin() + 6), (Names{"SetUserId", "SetHasUserConsent", "SetDoNotSell",
                                                            "SetSdkKey", "SetUserId", "InitializeSdk"}));
  // Both app-open ads are asked for: the mobile ads one before the keys are read, the mediation
  // one at the end.
  EXPECT_EQ(platform::MobileAdsSdk::Recorder().Count("AppOpenAd.Load"), 1);
  EXPECT_EQ(MediationSdk::Recorder().Count("LoadAppOpenAd"), 1);
}

// The two device rows swap the banner flag and the collapsible flag, so both values of each are
// seen on a device. The editor row turns both on and still gets the editor adapters: the editor
// check outweighs the remote values.
const Composition kCompositions[] = {
    {"DeviceMediationBanner",
     false,
     false,
     true,
     kFacade,
     {"ads::AutoRequestBanner", "ads::LogBannerStartLoadingTime", "ads::AmazonMaxBanner"},
     kInterstitial,
     kMrec,
     {"ads::MaxAppOpen"},
     kRewardVideo,
     "ads::CollapsibleBannerAdapter"},
    {"DeviceMobileAdsBanner",
     false,
     true,
     false,
     kFacade,
     {"ads::AutoRequestBanner", "ads::FirebaseMeasureRevenueBanner", "ads::LogBannerStartLoadingTime",
      "ads::AdmobBanner"},
     kInterstitial,
     kMrec,
     {"ads::MaxAppOpen"},
     kRewardVideo,
     "framework::NullCollapsible"},
    {"Editor",
     true,
     true,
     true,
     {"framework::DebugAdAdapter"},
     {"framework::NullBannerAdapter"},
     {"ads::LogLtvInterstitial", "ads::EditorInterstitialAdapter"},
     {"framework::NullMrecAdapter"},
     {"framework::NullAppOpenAdapter"},
     {"ads::LogLtvRewardVideo", "ads::FreeRewardVideoAdapter"},
     "framework::NullCollapsible"},
};

INSTANTIATE_TEST_SUITE_P(Stacks, AdStackCompositionTest, ::testing::ValuesIn(kCompositions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdStartupGuid, EachLaunchGetsItsOwnVersionFourGuid) {
  const std::string a = ads::AdStartup::NewGuid();
  // Stricter than the pattern in the composition test: the third group starts with the version
  // digit 4, and the fourth with 8, 9, a or b, which marks the variant.
  EXPECT_TRUE(
      std::regex_match(a, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << a;
  EXPECT_NE(a, ads::AdStartup::NewGuid());
}

// ---- the handlers ----

TEST_F(AdStartupTest, EveryAdResultBecomesItsRecordWithTheFixedTexts) {
  Boot();
  const std::shared_ptr<framework::IAdAdapter> ads = context->Ads();
  // Drops whatever the boot published, so that each case compares its own record.
  Take();
  // The placement in this error appears in none of the expected records: a request says game_open,
  // and a failed show uses the event's own placement or, for a reward, game_open.
  const framework::AdError error(framework::AdPlacement("shown_here"), framework::AdErrorCode::NoAdToShow,
                                 "none");
  // The placement is left unset, which is why the expected impression texts have two blanks in a
  // row before the 1.
  auto impression = [](framework::AdFormat format) {
    framework::ImpressionData data;
    data.AdFormat = format;
    data.AdNetwork = "NetA";
    data.Revenue = 0.25;
    return data;
  };
  struct Case {
    const char* name;
    std::function<void()> raise;
    std::string record;
  };
  // Order matters here: the revenue count is not reset between cases, so the four impressions
  // expect 1, 2, 3 and 4. The failed shows come before them and expect 0, as nothing has been
  // reported yet.
  const std::vector<Case> cases = {
      {"banner loaded", [&] { ads->Banner()->OnLoadSucceeded.Invoke(framework::AdPlacement("Bottom")); },
       "AdsRequested Banner ApplovinMax [] game_open 1"},
      {"banner failed", [&] { ads->Banner()->OnLoadFailed.Invoke(error); },
       "AdsRequested Banner ApplovinMax [] game_open 0"},
      {"interstitial loaded", [&] { ads->Interstitial()->OnLoadSucceeded.Invoke(); },
       "AdsRequested Interstitial ApplovinMax [] game_open 1"},
      {"interstitial failed", [&] { ads->Interstitial()->OnLoadFailed.Invoke(error); },
       "AdsRequested Interstitial ApplovinMax [] game_open 0"},
      {"rewarded loaded", [&] { ads->RewardVideo()->OnLoadSucceeded.Invoke(); },
       "AdsRequested RewardedVideo ApplovinMax [] game_open 1"},
      {"rewarded failed", [&] { ads->RewardVideo()->OnLoadFailed.Invoke(error); },
       "AdsRequested RewardedVideo ApplovinMax [] game_open 0"},
      {"mrec loaded", [&] { ads->Mrec()->OnLoadSucceeded.Invoke(); },
       "AdsRequested Mrec ApplovinMax [] game_open 1"},
      {"mrec failed", [&] { ads->Mrec()->OnLoadFailed.Invoke(error); },
       "AdsRequested Mrec ApplovinMax [] game_open 0"},
      {"interstitial show failed",
       [&] { ads->Interstitial()->OnShowFailed.Invoke(framework::AdPlacement("win_next"), error); },
       "AdsImpression Interstitial ApplovinMax [] win_next 0 0.000000 after 0 revenues"},
      {"rewarded show failed",
       [&] { ads->RewardVideo()->OnShowFailed.Invoke(framework::AdReward("hint"), error); },
       "AdsImpression RewardedVideo ApplovinMax [] game_open 0 0.000000 after 0 revenues"},
      {"banner impression",
       [&] { ads->Banner()->OnImpressionSuccess.Invoke(impression(framework::AdFormat::Banner)); },
       "AdsImpression Banner ApplovinMax [NetA]  1 0.250000 after 1 revenues"},
      {"interstitial impression",
       [&] {
         ads->Interstitial()->OnImpressionSuccess.Invoke(impression(framework::AdFormat::Interstitial));
       },
       "AdsImpression Interstitial ApplovinMax [NetA]  1 0.250000 after 2 revenues"},
      {"rewarded impression",
       [&] {
         ads->RewardVideo()->OnImpressionSuccess.Invoke(impression(framework::AdFormat::RewardedVideo));
       },
       "AdsImpression RewardedVideo ApplovinMax [NetA]  1 0.250000 after 3 revenues"},
      // The record names the impression's own format, whichever adapter reported it.
      {"mrec impression",
       [&] { ads->Mrec()->OnImpressionSuccess.Invoke(impression(framework::AdFormat::Banner)); },
       "AdsImpression Banner ApplovinMax [NetA]  1 0.250000 after 4 revenues"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.raise();
    // The record reaches its subscriber through the async bus, so a frame is stepped before the
    // comparison. Exactly one record is expected for each result.
    Step();
    EXPECT_EQ(Take(), Names{c.record});
  }
  // Attribution hears each impression as "Applovin" revenue in "USD".
  const platform::RecordedCall* revenue = AttributionSdk::Recorder().Last("AdRevenue");
  ASSERT_NE(revenue, nullptr);
  EXPECT_EQ(revenue->args["ad_platform"], "Applovin");
  EXPECT_EQ(revenue->args["currency"], "USD");
  EXPECT_DOUBLE_EQ(revenue->args["revenue"].get<double>(), 0.25);
}

TEST_F(AdStartupTest, ABannerThatLoadsIsShownBeforeItsRecordGoesOut) {
  Boot();
  Take();
  const std::string unit = ads::AdSettings::Load().MaxBannerUnitId;
  std::vector<bool> visibleAtRecord;
  // Looks at the view at the moment the request's record is delivered; a check after the wait
  // could not tell which of the two came first.
  auto seen = framework::AsyncMessageBus::Default().Subscribe<game::AdsRequested>(
      [&](game::AdsRequested, engine::CancellationToken) {
        visibleAtRecord.push_back(MediationSdk::IsViewVisible(unit));
        return engine::Task<>::CompletedTask();
      });
  Names seenByPlayer;
  // Held, so the lines of later tests find no listener of this one.
  engine::Subscription watching =
      game::PlayerView::Lines().Subscribe([&](const std::string& line) { seenByPlayer.push_back(line); });
  EXPECT_FALSE(MediationSdk::IsViewVisible(unit));
  context->Ads()->Banner()->Load(framework::AdPlacement("Bottom"), framework::BannerSize::Adaptive,
                                 framework::BannerPosition::Bottom);
  // The wait ends with the first record, yet two are expected below, so the impression has to
  // arrive without a further frame.
  ASSERT_TRUE(StepUntil([this] { return !published.empty(); }, 120));
  // Shown on the load, the banner is seen at once: its impression follows the request's record.
  EXPECT_EQ(Take(), (Names{"AdsRequested Banner ApplovinMax [] game_open 1",
                           "AdsImpression Banner ApplovinMax [SimNetwork]  1 0.001500 after 1 revenues"}));
  EXPECT_EQ(visibleAtRecord, std::vector<bool>{true});
  ASSERT_EQ(seenByPlayer.size(), 1u);
  EXPECT_EQ(seenByPlayer[0].rfind("Bottom banner shown at ", 0), 0u) << seenByPlayer[0];
}

// ---- the MREC's place ----

TEST(MrecPosition, CentredWithItsLowerEdgeAHundredUnitsAboveTheBottom) {
  struct Case {
    int width, height;
    float density, mrecWidth, mrecHeight;
    ads::MrecPosition at;
  };
  // The pixel size is divided by the density; x is then (width - MREC width) / 2 and y is height -
  // MREC height - 100, both rounded up. In the first row (411.43 - 300) / 2 = 55.71 gives 56, and
  // 914.29 - 250 - 100 = 564.29 gives 565.
  const std::vector<Case> cases = {
      {1080, 2400, 2.625f, 300, 250, {56, 565}},  // w 411.43, h 914.29
      {1080, 1920, 2.625f, 300, 250, {56, 382}},
      {1080, 2400, 2.625f, 320, 300, {46, 515}},
      {720, 1280, 2.f, 300, 250, {30, 290}},  // whole numbers stay as they are
  };
  for (const Case& c : cases)
    EXPECT_EQ(ads::MrecPositionOnScreen(c.width, c.height, c.density, c.mrecWidth, c.mrecHeight), c.at)
        << c.width << "x" << c.height << " at " << c.density << ", " << c.mrecWidth << "x" << c.mrecHeight;
}

TEST_F(AdStartupTest, TheMrecIsCreatedAtItsFixedPlaceThenMovedAtEachLoadByTheDefaultSizeFirst) {
  engine::Screen::SetResolution(1080, 2400);
  MediationSdk::SetScreenDensity(2.625f);
  // A reported size unlike 300 x 250 makes the two placements differ, so the test can tell which
  // size was used.
  MediationSdk::SetMRecSize(320, 300);
  Boot();
  const std::string unit = ads::AdSettings::Load().MaxMrecUnitId;
  auto frame = [&] {
    const platform::MediationRect r = MediationSdk::ViewFrame(unit);
    return std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y));
  };
  EXPECT_EQ(frame(), "42,484");
  EXPECT_FALSE(context->isMrecFirstSuccessLoad());
  const std::shared_ptr<framework::IMrecAdapter> mrec = context->Ads()->Mrec();
  mrec->Load();
  ASSERT_TRUE(StepUntil([&] { return context->isMrecFirstSuccessLoad(); }, 120));
  EXPECT_EQ(frame(), "56,565") << "300 x 250 at the first load, whatever the layout says";
  // Nothing has been taken since the boot, so a single record also shows that the boot published
  // none.
  EXPECT_EQ(Take(), Names{"AdsRequested Mrec ApplovinMax [] game_open 1"}) << "positioned, then reported";
  // Raised by hand as a second load. The move happens inside the call, since no frame is stepped
  // before the corner is read again, and with 320 x 300 it goes to x 46, y 515.
  mrec->OnLoadSucceeded.Invoke();
  EXPECT_EQ(frame(), "46,515") << "the reported layout afterwards";
}

// ---- consent ----

struct ConsentCase {
  const char* name;
  // Runs before the boot, since the consent step starts and may finish inside it.
  std::function<void()> script;
  bool granted;
  const char* error;  // the one error line of the consent step; null when none
};

class ConsentOutcomeTest : public AdStartupTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentOutcomeTest, EverySdkHearsWhatTheUserAnswered) {
  const ConsentCase& c = GetParam();
  c.script();
  Boot();
  const bool g = c.granted;
  // Completed means that the step is over, not that it succeeded: errors and silence set it as
  // well.
  EXPECT_TRUE(context->IsAdmobConsentUpdateCompleted());
  EXPECT_EQ(context->IsAdConsentGranted(), g);
  const platform::RecordedCall* update = platform::MobileAdsSdk::Recorder().Last("ConsentService.Update");
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(update->args["tagForUnderAgeOfConsent"], false);
  // The three networks of the mobile ads SDK, the mediation SDK and attribution.
  EXPECT_EQ(MediatedNetworks::LiftoffGdprStatus(), g);
  EXPECT_EQ(MediatedNetworks::LiftoffConsentString(), "v1.0.0");
  EXPECT_EQ(MediatedNetworks::ConsentMetaData("gdpr.consent"), g);
  EXPECT_EQ(MediatedNetworks::IronSourceConsent(), g);
  EXPECT_EQ(MediationSdk::HasUserConsent(), g);
  EXPECT_EQ(MediationSdk::IsDoNotSell(), !g);
  EXPECT_EQ(AttributionSdk::IsTrackingOptedIn(), g);
  // Attribution gets one call of the right kind and none of the other, so an early guess corrected
  // later would fail here.
  EXPECT_EQ(AttributionSdk::Recorder().Count(g ? "TrackingOptIn" : "TrackingOptOut"), 1);
  EXPECT_EQ(AttributionSdk::Recorder().Count(g ? "TrackingOptOut" : "TrackingOptIn"), 0);
  // The SDK's errors and the step's timeout log under different prefixes. In the failing rows
  // their sum has to be 1, so an error that was also reported as a timeout would fail.
  const int umpLines = Lines("[UMP] ");
  const int timeouts = Lines("[InitServices] InitAdmobConsent has not answered in 10 s");
  if (c.error == nullptr) {
    EXPECT_EQ(umpLines + timeouts, 0);
  } else {
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.error));
    EXPECT_EQ(umpLines + timeouts, 1);
  }
  // The stack is built in every case.
  EXPECT_EQ(Demangle(typeid(*context->Ads())), "ads::AmazonMaxAdapter");
}

// Silence and errors count as a refusal, while a form that is not required counts as consent. The
// first row scripts nothing and relies on the simulated user agreeing.
const ConsentCase kConsentCases[] = {
    {"Consents", [] {}, true, nullptr},
    {"NotRequired", [] { ConsentService::SetFormRequired(false); }, true, nullptr},
    {"Refuses", [] { ConsentService::SetUserConsents(false); }, false, nullptr},
    {"UpdateError", [] { ConsentService::ScriptUpdate(Outcome::Fail(2, "offline")); }, false,
     "[UMP] offline"},
    {"FormError", [] { ConsentService::ScriptForm(Outcome::Fail(3, "no form")); }, false, "[UMP] no form"},
    {"UpdateNeverAnswers", [] { ConsentService::ScriptUpdate(Outcome::Never()); }, false,
     "[InitServices] InitAdmobConsent has not answered in 10 s"},
    {"FormNeverAnswers", [] { ConsentService::ScriptForm(Outcome::Never()); }, false,
     "[InitServices] InitAdmobConsent has not answered in 10 s"},
};

INSTANTIATE_TEST_SUITE_P(Answers, ConsentOutcomeTest, ::testing::ValuesIn(kConsentCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdStartupTest, AConsentAnswerAfterTheBootHasGoneOnChangesNothing) {
  // The update answers after 11 s: the boot has given up on it at 10 s.
  ConsentService::ScriptUpdate(Outcome::Succeed(60 * 11));
  Boot();
  // By now the late answer has come: the boot alone spends 10 s on the consent and 3 s on its
  // closing wait, and 3 s more follow here.
  Step(60 * 3);
  EXPECT_FALSE(context->IsAdConsentGranted());
  // A late success must not lead on to the form either.
  EXPECT_EQ(platform::MobileAdsSdk::Recorder().Count("ConsentService.LoadAndShowConsentFormIfRequired"), 0);
  EXPECT_EQ(MediationSdk::HasUserConsent(), false);
}

// ---- SDKs that never answer ----

struct SilentSdk {
  const char* name;
  std::function<void()> script;
  Names errors;  // the lines that say so
  int seconds;   // how long the boot waited for it
};

class SilentSdkTest : public AdStartupTest, public ::testing::WithParamInterface<SilentSdk> {};

TEST_P(SilentSdkTest, ItsOwnLimitEndsTheWaitAndTheStackIsStillBuilt) {
  const SilentSdk& c = GetParam();
  c.script();
  Boot();
  for (const std::string& error : c.errors) EXPECT_EQ(Lines(error), 1) << error;
  // The guard around the whole ad service stays quiet: the inner limits end the wait before it
  // does.
  EXPECT_EQ(Lines("[InitServices] InitAdsService has not answered"), 0);
  // Both step marks are frame numbers, so this covers the ad steps from the consent up to the
  // offline SDK, not the final 3 s wait.
  const int waited = StepFrame("InitPlaygapSDK") - StepFrame("InitAdmobConsent");
  // The bounds leave less than two seconds for the other steps. With 15 s of limits the span is at
  // least 900 and below 1020 frames.
  EXPECT_GE(waited, 60 * c.seconds);
  EXPECT_LT(waited, 60 * (c.seconds + 2));
  EXPECT_EQ(Demangle(typeid(*context->Ads())), "ads::AmazonMaxAdapter");
  EXPECT_EQ(Demangle(typeid(*context->Ads()->Interstitial())), "ads::ThrottleInterstitialByCooldown");
  EXPECT_EQ(MediationSdk::UserId(), platform::Device::DeviceUniqueIdentifier());
  EXPECT_EQ(initAdCompleted, 1);
}

// The combined row expects 15 s, the sum of 5 and 10, because the two waits follow one another and
// do not overlap.
const SilentSdk kSilentSdks[] = {
    {"MobileAds",
     [] { platform::MobileAdsSdk::ScriptInitialize(AdOutcome::Never()); },
     {"[InitServices] InitGoogleMobileAds has not answered in 10 s"},
     10},
    {"InstanceId",
     [] { AnalyticsSdk::ScriptInstanceId(Outcome::Never()); },
     {"SetMediationUserId: the analytics SDK gave no instance id within 5 s"},
     5},
    {"Mediation",
     [] { MediationSdk::ScriptInitialize(AdOutcome::Never()); },
     {"MaxAdapter.Initialize: the mediation SDK did not report its initialisation within 10 s"},
     10},
    // Together they outlast the guard of a single step, not the ad stack's own.
    {"InstanceIdAndMediation",
     [] {
       AnalyticsSdk::ScriptInstanceId(Outcome::Never());
       MediationSdk::ScriptInitialize(AdOutcome::Never());
     },
     {"SetMediationUserId: the analytics SDK gave no instance id within 5 s",
      "MaxAdapter.Initialize: the mediation SDK did not report its initialisation within 10 s"},
     15},
};

INSTANTIATE_TEST_SUITE_P(Waits, SilentSdkTest, ::testing::ValuesIn(kSilentSdks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdStartupTest, AFailedInstanceIdLeavesTheDeviceIdentifierAndSaysWhy) {
  AnalyticsSdk::ScriptInstanceId(Outcome::Fail(4, "no analytics"));
  Boot();
  EXPECT_EQ(Lines("SetMediationUserId: the analytics SDK could not give its instance id: no analytics"), 1);
  // One call instead of the usual two: without an instance id the first is left out.
  EXPECT_EQ(MediationSdk::Recorder().Count("SetUserId"), 1);
  EXPECT_EQ(MediationSdk::UserId(), platform::Device::DeviceUniqueIdentifier());
}

// ---- the offline-ads SDK ----

struct OfflineCase {
  const char* name;
  bool editor;
  bool usePlaygap;
  bool initFails;
  const char* line;  // null: the SDK is not started
};

class OfflineAdsStartTest : public AdStartupTest, public ::testing::WithParamInterface<OfflineCase> {};

TEST_P(OfflineAdsStartTest, TheConnectionIsAssumedFirstAndTheSdkStartsWithoutBeingAwaited) {
  const OfflineCase& c = GetParam();
  platform::Device::SetIsEditor(c.editor);
  platform::RemoteConfigSdk::SetServerValues({{"is_use_playgap", c.usePlaygap}});
  if (c.initFails) platform::OfflineAdsSdk::ScriptInitialize(AdOutcome::Fail(5, 0, "no cache"));
  Boot();
  EXPECT_TRUE(context->GameData()->IsConnectedInternet());
  // Equal frames show that the boot does not wait for the SDK: its outcome may arrive while the 3
  // s wait runs.
  EXPECT_EQ(StepFrame("Delay"), StepFrame("InitPlaygapSDK")) << "the 3,000 ms wait follows at once";
  const int started = platform::OfflineAdsSdk::Recorder().Count("Initialize");
  if (c.line == nullptr) {
    EXPECT_EQ(started, 0);
    return;
  }
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.line));
  // A banner is created only after a successful start, and even then it stays hidden.
  EXPECT_EQ(platform::OfflineAdsSdk::Recorder().Count("CreateBanner"), c.initFails ? 0 : 1);
  EXPECT_FALSE(platform::OfflineAdsSdk::IsBannerVisible());
}

// The editor row leaves the remote switch on, so it shows that running in the editor is enough to
// keep the SDK from starting. The texts are matched to the letter, so they change together with
// the log calls.
const OfflineCase kOfflineCases[] = {
    {"Started", false, true, false, "Initialization playgap completed triggered"},
    {"Failed", false, true, true, "Initialzation playgap failed triggered: no cache"},
    {"SwitchedOff", false, false, false, nullptr},
    {"Editor", true, true, false, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Offline, OfflineAdsStartTest, ::testing::ValuesIn(kOfflineCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
