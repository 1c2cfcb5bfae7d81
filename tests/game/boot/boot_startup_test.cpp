/*
 * Boots the game scene in virtual time with scripted SDK answers and checks how the boot ends when
 * a fetch fails, comes late or never comes, or when an ad step stalls. Scripts, server values and
 * the ad start-up are set before LoadGame or Boot, because the boot reads them on its way. The
 * evidence is the captured log, the frames of the service steps and the state of the context.
 * Later tests drive a running context by hand: network changes for the internet dialog, and an
 * installer whose plugins write their steps to a shared static trace.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/storage/player_prefs.h"
#include "engine/tasks/tasks.h"
#include "framework/ads/null_ad_adapters.h"
#include "framework/dialogs/dialog_manager.h"
#include "framework/events/async_message_bus.h"
#include "game/context/null_boot_services.h"
#include "game/records/records.h"
#include "game/scene/game_presenter.h"
#include "platform/ads/mobile_ads_sdk.h"
#include "platform/network/web_request.h"
#include "platform/remote_config/remote_config_sdk.h"
#include "tests/game/boot/boot_fixture.h"

namespace boot_test {

// Writes each plugin step with its frame; counts the boot record it subscribes to on install.
class RecordingPlugin : public framework::MonoPlugin {
 public:
  // Static, so that plugins on different objects write to one list and their order relative to
  // each other can be compared.
  static inline std::vector<std::string> trace;
  static inline std::vector<int> frames;
  // Counted per instance, unlike the trace, so a test can tell whether this plugin's own
  // subscription was in place in time.
  int bootRecords = 0;

  engine::Task<> Install() override {
    Note("Install");
    // The handle is kept in a member so that the subscription outlives Install; Uninstall drops
    // it.
    subscription_ = framework::AsyncMessageBus::Default().Subscribe<game::BootGameCompleted>(
        [this](game::BootGameCompleted, engine::CancellationToken) {
          ++bootRecords;
          return engine::Task<>::CompletedTask();
        });
    // Waiting a frame makes this task incomplete when it is returned, so the installer is
    // exercised with real asynchronous work and not only with finished tasks.
    engine::Task<> frame = engine::Tasks::NextFrame();
    co_await frame;
  }
  engine::Task<> Uninstall() override {
    Note("Uninstall");
    subscription_.reset();
    co_return;
  }
  engine::Task<> Begin() override {
    Note("Begin");
    co_return;
  }
  engine::Task<> End() override {
    Note("End");
    // End also takes a frame, so an Uninstall that did not wait for it would have the chance to
    // run too early.
    engine::Task<> frame = engine::Tasks::NextFrame();
    co_await frame;
  }

 private:
  // Pushes to both lists in the same call, so frames[i] is the frame of trace[i]. The object's
  // name in front tells plugin A's steps from B's.
  void Note(const std::string& step) {
    trace.push_back(gameObject()->name() + " " + step);
    frames.push_back(engine::Time::frameCount());
  }
  std::shared_ptr<framework::IDisposable> subscription_;
};

ENGINE_REGISTER(RecordingPlugin).Base<framework::MonoPlugin>();

namespace {

using framework::InternetState;

// Counts lines that hold the part anywhere; a line with two hits still counts once. Callers can
// therefore leave out a leading number, as in " of 197 order rows left out".
int Lines(const engine::CaptureLogSink& log, const std::string& part) {
  int n = 0;
  for (const auto& line : log.lines)
    if (line.text.find(part) != std::string::npos) ++n;
  return n;
}

// ---- the remote configuration ----

TEST_F(BootTest, AFailedFetchLeavesTheDefaultsAndCachedValues) {
  // The last launch's fetch left this in the preferences.
  engine::PlayerPrefs::SetString("level_hint", "7");
  // Scripted before Boot, since the fetch runs during it.
  platform::RemoteConfigSdk::ScriptFetch(platform::Outcome::Fail(2));
  Boot();
  EXPECT_EQ(Lines(*log, "[RemoteConfig] "), 0);
  // "7" comes from the preference written above and replaces the default list, which has "1".
  // Nothing was stored for required_internet_level, so that key still gives its default, 5.
  EXPECT_TRUE(Context()->HintLevelConfig().HasLevel("7"));
  EXPECT_FALSE(Context()->HintLevelConfig().HasLevel("1"));
  EXPECT_EQ(Context()->Config()->GetValue("required_internet_level")->Int(), 5);
  EXPECT_EQ(Lines(*log, " of 197 order rows left out"), 1) << "the built-in level list";
}

TEST_F(BootTest, AFetchThatNeverAnswersEndsWithTheProvidersTimeOut) {
  platform::RemoteConfigSdk::ScriptFetch(platform::Outcome::Never());
  LoadGame();
  // The services do not depend on the fetch: they finish within 20 s while the answer is still
  // outstanding.
  ASSERT_TRUE(StepUntil([this] { return Context()->IsInitialized(); }, 60 * 20));
  EXPECT_FALSE(BootCompleted()) << "the splash waits for the configuration task";
  // Up to 70 s more, enough for a time-out that the next check places at 60 s or later.
  ASSERT_TRUE(StepUntil([this] { return BootCompleted(); }, 60 * 70));
  EXPECT_GE(engine::Time::unscaledTime(), 60.f);
  EXPECT_EQ(Lines(*log, "[RemoteConfig] "), 0);
  EXPECT_TRUE(Context()->ShowAdLevelConfig().HasLevel("5"));
}

struct FetchTiming {
  const char* name;
  // Frames until the scripted answer. InitLevels comes after a service delay of 180 frames, so 30
  // frames is early enough for this launch's level list and 300 frames is too late.
  int fetchFrames;
  // The level list InitLevels read: the fetched one (two rows, one unknown) or the built-in one.
  const char* levelListLine;
};

class BootFetchTimingTest : public BootTest, public ::testing::WithParamInterface<FetchTiming> {};

TEST_P(BootFetchTimingTest, ANewLevelListCountsInThisLaunchOnlyWhenFetchedBeforeTheLevels) {
  // Blanks separate the rows: a header, then New_006, which is shipped, and L_Gone, which is not.
  // Read in time, this logs "1 of 2 order rows left out".
  const std::string fetched = "Id,PrefabAddress 1,New_006 2,L_Gone";
  platform::RemoteConfigSdk::SetServerValues({{"level_prod", fetched}, {"show_ad_levels", "2,4"}});
  platform::RemoteConfigSdk::ScriptFetch(platform::Outcome::Succeed(GetParam().fetchFrames));
  Boot();
  // Exactly one match also shows that the level list was built once; a late fetch does not rebuild
  // it.
  EXPECT_EQ(Lines(*log, GetParam().levelListLine), 1);
  EXPECT_EQ(Lines(*log, "[RemoteConfig] Level Prod: " + fetched), 1);
  EXPECT_EQ(Context()->Config()->GetValue("level_prod")->String(), fetched) << "read now: the fetched value";
  // The ad levels are read after the fetch in both cases, so "2,4" replaces the default list and
  // "5" is no longer in it.
  EXPECT_TRUE(Context()->ShowAdLevelConfig().HasLevel("4")) << "parsed after the fetch";
  EXPECT_FALSE(Context()->ShowAdLevelConfig().HasLevel("5"));
}

// The name becomes part of the test's name, where only letters, digits and underscores are
// allowed.
INSTANTIATE_TEST_SUITE_P(Fetch, BootFetchTimingTest,
                         ::testing::Values(FetchTiming{"BeforeInitLevels", 30, "1 of 2 order rows left out"},
                                           FetchTiming{"AfterInitLevels", 60 * 5,
                                                       " of 197 order rows left out"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- an SDK that never answers ----

class StallingAdStartup : public game::IAdStartup {
 public:
  // Takes the name of the one step that is to hang; the other steps complete at once.
  explicit StallingAdStartup(std::string stalled) : stalled_(std::move(stalled)) {}

  engine::Task<> InitAdmobConsent(game::GameContext& context) override {
    if (stalled_ == "InitAdmobConsent") return never_.GetTask();
    // Reached only when consent does not stall. In the stalled case the flag that the test finds
    // set must come from the boot's own handling of the time-out.
    context.SetIsAdmobConsentUpdateCompleted(true);
    return engine::Task<>::CompletedTask();
  }
  engine::Task<> InitGoogleMobileAds(game::GameContext&) override {
    return stalled_ == "InitGoogleMobileAds" ? never_.GetTask() : engine::Task<>::CompletedTask();
  }
  engine::Task<> InitAdsService(game::GameContext&) override {
    return stalled_ == "InitAdsService" ? never_.GetTask() : engine::Task<>::CompletedTask();
  }
  void InitPlaygapSDK(game::GameContext&) override {}

 private:
  std::string stalled_;
  // No method completes this source, so a task taken from it stays pending.
  engine::TaskCompletionSource<> never_;
};

// The step string selects the stall, appears in the expected log line and is looked up by
// StepFrame, so it must match the service step's name exactly.
struct StalledStep {
  const char* step;
  int seconds;  // the guard of that step
};

class BootSdkTimeOutTest : public BootTest, public ::testing::WithParamInterface<StalledStep> {};

TEST_P(BootSdkTimeOutTest, AStepThatNeverAnswersTimesOutAndTheBootGoesOnWithNullAds) {
  const std::string step = GetParam().step;
  const int seconds = GetParam().seconds;
  game::BootServices::SetAdStartup(std::make_shared<StallingAdStartup>(step));
  // The frame budget is the guard plus 20 s for the rest of the boot: 1,800 frames for a 10 s
  // guard, 3,000 for a 30 s one.
  Boot(60 * (seconds + 20));
  EXPECT_EQ(Lines(*log, "[InitServices] " + step + " has not answered in " + std::to_string(seconds) + " s"),
            1);
  // The guard's unscaled time, then the rest of the service task.
  EXPECT_GE(StepFrame("IsInitialized") - StepFrame(step), 60 * seconds + 180);
  // With a 10 s guard the distance must be from 780 to 789 frames: 600 for the guard, 180 for the
  // later delay and a few for task switches.
  EXPECT_LT(StepFrame("IsInitialized") - StepFrame(step), 60 * seconds + 180 + 10);
  ASSERT_NE(Context()->Ads(), nullptr);
  EXPECT_NE(dynamic_cast<game::NullAdAdapter*>(Context()->Ads().get()), nullptr);
  EXPECT_EQ(Context()->CollapsibleBanner(), framework::NullCollapsible::Instance());
  // The consent step counts as over however it ended; no answer is no consent.
  EXPECT_TRUE(Context()->IsAdmobConsentUpdateCompleted());
  EXPECT_FALSE(Context()->IsAdConsentGranted());
  EXPECT_EQ(platform::MediatedNetworks::IronSourceConsent(), false);
}

INSTANTIATE_TEST_SUITE_P(Steps, BootSdkTimeOutTest,
                         ::testing::Values(StalledStep{"InitAdmobConsent", 10},
                                           StalledStep{"InitGoogleMobileAds", 10},
                                           StalledStep{"InitAdsService", 30}),
                         [](const auto& info) { return std::string(info.param.step); });

// ---- the require-internet dialog ----

class RequireInternetTest : public BootTest {
 protected:
  // Turns off the setting that keeps the dialog away and sets its delay to 2 s, which is 120
  // frames in the tests below.
  void BootWithoutPlaygap() {
    platform::RemoteConfigSdk::SetServerValues({{"is_use_playgap", false}, {"internet_failed_delay", 2}});
    Boot();
    ASSERT_FALSE(Context()->Config()->GetValue("is_use_playgap")->Boolean());
  }
  // Counts instead of answering yes or no, so that a second copy of the dialog would be noticed.
  int Shown() const {
    int n = 0;
    for (framework::BaseModalDialog* dialog : Context()->DialogManager()->CurrentShowDialogs())
      if (dialog->DialogId == framework::DialogId::RequireInternet) ++n;
    return n;
  }
};

TEST_F(RequireInternetTest,
       ShownAfterTheDelayKilledByAnEarlyReturnHiddenByALateOneShownAgainAfterAnotherLoss) {
  BootWithoutPlaygap();
  game::GameContext* context = Context();

  // The connection returns after 60 of the 120 frames. The handle is invalid at once, and 180
  // further frames pass the moment when the dialog would have appeared.
  context->NetworkStateChanged(InternetState::Unavailable);
  Step(60);
  context->NetworkStateChanged(InternetState::Available);
  EXPECT_FALSE(context->ShowRequireInternetPopupHandler().IsValid());
  Step(180);
  EXPECT_EQ(Shown(), 0) << "a return before the delay cancels the dialog";

  // 100 frames are still inside the delay; 30 more make 130, past the 120 at which the dialog is
  // due.
  context->NetworkStateChanged(InternetState::Unavailable);
  Step(100);
  EXPECT_EQ(Shown(), 0);
  Step(30);
  EXPECT_EQ(Shown(), 1);
  EXPECT_NE(context->RequireInternetDialog(), nullptr);
  context->NetworkStateChanged(InternetState::Unavailable);
  Step(180);
  EXPECT_EQ(Shown(), 1) << "shown once per loss";

  // No frame is stepped before the checks, so hiding the dialog and dropping the pointer must both
  // happen within this call.
  context->NetworkStateChanged(InternetState::Available);
  EXPECT_EQ(Shown(), 0);
  EXPECT_EQ(context->RequireInternetDialog(), nullptr);
  Step(60);

  context->NetworkStateChanged(InternetState::Unavailable);
  Step(130);
  EXPECT_EQ(Shown(), 1) << "a second loss shows it again";
}

TEST_F(RequireInternetTest, ADialogThePlayerClosedIsNotTouchedAgain) {
  BootWithoutPlaygap();
  game::GameContext* context = Context();
  context->NetworkStateChanged(InternetState::Unavailable);
  Step(130);
  ASSERT_NE(context->RequireInternetDialog(), nullptr);
  context->RequireInternetDialog()->Hide();
  Step(120);
  EXPECT_EQ(context->RequireInternetDialog(), nullptr) << "the closed dialog is gone";
  // With no dialog held, the return has nothing to hide. It still ends the first loss, so the next
  // one starts a new delay.
  context->NetworkStateChanged(InternetState::Available);
  context->NetworkStateChanged(InternetState::Unavailable);
  Step(130);
  EXPECT_EQ(Shown(), 1);
}

TEST_F(RequireInternetTest, NeverShownWhileOfflineAdsAreOn) {
  // A plain Boot leaves is_use_playgap at its default. The invalid handle below shows that not
  // even a waiting period was started.
  Boot();
  Context()->NetworkStateChanged(InternetState::Unavailable);
  Step(60 * 10);
  EXPECT_EQ(Shown(), 0);
  EXPECT_FALSE(Context()->ShowRequireInternetPopupHandler().IsValid());
}

// ---- the plugin installer ----

class PluginInstallerTest : public BootTest {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    // The static lists outlive a test, so each test here starts by emptying them.
    RecordingPlugin::trace.clear();
    RecordingPlugin::frames.clear();
  }
  // "Plugins" with plugin A on itself and B on a child.
  game::GamePluginInstaller* Place(bool persistent) {
    engine::GameObject* root = engine::GameObject::Create("A");
    // The root stays inactive until B is attached and the installer's fields are set, so the
    // installer starts on a finished tree.
    root->SetActive(false);
    root->AddComponent<RecordingPlugin>();
    engine::GameObject* b = engine::GameObject::Create("B");
    b->transform()->SetParent(root->transform());
    b->AddComponent<RecordingPlugin>();
    auto* installer = root->AddComponent<game::GamePluginInstaller>();
    installer->gameContext = Context();
    installer->persistent = persistent;
    root->SetActive(true);
    return installer;
  }
};

TEST_F(PluginInstallerTest, InstallsThenBeginsInOrderOnceInitialisedAndEndsBeforeUninstalling) {
  LoadGame();
  // Placed once the context exists but before it is initialised, so the installer has to wait for
  // the services.
  game::GamePluginInstaller* installer = Place(false);
  ASSERT_EQ(installer->modules().size(), 2u);
  ASSERT_TRUE(StepUntil([this] { return BootCompleted(); }, 60 * 20));
  Step(2);
  EXPECT_EQ(RecordingPlugin::trace,
            (std::vector<std::string>{"A Install", "B Install", "A Begin", "B Begin"}));
  EXPECT_GE(RecordingPlugin::frames.front(), StepFrame("IsInitialized"));
  // One record each proves that both installs had subscribed before BootGameCompleted was
  // published.
  for (engine::GameObject* go : {engine::GameObject::Find("A"), engine::GameObject::Find("B")})
    EXPECT_EQ(go->GetComponent<RecordingPlugin>()->bootRecords, 1) << go->name();

  RecordingPlugin::trace.clear();
  // Destroying the root takes child B with it. Both End steps must come before the first
  // Uninstall.
  engine::Object::Destroy(installer->gameObject());
  Step(5);
  EXPECT_EQ(RecordingPlugin::trace,
            (std::vector<std::string>{"A End", "B End", "A Uninstall", "B Uninstall"}));
}

TEST_F(PluginInstallerTest, APersistentInstallerKeepsItsPlugins) {
  Boot();
  game::GamePluginInstaller* installer = Place(true);
  Step(3);
  // Four entries: Install and Begin for each of the two plugins. The boot is already over, so
  // three frames are enough.
  EXPECT_EQ(RecordingPlugin::trace.size(), 4u);
  RecordingPlugin::trace.clear();
  engine::Object::Destroy(installer->gameObject());
  Step(5);
  EXPECT_TRUE(RecordingPlugin::trace.empty());
}

}  // namespace
}  // namespace boot_test
