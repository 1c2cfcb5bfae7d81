#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/events/event.h"
#include "engine/scene/transform.h"
#include "engine/tasks/task.h"
#include "framework/ads/ad_adapters.h"
#include "framework/assets/asset_loader.h"
#include "framework/config/config_provider.h"
#include "framework/dialogs/dialog_manager.h"
#include "framework/events/async_message_bus.h"
#include "framework/presentation/base_scene_presenter.h"
#include "framework/presentation/base_view_presenter.h"
#include "framework/save/save_manager.h"
#include "framework/services/service.h"
#include "game/analytics/analytics_services.h"
#include "platform/core/sdk.h"
#include "scripting/core/visual_action.h"

// What the boot calls of the screens, the ad stack and analytics. Those layers sit above the game
// core: they implement these interfaces and install them through BootServices when they are
// linked in. Until then the null objects below stand in, so the boot runs end to end.
namespace game {

class GameContext;
class GameData;
class CurrencyRepository;
class ICurrencyConsumer;
class ILevelRepository;
class LevelConfig;
class IGameSession;

// ---- analytics ----

// The tracker and the action-sequence recorder are declared with the game's analytics services.
class IAnalyticsFactory {
 public:
  virtual ~IAnalyticsFactory() = default;
  // The tracker over the analytics SDK's provider.
  virtual std::shared_ptr<IAnalyticTracker> CreateTracker() = 0;
  virtual std::shared_ptr<ISequenceActionLogger> CreateSequenceActionLogger() = 0;
};

// ---- advertising ----

// The ad start-up steps the service task runs, each given the context whose Ads,
// CollapsibleBanner and ad fields it sets.
class IAdStartup {
 public:
  virtual ~IAdStartup() = default;
  // The user-consent update and any form it needs.
  virtual engine::Task<> InitAdmobConsent(GameContext& context) = 0;
  // The mobile ads SDK; sets the context's CollapsibleBanner.
  virtual engine::Task<> InitGoogleMobileAds(GameContext& context) = 0;
  // The ad facade with its decorated adapters; sets the context's Ads.
  virtual engine::Task<> InitAdsService(GameContext& context) = 0;
  // The offline-ads SDK, when "is_use_playgap" is on; not awaited.
  virtual void InitPlaygapSDK(GameContext& context) = 0;
};

// The ad facade of a game without an ad stack: every format is its null adapter.
class NullAdAdapter final : public framework::IAdAdapter {
 public:
  static std::shared_ptr<framework::IAdAdapter> Create() { return std::make_shared<NullAdAdapter>(); }
  std::shared_ptr<framework::IBannerAdapter> Banner() const override;
  std::shared_ptr<framework::IInterstitialAdapter> Interstitial() const override;
  std::shared_ptr<framework::IRewardVideoAdapter> RewardVideo() const override;
  std::shared_ptr<framework::IAppOpenAdapter> AppOpen() const override;
  std::shared_ptr<framework::IMrecAdapter> Mrec() const override;
  engine::Task<> Initialize() override { co_return; }
  void SetBanner(std::shared_ptr<framework::IBannerAdapter>) override {}
  void SetInterstitial(std::shared_ptr<framework::IInterstitialAdapter>) override {}
  void SetRewardVideo(std::shared_ptr<framework::IRewardVideoAdapter>) override {}
  void SetAppOpen(std::shared_ptr<framework::IAppOpenAdapter>) override {}
  void SetMrec(std::shared_ptr<framework::IMrecAdapter>) override {}
};

// ---- offline ads ----

// What an offline ad asked for by a screen stands for. Each screen that asks for one keeps the value
// of its last ask and acts on it when the offline-ads callback comes.
enum class PlayGapAdPlacement : int32_t {
  Home = 0,                   // interstitial; back to level select
  NextLevel = 1,              // interstitial; the next level
  Replay = 2,                 // interstitial; the level again
  SkipReward = 3,             // rewarded; skip the level
  HintReward = 4,             // rewarded; show the hint
  GetMoreTimeReward = 5,      // rewarded; 60 s more on the countdown
  OutOfTimeReviveReward = 6,  // rewarded; revive the timed level
  UnlockAllLevel = 7,         // rewarded; the unlock-all step
  UnlockLevel = 8,            // rewarded; unlock the level
};
const char* ToString(PlayGapAdPlacement placement);

// What the game asks of the offline-ads SDK, which shows its own cached banner, interstitials and
// rewarded ads while there is no connection and keeps the rewards of ads watched offline until the
// player claims them. Every call is process-wide; the callbacks below come on later frames.
class IOfflineAds {
 public:
  // Reward ids; a list the SDK has nothing for is missing.
  struct Rewards {
    std::optional<std::vector<std::string>> claimed;
    std::optional<std::vector<std::string>> unclaimed;
  };

  virtual ~IOfflineAds() = default;
  // The key is the publisher's (16 letters and digits), from the settings; OnInitializationComplete
  // follows.
  virtual void Initialize(const std::string& apiKey) = 0;
  // The banner at the bottom centre, hidden until shown.
  virtual void CreateBanner() = 0;
  // OnBannerShowImpression follows, or OnBannerShowFailed.
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  // OnShowCompleted follows the ad.
  virtual void ShowInterstitial() = 0;
  // OnUserEarnedReward follows a rewarded view.
  virtual void ShowRewarded() = 0;
  // The observer hears the connection state, and again whenever it changes.
  virtual void ObserveNetwork(std::function<void(bool connected)> observer) = 0;
  virtual Rewards CheckRewards() = 0;
  // Opens the SDK's claim screen; claimed rewards arrive through OnUserClaimedRewards.
  virtual void ClaimRewards() = 0;

  // The error text, none on success.
  engine::Event<const std::optional<std::string>&> OnInitializationComplete;
  engine::Event<> OnShowCompleted;
  // The reward id.
  engine::Event<const std::string&> OnUserEarnedReward;
  engine::Event<const std::vector<std::string>&> OnUserClaimedRewards;
  // The error text.
  engine::Event<const std::string&> OnBannerShowFailed;
  // The SDK's information on the impression.
  engine::Event<const std::string&> OnBannerShowImpression;
};

// ---- app-open ad ----

// What the game asks of the app-open ad manager of the ad layer.
class IAppOpenAds {
 public:
  virtual ~IAppOpenAds() = default;
  // An app-open ad is on screen now.
  virtual bool IsShowingAd() const = 0;
  // When true, the next return to the app shows no app-open ad (an ad of the game's own is closing).
  virtual void SetResumeFromAds(bool value) = 0;
};

// ---- screens ----

// What the boot calls of the splash presenter.
class ISplashPresenter {
 public:
  virtual ~ISplashPresenter() = default;
  // Moves the progress while the two start-up tasks run; a fault of either faults it.
  virtual engine::Task<> Load(engine::Task<> initConfigTask, engine::Task<> initializeTask,
                              GameContext& context) = 0;
};

// What the game scene calls of the screens, beside Show, Hide and IsShowing. Each screen's
// presenter implements its role; the scene finds it by the role.
class IGameplayScreen {
 public:
  virtual ~IGameplayScreen() = default;
  // Stops the other music groups and plays this one.
  virtual void PlayBgMusic(const std::string& name) = 0;
  // The gameplay view's background image shows at `alpha` and fades out over `seconds`.
  virtual void FadeBackground(float alpha, float seconds) = 0;
};

class ITimerScreen {
 public:
  virtual ~ITimerScreen() = default;
  // Shows the countdown display.
  virtual void ShowTimer() = 0;
  virtual void StartTimer(int seconds) = 0;
  virtual void StopTimer() = 0;
};

class ILoseScreen {
 public:
  virtual ~ILoseScreen() = default;
  virtual int GetCurrentLevelLoseCount() const = 0;
};

class ISelectLevelScreen {
 public:
  virtual ~ISelectLevelScreen() = default;
};

class IResultScreen {
 public:
  virtual ~IResultScreen() = default;
};

// The constructors of the nine screen presenters. Each takes the game's scene presenter, the
// presenter's root object and the context, and reads the services it needs from the context (they
// are all set by the time the screens are made, at the end of the boot).
class IScreenPresenterFactory {
 public:
  using Presenter = std::shared_ptr<framework::BaseViewPresenter>;
  using Scene = framework::BaseScenePresenter*;
  using Root = engine::Transform*;

  virtual ~IScreenPresenterFactory() = default;

  // Made first, before the context's start-up; the result is also an ISplashPresenter.
  virtual Presenter SplashViewPresenter(Scene scenePresenter, Root transform, GameContext& context) = 0;
  virtual Presenter GameplayViewPresenter(Scene scenePresenter, Root transform, GameContext& context) = 0;
  virtual Presenter SettingViewPresenter(Scene scenePresenter, Root transform, GameContext& context) = 0;
  virtual Presenter PauseViewPresenter(Scene scenePresenter, Root transform, GameContext& context) = 0;
  virtual Presenter SelectLevelPresenter(Scene scenePresenter, Root transform, GameContext& context) = 0;
  virtual Presenter WinViewPresenter(Scene scenePresenter, Root transform, GameContext& context) = 0;
  virtual Presenter TimerViewPresenter(Scene scenePresenter, Root transform, GameContext& context) = 0;
  virtual Presenter LoseViewPresenter(Scene scenePresenter, Root transform, GameContext& context) = 0;
  virtual Presenter ResultViewPresenter(Scene scenePresenter, Root transform, GameContext& context) = 0;
  virtual Presenter UnlockLevelPresenter(Scene scenePresenter, Root transform, GameContext& context) = 0;
};

// ---- installation ----

// The process-wide implementations; each starts as its null object. The game's composition
// (app/compose.h) installs the layers' own; tests swap them and put the previous one back.
class BootServices {
 public:
  static IAdStartup& AdStartup();
  static IScreenPresenterFactory& Screens();
  static IAnalyticsFactory& Analytics();
  static IOfflineAds& OfflineAds();
  static IAppOpenAds& AppOpenAds();

  // Null puts the null object back. Each returns the one it replaced.
  static std::shared_ptr<IAdStartup> SetAdStartup(std::shared_ptr<IAdStartup> startup);
  static std::shared_ptr<IScreenPresenterFactory> SetScreens(
      std::shared_ptr<IScreenPresenterFactory> screens);
  static std::shared_ptr<IAnalyticsFactory> SetAnalytics(std::shared_ptr<IAnalyticsFactory> analytics);
  static std::shared_ptr<IOfflineAds> SetOfflineAds(std::shared_ptr<IOfflineAds> offlineAds);
  static std::shared_ptr<IAppOpenAds> SetAppOpenAds(std::shared_ptr<IAppOpenAds> appOpenAds);
};

}  // namespace game
