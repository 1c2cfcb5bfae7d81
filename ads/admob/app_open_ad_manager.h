#pragma once

#include <memory>
#include <string>

#include "engine/events/event.h"
#include "engine/runtime/clock.h"
#include "engine/tasks/lifetime.h"
#include "framework/singletons/singleton.h"
#include "platform/ads/mobile_ads_sdk.h"

namespace game {
class IAppOpenAds;
}

namespace ads {

// Where the two switches of the resume ad are kept. The player data of the game may hold them and
// hand them in through AppOpenAdManager::SetResumeFlags; until then they are kept in memory here,
// ConfigResumeApp true and ResumeFromAds false.
class IResumeAdFlags {
 public:
  virtual ~IResumeAdFlags() = default;
  // Whether an app-open ad is shown on return to the app.
  virtual bool ConfigResumeApp() const = 0;
  // When true, the next return to the app shows no app-open ad.
  virtual bool ResumeFromAds() const = 0;
  virtual void SetResumeFromAds(bool value) = 0;
};

// The mobile ads SDK's app-open ad, shown when the player comes back to the app. One ad is loaded
// with up to three attempts in a row, kept for at most four hours of UTC time (the engine's clock),
// and shown on request; the game's time stands still while it is on screen.
class AppOpenAdManager : public std::enable_shared_from_this<AppOpenAdManager> {
 public:
  static constexpr int kMaxTiers = 3;
  static constexpr double kValidHours = 4.0;

  // The single manager, made on first use for the app-open unit of the ad settings.
  static AppOpenAdManager& Instance();
  // What the game core asks of the manager, for the composition to install.
  static std::shared_ptr<game::IAppOpenAds> ForGame();

  static bool ConfigResumeApp();
  static bool ResumeFromAds();
  static void SetResumeFromAds(bool value);
  // Null puts back the in-memory switches.
  static void SetResumeFlags(std::shared_ptr<IResumeAdFlags> flags);

  // Raised when the ad has been put on screen.
  static engine::Event<>& OnAdShown();

  // An ad is loaded and less than four hours old.
  bool IsAdAvailable() const;
  void LoadAd();
  // When an ad is available and none is on screen. An expired ad is not replaced here.
  void ShowAdIfAvailable();

  bool isShowingAd() const { return isShowingAd_; }
  int TierIndex() const { return tierIndex; }
  const std::string& AdUnitId() const { return adUnitId_; }

  explicit AppOpenAdManager(std::string adUnitId);
  AppOpenAdManager(const AppOpenAdManager&) = delete;
  AppOpenAdManager& operator=(const AppOpenAdManager&) = delete;

 private:
  void LoadAOA();
  void ClosedHandler();
  void FailedHandler(const platform::MobileAdsError& error);
  void OpenedHandler();
  void ImpressionHandler();
  void PaidHandler(const platform::AdValue& adValue);

  const std::string adUnitId_;
  std::shared_ptr<platform::AppOpenAd> ad;
  engine::Clock::TimePoint loadTime{};
  bool isShowingAd_ = false;
  int tierIndex = 1;
  engine::LifetimeScope adHandlers_;
};

// Asks the app-open ad manager for its ad each time the app returns from the background.
class AppOpenAdLauncher : public framework::SingletonMonoBehaviour<AppOpenAdLauncher> {
 public:
  void OnApplicationPause(bool paused) override;
};

}  // namespace ads
