#pragma once

#include <memory>
#include <string>

#include "engine/tasks/lifetime.h"
#include "engine/tasks/task.h"
#include "framework/ads/ad_adapters.h"
#include "framework/config/config_provider.h"
#include "platform/ads/mobile_ads_sdk.h"

namespace ads {

// The collapsible bottom banner of the win and lose screens, over the mobile ads SDK's banner
// view: an anchored adaptive banner at full width, asked for with the collapsible extra. One load
// at a time; a failed load is retried with the same view after 0, 2, 4, 6 s ... of scaled game
// time, without limit and without telling anyone; only success is reported. Its revenue goes to
// attribution and analytics.
class CollapsibleBannerAdapter : public framework::ICollapsible {
 public:
  static constexpr const char* AdPlatformParam = "ad_platform";
  static constexpr const char* AdSource = "ad_source";
  static constexpr const char* AdUnitName = "ad_unit_name";
  static constexpr const char* AdFormat = "ad_format";
  static constexpr const char* Currency = "currency";
  static constexpr const char* Value = "value";
  static constexpr const char* AdImpression = "ad_impression";

  // The provider is kept; nothing reads it.
  CollapsibleBannerAdapter(std::string adUnitId, std::shared_ptr<framework::IConfigProvider> configProvider);
  ~CollapsibleBannerAdapter() override = default;
  CollapsibleBannerAdapter(const CollapsibleBannerAdapter&) = delete;
  CollapsibleBannerAdapter& operator=(const CollapsibleBannerAdapter&) = delete;

  // Without a view these do nothing.
  void Show() override;
  void Hide() override;
  // Returns at once; the view is made when there is none. In the editor only marks the load.
  void Load() override;
  // Destroys the view, takes the handlers off it, forgets it and ends the load in flight.
  void Destroy() override;

  bool IsLoading() const { return isLoading; }
  int LoadFailedCount() const { return loadFailedCount; }
  const std::shared_ptr<platform::BannerView>& CurrentView() const { return bannerView; }

 private:
  void CreateBannerView();
  void LoadSuccessHandler();
  void LoadFailedHandler(const platform::MobileAdsError& error);
  void BannerPaidHandler(const platform::AdValue& adValue);
  static engine::Task<> RetryAfter(std::weak_ptr<int> alive, CollapsibleBannerAdapter* self,
                                   int milliseconds);

  const std::string adUnitId;
  const std::shared_ptr<framework::IConfigProvider> configProvider;
  std::shared_ptr<platform::BannerView> bannerView;
  bool isLoading = false;
  int delayLoadMilisecs = 2000;
  int loadFailedCount = 0;
  engine::LifetimeScope handlers_;
  // A pending retry holds this weakly, so it ends quietly when the adapter is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace ads
