/*
 * Runs a first session up to its first level, then drives the scene by message or direct call and
 * checks level choice by order, the default user properties, the collapsible banner's reload loop
 * and the analytics events. The fixture puts recording screens and a fake app-open ad service in
 * place before the boot and brings the previous ones back after the base teardown. Results are
 * read from log lines, message listeners, the fake banner's counter and the analytics SDK's event
 * list. Time is counted in steps, 60 to a second.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/tasks/routine.h"
#include "framework/ads/ad_adapters.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "game/context/boot_services.h"
#include "game/scene/game_scene.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/remote_config/remote_config_sdk.h"
#include "tests/game/boot/boot_fixture.h"
#include "tests/game/scene/recording_screens.h"

namespace scene_test {
namespace {

namespace names = framework::MessageNames;
using framework::Messenger;

class CountingCollapsible final : public framework::ICollapsible {
 public:
  void Show() override {}
  void Hide() override {}
  void Load() override { ++loads; }
  void Destroy() override {}
  int loads = 0;
};

class FakeAppOpenAds final : public game::IAppOpenAds {
 public:
  bool IsShowingAd() const override { return showing; }
  void SetResumeFromAds(bool) override {}
  bool showing = false;
};

// A first session with its first level in play, over recording screens.
class GameSceneSpareMembersTest : public boot_test::BootTest {
 protected:
  // Both setters hand back what they replace, kept here for TearDown. The fakes go in first so
  // that the boot already runs with them.
  void SetUp() override {
    previousScreens_ = game::BootServices::SetScreens(std::make_shared<RecordingScreens>());
    previousAppOpen_ = game::BootServices::SetAppOpenAds(appOpen);
    BootTest::SetUp();
  }
  void TearDown() override {
    BootTest::TearDown();
    game::BootServices::SetAppOpenAds(previousAppOpen_);
    game::BootServices::SetScreens(previousScreens_);
  }
  void StartFirstLevel() {
    Boot();
    ASSERT_TRUE(StepUntil([this] { return Scene() != nullptr && Scene()->LevelRoot() != nullptr; }, 600));
  }
  game::GameScene* Scene() const {
    for (game::GameScene* scene : engine::GameObject::FindObjectsOfType<game::GameScene>()) return scene;
    return nullptr;
  }
  int Lines(const std::string& part) const {
    int n = 0;
    for (const auto& line : log->lines)
      if (line.text.find(part) != std::string::npos) ++n;
    return n;
  }

  std::shared_ptr<FakeAppOpenAds> appOpen = std::make_shared<FakeAppOpenAds>();

 private:
  std::shared_ptr<game::IScreenPresenterFactory> previousScreens_;
  std::shared_ptr<game::IAppOpenAds> previousAppOpen_;
};

TEST_F(GameSceneSpareMembersTest, PlayLevelRefusesOrdersOutsideTheListAndTheLevelInPlayGoesOn) {
  StartFirstLevel();
  game::GameScene* scene = Scene();
  engine::GameObject* playing = scene->LevelRoot();
  const int last = Context()->LevelRepository()->LevelNumber();
  ASSERT_GT(last, 1);
  // The four orders are distinct, so each refusal line is expected exactly once in the whole log.
  // With a list of 40 levels the last value tried is 41.
  for (int order : {INT_MAX, INT_MIN, 0, last + 1}) {
    SCOPED_TRACE(order);
    Messenger::Broadcast(names::PlayLevel, order);
    Step(2);
    EXPECT_EQ(Lines("[PlayLevelHandler] No level of order " + std::to_string(order) + " in the level list"),
              1);
    EXPECT_EQ(scene->LevelRoot(), playing);
    EXPECT_EQ(scene->CurrentLevel()->Order(), 1);
  }
  Messenger::Broadcast(names::PlayLevel, last);
  // The root may be null while the new level loads, so the wait asks for a root that is set and
  // differs from the old one.
  ASSERT_TRUE(StepUntil([&] { return scene->LevelRoot() != nullptr && scene->LevelRoot() != playing; }, 600));
  EXPECT_EQ(scene->CurrentLevel()->Order(), last);
  EXPECT_EQ(scene->NextLevel(), scene->CurrentLevel()) << "the last level is its own next";
}

TEST_F(GameSceneSpareMembersTest, DefaultUserPropertiesGoOutInOrder) {
  StartFirstLevel();
  // One list takes all five messages, so comparing it checks their order as well as their values.
  std::vector<std::string> sent;
  Messenger::AddListener<int>(std::string("updatecurrentlevel"),
                              [&](int level) { sent.push_back("level " + std::to_string(level)); });
  Messenger::AddListener<std::string>(std::string("updatecurrentmode"),
                                      [&](std::string mode) { sent.push_back("mode " + mode); });
  Messenger::AddListener<analytics::ConnectionType>(std::string("updateconnectiontype"), [&](auto type) {
    sent.push_back("connection " + std::to_string(static_cast<int>(type)));
  });
  Messenger::AddListener<int>(std::string("updatewinstreak"),
                              [&](int n) { sent.push_back("win " + std::to_string(n)); });
  Messenger::AddListener<int>(std::string("updateloststreak"),
                              [&](int n) { sent.push_back("lost " + std::to_string(n)); });
  Scene()->SetDefaultUserProperties();
  EXPECT_EQ(sent, (std::vector<std::string>{"level 1", "mode normal", "connection 1", "win 0", "lost 0"}));
}

TEST_F(GameSceneSpareMembersTest, TheCollapsibleBannerReloadsOnItsPeriodExceptUnderAnAppOpenAd) {
  // Set before the boot; the assertion below checks that the value reached the game's own config.
  platform::RemoteConfigSdk::SetServerValues({{"time_reload_collap_ad", 2}});
  StartFirstLevel();
  ASSERT_EQ(Context()->Config()->GetValue("time_reload_collap_ad")->Float(), 2.f);
  auto banner = std::make_shared<CountingCollapsible>();
  Context()->SetCollapsibleBanner(banner);
  engine::CoroutineHandle routine = engine::Timing::RunCoroutine(Scene()->CollapsibleShow());

  // The checks sit 5 steps either side of 420, then follow at 120-step gaps: 415 gives 0 loads,
  // 425 gives 1, 545 gives 2, 665 still 2 under the ad, 785 gives 3. The turn missed under the ad
  // is not made up later.
  Step(7 * 60 - 5);
  EXPECT_EQ(banner->loads, 0) << "nothing before 7 s";
  Step(10);
  EXPECT_EQ(banner->loads, 1);
  Step(2 * 60);
  EXPECT_EQ(banner->loads, 2);
  appOpen->showing = true;
  Step(2 * 60);
  EXPECT_EQ(banner->loads, 2) << "not over an app-open ad";
  appOpen->showing = false;
  Step(2 * 60);
  EXPECT_EQ(banner->loads, 3);
  EXPECT_TRUE(routine.IsRunning());
  engine::Timing::KillCoroutines(routine);
}

TEST_F(GameSceneSpareMembersTest, LevelStartEventsGoStraightToTheAnalyticsSdk) {
  StartFirstLevel();
  game::GameScene* scene = Scene();
  scene->CurrentLevel()->SetCountDownTime(30);
  // The cast works because SetUp installed RecordingScreens, whose lose screen lets the test set
  // the count that comes out as lose_index.
  dynamic_cast<RecordingLose*>(Presenter()->FindPresenter<game::ILoseScreen>())->loseCount = 2;
  // The boot may already have logged such events, so the new ones are read from this index on.
  const size_t before = platform::AnalyticsSdk::EventsNamed("level_start").size();

  scene->LogEventStartLevel(game::StartLevelLocation::next);
  Step(30);
  ASSERT_GT(scene->StopwatchMilliseconds(), 0);
  scene->LogEventEndLevel();
  EXPECT_EQ(scene->StopwatchMilliseconds(), 0) << "read and reset";

  const std::vector<platform::LoggedEvent> events = platform::AnalyticsSdk::EventsNamed("level_start");
  // The start and end calls add two events under this name between them. Params are compared in
  // order: the second has no play_type and puts mode before lose_index.
  ASSERT_EQ(events.size(), before + 2);
  using P = std::vector<platform::Param>;
  EXPECT_EQ(events[before].params, (P{{"level", 1},
                                      {"play_type", "next"},
                                      {"lose_index", 2},
                                      {"total_duration_start", 30},
                                      {"mode", "normal"}}));
  EXPECT_EQ(events[before + 1].params,
            (P{{"level", 1}, {"mode", "normal"}, {"lose_index", 2}, {"total_duration_start", 30}}));
}

}  // namespace
}  // namespace scene_test
