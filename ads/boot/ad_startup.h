#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ads/playgap/playgap_offline_ads.h"
#include "ads/settings/ad_settings.h"
#include "engine/core/ref.h"
#include "engine/tasks/lifetime.h"
#include "framework/ads/ad_adapters.h"
#include "framework/events/async_message_bus.h"
#include "game/context/boot_services.h"
#include "game/context/game_context.h"
#include "platform/ads/mobile_ads_sdk.h"

namespace ads {

// Published once per launch on the device, when the ad stack is built and initialised.
struct InitAdCompleted : framework::IMessage {};

// Where the MREC goes, in the mediation SDK's density-independent units: centred across the screen,
// its lower edge 100 units above the bottom. `width` x `height` is the MREC's size.
struct MrecPosition {
  int x = 0;
  int y = 0;
  friend bool operator==(const MrecPosition&, const MrecPosition&) = default;
};
MrecPosition MrecPositionOnScreen(int screenWidthPx, int screenHeightPx, float density, float width,
                                  float height);

// The ad side of the start-up: consent, the mobile ads SDK, the decorated ad stack on the mediation
// SDK with header bidding, the handlers that turn ad results into event-bus records, the MREC's
// place and the offline-ads SDK. One instance serves the process; each boot's handlers replace the
// previous boot's.
class AdStartup final : public game::IAdStartup {
 public:
  // The analytics instance id is a nicety (the device identifier replaces it): not worth more.
  static constexpr int kInstanceIdTimeoutMs = 5000;
  static constexpr float kMrecX = 42.f;
  static constexpr float kMrecY = 484.f;
  static constexpr float kMrecWidth = 300.f;
  static constexpr float kMrecHeight = 250.f;
  // The texts of every record the handlers publish.
  static constexpr const char* kAdPlatform = "ApplovinMax";
  static constexpr const char* kPlacement = "game_open";
  // The attribution SDK's ad revenue.
  static constexpr const char* kRevenueNetwork = "Applovin";
  static constexpr const char* kRevenueCurrency = "USD";

  // The one the game installs over the given offline-ads service: the handlers of a boot end with
  // the run of the runtime they were made in.
  static std::shared_ptr<AdStartup> Create(std::shared_ptr<PlaygapOfflineAds> offlineAds);

  // Without settings they are read from the content's ad settings at the first step that needs them.
  explicit AdStartup(std::shared_ptr<PlaygapOfflineAds> offlineAds, std::optional<AdSettings> settings = {});
  ~AdStartup() override = default;
  AdStartup(const AdStartup&) = delete;
  AdStartup& operator=(const AdStartup&) = delete;

  engine::Task<> InitAdmobConsent(game::GameContext& context) override;
  engine::Task<> InitGoogleMobileAds(game::GameContext& context) override;
  engine::Task<> InitAdsService(game::GameContext& context) override;
  void InitPlaygapSDK(game::GameContext& context) override;

  // The consent update's answer: the form when there was no error, else the error logged.
  static void OnConsentInfoUpdated(game::GameContext& context,
                                   const std::optional<platform::FormError>& consentError);
  // A fresh attribution id for this launch, then the analytics instance id to the mediation SDK.
  engine::Task<> SetMediationUserId();
  void CreateMrecWithCustomPosition(game::GameContext& context);
  void CalculateMrecPos(const std::string& id, framework::IMrecAdapter& mrecAdapter);

  // Drops the handlers of the last boot (the world's reset).
  void EndHandlers();

  // A random GUID in its 36-character lowercase form.
  static std::string NewGuid();

 private:
  const AdSettings& Settings();
  bool ConfigBool(const char* key, bool fallback) const;
  void SubscribeHandlers(framework::IAdAdapter& ads);
  void ShowBanner();
  void MrecPositionHandler();

  void AdsImpressionHandler(const framework::ImpressionData& impressionData);
  void BannerLoadSucceededHandler(const framework::AdPlacement& placement);
  void BannerLoadFailedHandler(const framework::AdError& error);
  void InterstitialOnLoadSucceededHandler();
  void InterstitialOnLoadFailedHandler(const framework::AdError& error);
  void RewardVideoOnLoadSucceededHandler();
  void RewardVideoOnLoadFailedHandler(const framework::AdError& error);
  void MrecOnLoadSucceededHandler();
  void MrecOnLoadFailedHandler(const framework::AdError& error);
  void InterstitialShowFailedHandler(const framework::AdPlacement& placement,
                                     const framework::AdError& error);
  void RewardShowFailedHandler(const framework::AdReward& reward, const framework::AdError& error);
  void LogAdsRequested(const std::string& adFormat, const std::string& placement, int value);
  template <typename Record>
  void Publish(const Record& record);

  std::shared_ptr<PlaygapOfflineAds> offlineAds_;
  std::optional<AdSettings> settings_;
  // The context of the boot the handlers serve; null once it has gone.
  engine::Ref<game::GameContext> context_;
  engine::LifetimeScope handlers_;
};

}  // namespace ads
