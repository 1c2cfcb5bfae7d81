#pragma once

#include <memory>

#include "ads/boot/ad_startup.h"
#include "engine/core/ref.h"
#include "engine/tasks/lifetime.h"
#include "framework/ads/ad_adapters.h"
#include "framework/events/async_message_bus.h"
#include "framework/plugins/disposable_bag.h"
#include "framework/plugins/plugin.h"
#include "framework/presentation/base_scene_presenter.h"
#include "game/context/game_context.h"
#include "game/records/records.h"

namespace ads {

// Base of the plugins that carry the ad policy: the game context comes from the scene, and each
// step does nothing unless the plugin says otherwise.
class AdPolicyPlugin : public framework::MonoPlugin {
 public:
  // Content field: the game context.
  engine::Ref<game::GameContext> gameContext;

  engine::Task<> Install() override { co_return; }
  engine::Task<> Uninstall() override { co_return; }
  engine::Task<> Begin() override { co_return; }
  engine::Task<> End() override { co_return; }

 protected:
  // The context's ad facade; null (with an error naming the plugin) while there is none.
  framework::IAdAdapter* Ads() const;
  // The context's bus; null, with an error naming the plugin, while there is none.
  framework::IAsyncSubscriber* Subscriber() const;
  // The remote value of the key; `fallback` while there is no configuration.
  bool ConfigBool(const char* key, bool fallback) const;
};

// The first loads after boot: the MREC at once, the interstitial 3 s later, the rewarded video 3 s
// after that, in scaled time.
class LoadFirstAdsPlugin : public AdPolicyPlugin {
 public:
  static constexpr int kLoadGapMs = 3000;

  LoadFirstAdsPlugin();

  engine::Task<> Install() override;
  engine::Task<> Uninstall() override;

  engine::Task<> InitAdsCompletedHandler(InitAdCompleted record, engine::CancellationToken token);
  engine::Task<> BootGameCompleted(game::BootGameCompleted record, engine::CancellationToken token);
  engine::Task<> LevelCompletedHandler(game::LevelCompleted record, engine::CancellationToken token);

  const std::shared_ptr<framework::DisposableBag>& disposeBag() const { return disposeBag_; }

 private:
  std::shared_ptr<framework::DisposableBag> disposeBag_;
};

// One more load after each failed show, beside the reload decorator's own.
class ReloadAdsPlugin : public AdPolicyPlugin {
 public:
  engine::Task<> Install() override;
  engine::Task<> Uninstall() override;

  void RewardAdsShowFailedHandler(const framework::AdReward& reward, const framework::AdError& error);
  void InterAdsShowFailedHandler(const framework::AdPlacement& placement, const framework::AdError& error);

 private:
  engine::LifetimeScope whileInstalled_;
};

// Brings the win screen back after an interstitial closes or fails to show, whatever its placement.
class ShowAdLevelCompletePlugin : public AdPolicyPlugin {
 public:
  // Content field: the game scene's presenter, where the win screen is found.
  engine::Ref<framework::BaseScenePresenter> scenePresenter;

  engine::Task<> Begin() override;
  engine::Task<> End() override;

  void InterstitialClosedHandler(const framework::AdPlacement& placement);
  void InterstitialShowFailedHandler(const framework::AdPlacement& placement,
                                     const framework::AdError& error);

 private:
  void ShowWinScreen();
  engine::LifetimeScope whileBegun_;
};

// The app-open ad once after boot, in every session but the first, when it is switched on and ready.
class ShowOpenAdAfterBootPlugin : public AdPolicyPlugin {
 public:
  static constexpr const char* kPlacement = "AppOpen";

  engine::Task<> Install() override;
  engine::Task<> Uninstall() override;

  engine::Task<> BootGameCompletedHandler(game::BootGameCompleted record, engine::CancellationToken token);

 private:
  std::shared_ptr<framework::IDisposable> bootGameCompletedEventHandler_;
};

// The ad on the way back into the app: none when an ad took the player out, else an interstitial
// or the app-open ad as the configuration says.
class ShowOpenAdOnResumePlugin : public AdPolicyPlugin {
 public:
  static constexpr const char* kUseInterAoaKey = "use_inter_aoa";
  static constexpr const char* kInterstitialPlacement = "AOA";
  static constexpr const char* kAppOpenPlacement = "ResumeAOA";

  engine::Task<> Install() override;
  engine::Task<> Uninstall() override;

  void InterstitialShowSuccessHandler(const framework::AdPlacement& placement);
  void RewardVideoShowSuccessHandler(const framework::AdReward& reward);
  void BannerClickHandler(const framework::AdPlacement& placement);
  void MrecClickHandler(const framework::AdPlacement& placement);
  void AdShownHandler();
  engine::Task<> GameResumedHandler(game::GameResumed record, engine::CancellationToken token);

  bool resumeFromAds() const { return resumeFromAds_; }

 private:
  void ShowResumeAds();

  std::shared_ptr<framework::IDisposable> gameResumeEventHandler_;
  engine::LifetimeScope adEvents_;
  bool resumeFromAds_ = false;
};

}  // namespace ads
