/*
 * The fixture boots the game scene over recording ad services: SetUp replaces the static boot
 * services, Boot then loads the scene and steps until the screens exist, and TearDown undoes it.
 * Anything the boot reads, such as the level list, must be given before Boot. The lookups go
 * through the running context and scene each time, so they follow whatever is loaded.
 */
#include "tests/screens/screen_fixture.h"

#include <cstdlib>
#include <string>

#include "engine/content/scene_loader.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "framework/context/base_context.h"
#include "game/context/null_boot_services.h"
#include "game/scene/game_scene.h"
#include "platform/device/device.h"
#include "platform/remote_config/remote_config_sdk.h"
#include "screens/install/screen_presenter_factory.h"
#include "screens/unlock/unlock_level_presenter.h"

namespace screens_test {

namespace {

// The ad steps of the boot, handing the context the fixture's facade and banner.
class RecordingAdStartup final : public game::IAdStartup {
 public:
  RecordingAdStartup(std::shared_ptr<RecordingAds> ads, std::shared_ptr<RecordingCollapsible> banner)
      : ads_(std::move(ads)), banner_(std::move(banner)) {}
  engine::Task<> InitAdmobConsent(game::GameContext& context) override {
    // Consent counts as finished at once, so no dialog or network answer is needed for the boot to
    // go on.
    context.SetIsAdmobConsentUpdateCompleted(true);
    co_return;
  }
  engine::Task<> InitGoogleMobileAds(game::GameContext& context) override {
    context.SetCollapsibleBanner(banner_);
    co_return;
  }
  engine::Task<> InitAdsService(game::GameContext& context) override {
    context.SetAds(ads_);
    co_return;
  }
  // Does nothing: the offline-ads recorder is installed separately by SetUp.
  void InitPlaygapSDK(game::GameContext&) override {}

 private:
  std::shared_ptr<RecordingAds> ads_;
  std::shared_ptr<RecordingCollapsible> banner_;
};

}  // namespace

void ScreenTest::SetUp() {
  WorldTest::SetUp();
  if (std::getenv("PUZZLE_CONTENT") == nullptr) GTEST_SKIP() << "PUZZLE_CONTENT is not set";
  // Each setter returns the service it replaces, which is kept for TearDown. The swap has to come
  // before Boot, when the context takes its services.
  previousScreens_ = game::BootServices::SetScreens(std::make_shared<screens::ScreenPresenterFactory>());
  previousStartup_ = game::BootServices::SetAdStartup(std::make_shared<RecordingAdStartup>(ads, collapsible));
  previousOfflineAds_ = game::BootServices::SetOfflineAds(offlineAds);
  SetEditor(false);
  seenToken_ = game::PlayerView::Lines().Add([this](const std::string& line) { seen.push_back(line); });
}

void ScreenTest::TearDown() {
  // The callback writes into this fixture, so it is removed before anything else is taken down.
  game::PlayerView::Lines().Remove(seenToken_);
  // The world goes first: the screens it holds still answer to the services they were given.
  WorldTest::TearDown();
  // A null pointer means there is nothing to put back, and the setter is not called.
  if (previousScreens_) game::BootServices::SetScreens(previousScreens_);
  if (previousStartup_) game::BootServices::SetAdStartup(previousStartup_);
  if (previousOfflineAds_) game::BootServices::SetOfflineAds(previousOfflineAds_);
}

void ScreenTest::Boot() {
  std::string error;
  ASSERT_TRUE(engine::LoadStartScene(std::getenv("PUZZLE_CONTENT"), error)) << error;
  // Up to 1800 steps are allowed, and the unlock screen's presence is taken as the sign that the
  // screens were made.
  ASSERT_TRUE(StepUntil([this] { return Screen<screens::UnlockLevelPresenter>() != nullptr; }, 60 * 30))
      << "the screens were not made";
}

void ScreenTest::GiveLevelList(const std::vector<std::string>& addresses) {
  // Ids count from 1 in the order given: addresses A and B become a header line, then "1,A" and
  // "2,B". Addresses are not quoted, so one with a comma would split into two columns.
  std::string rows = "Id,PrefabAddress";
  for (std::size_t i = 0; i < addresses.size(); ++i)
    rows += "\n" + std::to_string(i + 1) + "," + addresses[i];
  platform::RemoteConfigSdk::SetServerValues({{"level_prod", rows}});
}

game::GameContext* ScreenTest::Context() const {
  // Gives null both when no context exists and when the current one is of another kind.
  return dynamic_cast<game::GameContext*>(framework::BaseContext::Instance());
}

game::GamePresenter* ScreenTest::Presenter() const {
  // Returns from the first scene found; the loop serves only to cover the case of none.
  for (game::GameScene* scene : engine::GameObject::FindObjectsOfType<game::GameScene>())
    return scene->ScenePresenter();
  return nullptr;
}

void ScreenTest::SetClock(engine::Clock::TimePoint at) {
  // The clock adds the virtual time already run, so that is taken off first: to read 12:00:00
  // after 90 seconds, it is based at 11:58:30.
  engine::Clock::FollowVirtualTime(at -
                                   std::chrono::duration_cast<engine::Clock::TimePoint::duration>(
                                       std::chrono::duration<double>(engine::Time::unscaledTimeAsDouble())));
}

void ScreenTest::SetEditor(bool editor) { platform::Device::SetIsEditor(editor); }

}  // namespace screens_test
