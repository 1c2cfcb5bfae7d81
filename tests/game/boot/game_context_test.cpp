/*
 * Runs the whole boot in virtual time and checks the state it leaves: service order and timing,
 * registered services, consent, configuration, screens, session count, language, pause handling
 * and push messages. Device settings and preferences that the boot reads are written before
 * LoadGame or Boot; changes to a running game follow after. LoadGame is enough for what is decided
 * as the context starts, such as the language, while Boot steps on until BootGameCompleted. Where
 * a test needs a moment in between, it steps until a condition holds, with a limit in frames at 60
 * per second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_manager.h"
#include "engine/runtime/time.h"
#include "engine/storage/player_prefs.h"
#include "framework/ads/null_ad_adapters.h"
#include "framework/events/async_message_bus.h"
#include "framework/localization/localization_service.h"
#include "framework/pooling/pool_service.h"
#include "framework/services/service_locator.h"
#include "game/catalogue/built_in_level_list.h"
#include "game/context/null_boot_services.h"
#include "game/records/records.h"
#include "platform/ads/mobile_ads_sdk.h"
#include "platform/attribution/attribution_sdk.h"
#include "platform/device/device.h"
#include "platform/messaging/cloud_messaging_sdk.h"
#include "platform/remote_config/remote_config_sdk.h"
#include "tests/game/boot/boot_fixture.h"

namespace boot_test {
namespace {

using framework::ServiceLocator;

// Counts only lines that start with the prefix: rfind with position 0 can match nowhere else, so a
// line that quotes the prefix further on is not counted.
int CountLines(const engine::CaptureLogSink& log, const std::string& prefix) {
  int n = 0;
  for (const auto& line : log.lines)
    if (line.text.rfind(prefix, 0) == 0) ++n;
  return n;
}

TEST_F(BootTest, BootsInVirtualTimeWithTheServiceStepsInOrder) {
  Boot();
  game::GameContext* context = Context();
  // Compares the whole list, so a missing, extra, repeated or moved step fails. The networks are
  // told the consent after it was asked for and before the ad SDKs start.
  EXPECT_EQ(StepNames(),
            (std::vector<std::string>{"InitAnalyticService", "InitAdmobConsent", "InitAttribution",
                                      "SetMediatedConsent", "InitGoogleMobileAds", "InitAdsService",
                                      "InitPlaygapSDK", "Delay", "InitCurrencies", "InitDialog",
                                      "InitRateConfig", "InitHintLevelConfig", "InitLevels", "InitSave",
                                      "InitInternetMonitor", "InitRemoteMessage", "IsInitialized"}));
  // The 3,000 ms wait is 180 frames of scaled time; everything after it runs in one frame.
  EXPECT_EQ(StepFrame("InitCurrencies") - StepFrame("Delay"), 180);
  EXPECT_EQ(StepFrame("IsInitialized"), StepFrame("InitCurrencies"));
  EXPECT_TRUE(context->IsInitialized());
  // The services being ready does not end the boot; the splash still has to run out, so the record
  // comes in a later frame.
  EXPECT_GT(bootCompletedFrame, StepFrame("IsInitialized"));
  // Two more seconds show that the record is not published again. They also give the scene entry
  // time to hide the splash, which the last check of this test relies on.
  Step(120);
  EXPECT_EQ(bootCompletedCount, 1);

  // The first wave and the services of the start-up.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("session_count"), 1);
  EXPECT_TRUE(context->GameSession()->IsFirstSession());
  // Pointers are compared: the locator must hand out the very instance the context holds, not a
  // second one of the same type.
  EXPECT_EQ(ServiceLocator::GetService<framework::IAsyncPublisher>(), &framework::AsyncMessageBus::Default());
  EXPECT_EQ(ServiceLocator::GetService<framework::IAudioService>(), context->AudioService());
  EXPECT_EQ(ServiceLocator::GetService<framework::IVibrationService>(), context->VibrationService());
  EXPECT_NE(ServiceLocator::GetService<framework::IPoolService>(), nullptr);
  EXPECT_NE(ServiceLocator::GetService<framework::ICommandBus>(), nullptr);
  EXPECT_EQ(ServiceLocator::GetService<framework::DialogManager>(), context->DialogManager());
  EXPECT_TRUE(engine::AudioManager::HasGroup("BgMusic_Loading")) << "the sound groups are loaded at start";
  EXPECT_EQ(platform::Device::TargetFrameRate(), 60);
  EXPECT_EQ(platform::Device::SleepTimeoutSetting(), platform::SleepTimeout::NeverSleep);
  EXPECT_TRUE(platform::Device::CurrentCulture().IsInvariant());
  EXPECT_FALSE(engine::Log::Enabled());
  ASSERT_NE(context->LevelRepository(), nullptr);
  EXPECT_GE(context->LevelRepository()->LevelNumber(), 1);
  EXPECT_NE(context->CurrencyRepository(), nullptr);
  EXPECT_NE(context->SaveManager(), nullptr);
  EXPECT_NE(context->InternetMonitor(), nullptr);
  EXPECT_FALSE(context->InternetMonitor()->IsMonitoring());
  EXPECT_TRUE(context->IsAdmobConsentUpdateCompleted());
  EXPECT_NE(context->Ads(), nullptr);
  EXPECT_EQ(context->CollapsibleBanner(), framework::NullCollapsible::Instance());
  EXPECT_TRUE(context->GameData()->IsConnectedInternet());
  // Without an ad stack nobody asked the user: the networks are told there is no consent.
  EXPECT_FALSE(context->IsAdConsentGranted());
  EXPECT_EQ(platform::MediatedNetworks::LiftoffGdprStatus(), false);
  EXPECT_EQ(platform::MediatedNetworks::LiftoffConsentString(), "v1.0.0");
  EXPECT_EQ(platform::MediatedNetworks::ConsentMetaData("gdpr.consent"), false);
  EXPECT_EQ(platform::MediatedNetworks::IronSourceConsent(), false);
  EXPECT_TRUE(platform::AttributionSdk::IsInitialized());

  // The configuration: twenty defaults handed over at once, the fetch logged in ten lines.
  const auto& defaults = platform::RemoteConfigSdk::Recorder().Calls();
  auto setDefaults = std::find_if(defaults.begin(), defaults.end(), [](const platform::RecordedCall& c) {
    return c.name == "SetDefaultsAsync";
  });
  // An assertion and not an expectation, because the next line dereferences the iterator.
  ASSERT_NE(setDefaults, defaults.end());
  EXPECT_EQ(setDefaults->args["count"], 20);
  EXPECT_EQ(CountLines(*log, "[RemoteConfig] "), 10);
  // A boot can complete although a task nobody awaits has failed; this line in the log would be
  // the only trace of it.
  EXPECT_EQ(CountLines(*log, "Unhandled task failure"), 0);
  // No server values were set in this test, so the keys read here give their defaults.
  EXPECT_EQ(context->Config()->GetValue("level_prod")->String(), game::BuiltInLevelProd());
  EXPECT_TRUE(context->ShowAdLevelConfig().HasLevel("20"));
  EXPECT_TRUE(context->HintLevelConfig().HasLevel("1"));
  EXPECT_TRUE(context->RateConfig().HasLevel("29"));

  // The splash and nine screens under "default"; the first session's level shows only the
  // gameplay and result screens.
  game::GamePresenter* presenter = Presenter();
  ASSERT_NE(presenter, nullptr);
  ASSERT_EQ(presenter->Presenters().size(), 10u);
  EXPECT_TRUE(presenter->HasViewPresenter<game::NullSplashViewPresenter>("default"));
  EXPECT_TRUE(presenter->HasViewPresenter<game::NullUnlockLevelScreen>("default"));
  // Starts at 1 because index 0 is the splash, checked by itself below. The screens are told apart
  // by interface, so their order in the list does not matter.
  for (size_t i = 1; i < presenter->Presenters().size(); ++i) {
    framework::BaseViewPresenter* screen = presenter->Presenters()[i].get();
    const bool levelScreen = dynamic_cast<game::IGameplayScreen*>(screen) != nullptr ||
                             dynamic_cast<game::IResultScreen*>(screen) != nullptr;
    EXPECT_EQ(screen->IsShowing(), levelScreen) << i;
  }
  // The scene entry hides the splash a second after the boot.
  EXPECT_FALSE(presenter->Presenters()[0]->IsShowing());
}

TEST_F(BootTest, NoScreenExistsBeforeTheSplashHasFinished) {
  LoadGame();
  // Stops at the first frame with all services ready, which in a first session is before the
  // splash has finished.
  ASSERT_TRUE(StepUntil([this] { return Context()->IsInitialized(); }, 60 * 20));
  game::GamePresenter* presenter = Presenter();
  ASSERT_NE(presenter, nullptr);
  EXPECT_FALSE(presenter->HasViewPresenter<game::NullGameplayScreen>("default"));
  EXPECT_EQ(presenter->Presenters().size(), 1u);
  auto* splash = presenter->FindPresenter<game::NullSplashViewPresenter>();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->IsShowing());
  // First session: the splash's second stretch of 6 s outlasts the services.
  EXPECT_LT(splash->Progress(), 0.8f);
  EXPECT_FALSE(BootCompleted());
  // Part of the 6 s stretch has already passed here, so 360 frames are enough for the rest.
  ASSERT_TRUE(StepUntil([this] { return BootCompleted(); }, 60 * 6));
  EXPECT_FLOAT_EQ(splash->Progress(), 1.f);
}

TEST_F(BootTest, ASecondLaunchIsNotTheFirstSession) {
  // Stands for one earlier launch. It must be written before Boot, which reads the count and adds
  // this session, giving 2.
  engine::PlayerPrefs::SetInt("session_count", 1);
  Boot();
  EXPECT_EQ(Context()->GameSession()->SessionCount(), 2);
  EXPECT_FALSE(Context()->GameSession()->IsFirstSession());
  // "is_show_aoa" on and a later session: the splash's second stretch is 10 s.
  EXPECT_GE(bootCompletedFrame, 60 * 12);
}

struct LanguageCase {
  const char* culture;
  platform::SystemLanguage device;
  framework::Language expected;
};

class BootLanguageTest : public BootTest, public ::testing::WithParamInterface<LanguageCase> {};

// The language is settled while the context starts, so LoadGame is enough and no service step has
// to run.
TEST_P(BootLanguageTest, TheLanguageFollowsTheDeviceWhereTheTextsHaveIt) {
  platform::Device::SetCurrentCulture({GetParam().culture});
  platform::Device::SetLanguage(GetParam().device);
  LoadGame();
  auto* texts = ServiceLocator::GetService<framework::ILocalizationService>();
  ASSERT_NE(texts, nullptr);
  EXPECT_EQ(texts->CurrentLanguage(), GetParam().expected);
  // Whatever the device's culture, the game goes on with the invariant one. Under "fr-FR" a
  // decimal comma could otherwise change how numbers are read and written.
  EXPECT_TRUE(platform::Device::CurrentCulture().IsInvariant());
}

// Hindi and Polish are devices whose language the texts do not have; both fall back to English.
INSTANTIATE_TEST_SUITE_P(
    Devices, BootLanguageTest,
    ::testing::Values(LanguageCase{"fr-FR", platform::SystemLanguage::French, framework::Language::French},
                      LanguageCase{"hi-IN", platform::SystemLanguage::Hindi, framework::Language::English},
                      LanguageCase{"pl-PL", platform::SystemLanguage::Polish, framework::Language::English}));

TEST_F(BootTest, PauseAndResumeAfterTheBootOnly) {
  int paused = 0;
  int resumed = 0;
  auto& bus = framework::AsyncMessageBus::Default();
  // The handles are kept in locals so that both subscriptions last until the end of the test; the
  // handlers write to the counters by reference.
  auto p = bus.Subscribe<game::GamePaused>([&](game::GamePaused, engine::CancellationToken) {
    ++paused;
    return engine::Task<>::CompletedTask();
  });
  auto r = bus.Subscribe<game::GameResumed>([&](game::GameResumed, engine::CancellationToken) {
    ++resumed;
    return engine::Task<>::CompletedTask();
  });
  LoadGame();
  // Five frames are far from the end of the boot, so this pause falls into the start-up and must
  // neither stop time nor publish a record.
  Step(5);
  Context()->OnApplicationPause(true);
  EXPECT_EQ(engine::Time::timeScale(), 1.f) << "a pause during the start-up changes nothing";
  EXPECT_EQ(paused, 0);
  ASSERT_TRUE(StepUntil([this] { return BootCompleted(); }, 60 * 20));
  Context()->OnApplicationPause(true);
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  // Checked without a step in between: the record reaches its subscriber within the call.
  EXPECT_EQ(paused, 1);
  // The frame still advances with the time scale at 0, which lets the audio plugin react to the
  // pause.
  Step();
  // The scene's audio plugin, installed after the boot, silences the buses.
  EXPECT_EQ(engine::AudioManager::BusVolume("Music"), 0.f);
  Context()->OnApplicationPause(false);
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_EQ(resumed, 1);
  Step();
  EXPECT_GT(engine::AudioManager::BusVolume("Music"), 0.f);
}

TEST_F(BootTest, APushTokenIsKeptAndNeverLogged) {
  // Set before Boot, which picks the token up in its InitRemoteMessage step.
  platform::CloudMessagingSdk::SetToken("tok-7f3a9c");
  Boot();
  // Extra frames for the token to arrive and be stored after the boot has completed.
  Step(20);
  EXPECT_EQ(engine::PlayerPrefs::GetString("FCMToken"), "tok-7f3a9c");
  // Searches each whole line and not just its start, so the token is also found inside a longer
  // message.
  for (const auto& line : log->lines) EXPECT_EQ(line.text.find("tok-7f3a9c"), std::string::npos) << line.text;
  // A message that arrives later is logged with its sender, so logging itself is on for messaging;
  // only the token is kept out.
  platform::RemoteMessage message;
  message.From = "sender-1";
  platform::CloudMessagingSdk::PushMessage(message);
  Step(2);
  EXPECT_EQ(CountLines(*log, "Received a new message from: sender-1"), 1);
}

TEST_F(BootTest, CanMonitorInternetFromTheRequiredLevel) {
  Boot();
  // The required level is 5 by default and the comparison includes it: 4 is not enough, 5 is.
  Context()->GameData()->SetLevelTop(4);
  EXPECT_FALSE(Context()->CanMonitorInternet());
  Context()->GameData()->SetLevelTop(5);
  EXPECT_TRUE(Context()->CanMonitorInternet());
}

}  // namespace
}  // namespace boot_test
