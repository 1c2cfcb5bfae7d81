#pragma once

#include <memory>
#include <string>

#include "engine/tasks/lifetime.h"
#include "framework/ads/ad_adapters.h"
#include "platform/ads/mobile_ads_sdk.h"

namespace ads {

// The bottom banner over the mobile ads SDK's banner view. Every Load replaces the view: the
// previous one loses the adapter's handlers first, then is destroyed, so none of its late answers
// reaches the adapter. Clicked, expanded and collapsed are never raised.
class AdmobBanner : public framework::IBannerAdapter {
 public:
  // Makes no view.
  explicit AdmobBanner(std::string adUnitId);
  ~AdmobBanner() override = default;
  AdmobBanner(const AdmobBanner&) = delete;
  AdmobBanner& operator=(const AdmobBanner&) = delete;

  // A new view of the converted size and position, loaded with an empty request.
  void Load(framework::AdPlacement placement, framework::BannerSize size,
            framework::BannerPosition position) override;
  // These act on the current view (a destroyed one stays current until the next Load); without a
  // view they do nothing.
  void Show() override;
  void Hide() override;
  void Destroy() override;

  const std::shared_ptr<platform::BannerView>& CurrentView() const { return bannerView; }

 private:
  void LoadedHandler();
  void LoadFailedHandler(const platform::MobileAdsError& error);
  void PaidHandler(const platform::AdValue& adValue);

  const std::string adUnitId;
  std::shared_ptr<platform::BannerView> bannerView;
  framework::AdPlacement placement;
  engine::LifetimeScope handlers_;
};

}  // namespace ads
