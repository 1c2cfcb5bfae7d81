#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/events/subscription.h"
#include "engine/runtime/clock.h"
#include "engine/testing/world_test.h"
#include "framework/ads/ad_adapters.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "game/context/boot_services.h"
#include "game/context/game_context.h"
#include "game/scene/game_presenter.h"
#include "tests/ads/decorators/decorator_test_support.h"

namespace screens_test {

using ads_test::Log;

class RecordingAppOpen : public framework::IAppOpenAdapter, public ads_test::CallLog {
 public:
  explicit RecordingAppOpen(Log& log) : CallLog{log, {}} {}
  bool ready = true;
  bool IsReady() const override { return ready; }
  void Show(framework::AdPlacement p) override { Note("AppOpen.Show(" + p.location + ")"); }
  void Load() override { NoteLoad("AppOpen.Load()"); }
};

// The ad facade the screens see: each format records its calls into `calls` (the inner fakes
// write "Show(...)", "Load()", ...), tests set each format's readiness and raise its events.
class RecordingAds final : public framework::IAdAdapter {
 public:
  Log calls;
  std::shared_ptr<ads_test::FakeBanner> banner = std::make_shared<ads_test::FakeBanner>(bannerCalls);
  std::shared_ptr<ads_test::FakeInterstitial> interstitial =
      std::make_shared<ads_test::FakeInterstitial>(interstitialCalls);
  std::shared_ptr<ads_test::FakeRewardVideo> rewardVideo =
      std::make_shared<ads_test::FakeRewardVideo>(rewardCalls);
  std::shared_ptr<RecordingAppOpen> appOpen = std::make_shared<RecordingAppOpen>(appOpenCalls);
  std::shared_ptr<ads_test::FakeMrec> mrec = std::make_shared<ads_test::FakeMrec>(mrecCalls);
  // Each format's own calls, in order.
  Log bannerCalls, interstitialCalls, rewardCalls, appOpenCalls, mrecCalls;

  std::shared_ptr<framework::IBannerAdapter> Banner() const override { return banner; }
  std::shared_ptr<framework::IInterstitialAdapter> Interstitial() const override { return interstitial; }
  std::shared_ptr<framework::IRewardVideoAdapter> RewardVideo() const override { return rewardVideo; }
  std::shared_ptr<framework::IAppOpenAdapter> AppOpen() const override { return appOpen; }
  std::shared_ptr<framework::IMrecAdapter> Mrec() const override { return mrec; }
  engine::Task<> Initialize() override { co_return; }
  // The game does not replace formats under the screens; a test that does sees it in `calls`.
  void SetBanner(std::shared_ptr<framework::IBannerAdapter>) override { calls.push_back("SetBanner"); }
  void SetInterstitial(std::shared_ptr<framework::IInterstitialAdapter>) override {
    calls.push_back("SetInterstitial");
  }
  void SetRewardVideo(std::shared_ptr<framework::IRewardVideoAdapter>) override {
    calls.push_back("SetRewardVideo");
  }
  void SetAppOpen(std::shared_ptr<framework::IAppOpenAdapter>) override { calls.push_back("SetAppOpen"); }
  void SetMrec(std::shared_ptr<framework::IMrecAdapter>) override { calls.push_back("SetMrec"); }
};

// The collapsible bottom banner, recording "Load()", "Show()", "Hide()", "Destroy()".
class RecordingCollapsible final : public framework::ICollapsible, public ads_test::CallLog {
 public:
  Log log;
  RecordingCollapsible() : CallLog{log, {}} {}
  void Show() override { Note("Show()"); }
  void Hide() override { Note("Hide()"); }
  void Load() override { NoteLoad("Load()"); }
  void Destroy() override { Note("Destroy()"); }
};

// The offline-ads service, recording each call by name; the rewards it reports are the test's, the
// network observers it was given are kept so the test can tell them the connection.
class RecordingOfflineAds final : public game::IOfflineAds {
 public:
  Log calls;
  Rewards rewards;
  std::vector<std::function<void(bool)>> observers;

  void Initialize(const std::string&) override { calls.push_back("Initialize"); }
  void CreateBanner() override { calls.push_back("CreateBanner"); }
  void ShowBanner() override { calls.push_back("ShowBanner"); }
  void HideBanner() override { calls.push_back("HideBanner"); }
  void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
  void ShowRewarded() override { calls.push_back("ShowRewarded"); }
  void ObserveNetwork(std::function<void(bool)> observer) override {
    calls.push_back("ObserveNetwork");
    observers.push_back(std::move(observer));
  }
  Rewards CheckRewards() override {
    calls.push_back("CheckRewards");
    return rewards;
  }
  void ClaimRewards() override { calls.push_back("ClaimRewards"); }
  void TellConnected(bool connected) {
    for (auto& o : observers) o(connected);
  }
};

// Writes each broadcast of the names it listens to into `into`: the label, then each argument as a
// whole number ("logeventendlevel 2 0").
class SentMessages {
 public:
  explicit SentMessages(std::vector<std::string>& into) : into_(into) {}
  template <typename... A>
  void Listen(const framework::MessageName<A...>& name, std::string label) {
    subscriptions_.push_back(framework::Messenger::Subscribe(name, [this, label](A... args) {
      std::string line = label;
      ((line += " " + std::to_string(static_cast<int>(args))), ...);
      into_.push_back(line);
    }));
  }
  void Stop() { subscriptions_.clear(); }

 private:
  std::vector<std::string>& into_;
  std::vector<engine::Subscription> subscriptions_;
};

// The shipped game scene booted in virtual time with the game's screens, over the recording ad
// facade, collapsible banner and offline-ads service above. The clock starts at a fixed date and
// follows virtual time; the editor flag is off.
class ScreenTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the shipped start scene and steps until the nine screens exist.
  void Boot();
  // The level list the boot builds, in place of the shipped one: one level per address, in order
  // (an address may come again). It is the remote list the boot fetches before it reads the levels,
  // so it is given before Boot.
  void GiveLevelList(const std::vector<std::string>& addresses);
  game::GameContext* Context() const;
  game::GamePresenter* Presenter() const;
  template <typename T>
  T* Screen() const {
    game::GamePresenter* presenter = Presenter();
    return presenter != nullptr ? presenter->GetViewPresenter<T>("default") : nullptr;
  }
  // The clock: jumps forward, or set to a time of its own.
  void AdvanceClock(std::chrono::milliseconds by) { engine::Clock::Advance(by); }
  void SetClock(engine::Clock::TimePoint at);
  void SetEditor(bool editor);
  // Every ad call recorded so far is dropped: what a test looks at starts after it.
  void ForgetAdCalls() {
    ads->interstitialCalls.clear();
    ads->rewardCalls.clear();
    ads->mrecCalls.clear();
    ads->bannerCalls.clear();
    offlineAds->calls.clear();
    collapsible->log.clear();
  }

  std::shared_ptr<RecordingAds> ads = std::make_shared<RecordingAds>();
  std::shared_ptr<RecordingCollapsible> collapsible = std::make_shared<RecordingCollapsible>();
  std::shared_ptr<RecordingOfflineAds> offlineAds = std::make_shared<RecordingOfflineAds>();
  // What the player was told, in order.
  std::vector<std::string> seen;

 private:
  std::shared_ptr<game::IScreenPresenterFactory> previousScreens_;
  std::shared_ptr<game::IAdStartup> previousStartup_;
  std::shared_ptr<game::IOfflineAds> previousOfflineAds_;
  engine::ListenerToken seenToken_;
};

}  // namespace screens_test
