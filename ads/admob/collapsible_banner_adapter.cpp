/*
 * Keeps one collapsible banner view loaded, with isLoading as the gate between the methods. Load
 * sets the flag and sends the request; success clears it and reports, while failure leaves it set
 * until RetryAfter has waited and calls Load again. Each paid impression is passed on to
 * attribution and analytics.
 */
#include "ads/admob/collapsible_banner_adapter.h"

#include <utility>

#include "ads/admob/admob_utils.h"
#include "engine/log/log.h"
#include "engine/tasks/tasks.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/attribution/attribution_sdk.h"
#include "platform/device/device.h"

namespace ads {

CollapsibleBannerAdapter::CollapsibleBannerAdapter(std::string adUnitId,
                                                   std::shared_ptr<framework::IConfigProvider> configProvider)
    : adUnitId(std::move(adUnitId)), configProvider(std::move(configProvider)) {}

void CollapsibleBannerAdapter::Show() {
  if (bannerView) bannerView->Show();
}

void CollapsibleBannerAdapter::Hide() {
  if (bannerView) bannerView->Hide();
}

void CollapsibleBannerAdapter::Load() {
  if (isLoading) return;
  // Stays set through a failure and the wait that follows, so a Load from outside in that time
  // returns at once and does not send a second request.
  isLoading = true;
  if (platform::Device::IsEditor()) return;
  // A view left from an earlier load is reused with its handlers, so they are subscribed once per
  // view.
  if (!bannerView) CreateBannerView();
  platform::AdRequest request;
  request.Extras["collapsible"] = "bottom";
  bannerView->LoadAd(request);
}

void CollapsibleBannerAdapter::Destroy() {
  if (!bannerView) return;
  bannerView->Destroy();
  handlers_.End();
  bannerView = nullptr;
  // With the handlers gone no answer can clear the flag, and the next Load would be turned away if
  // it stayed set.
  isLoading = false;
}

void CollapsibleBannerAdapter::CreateBannerView() {
  bannerView =
      platform::BannerView::Create(adUnitId, platform::AdSize::AnchoredAdaptive(platform::AdSize::kFullWidth),
                                   platform::AdPosition::Bottom);
  handlers_.Listen(bannerView->OnAdPaid, this, &CollapsibleBannerAdapter::BannerPaidHandler);
  handlers_.Listen(bannerView->OnBannerAdLoadFailed, this, &CollapsibleBannerAdapter::LoadFailedHandler);
  handlers_.Listen(bannerView->OnBannerAdLoaded, this, &CollapsibleBannerAdapter::LoadSuccessHandler);
}

void CollapsibleBannerAdapter::LoadSuccessHandler() {
  loadFailedCount = 0;
  // Cleared before the event is raised, so a listener can call Load from inside OnLoadSuccess.
  isLoading = false;
  engine::Log::Info("[Collapsible Banner] Load successfully");
  OnLoadSuccess.Invoke();
}

void CollapsibleBannerAdapter::LoadFailedHandler(const platform::MobileAdsError&) {
  loadFailedCount += 1;
  engine::Log::Info("[Collapsible Banner] Load failed");
  std::weak_ptr<int> alive = alive_;
  // The count is already raised here, so the first failure waits 2000 * (1 - 1) = 0 ms and the
  // third 2000 * (3 - 1) = 4000 ms. Only a success sets the count back to 0.
  RetryAfter(std::move(alive), this, delayLoadMilisecs * (loadFailedCount - 1)).Forget();
}

// Static because the adapter may be destroyed during the wait: self is a plain pointer and must
// not be used before the token has been checked.
engine::Task<> CollapsibleBannerAdapter::RetryAfter(std::weak_ptr<int> alive, CollapsibleBannerAdapter* self,
                                                    int milliseconds) {
  co_await engine::Tasks::Delay(milliseconds, engine::DelayType::Scaled);
  if (alive.expired()) co_return;
  // Load returns at once while the flag is set, so it has to be cleared first or the retry would
  // do nothing.
  self->isLoading = false;
  self->Load();
}

void CollapsibleBannerAdapter::BannerPaidHandler(const platform::AdValue& adValue) {
  if (!bannerView) return;
  const double revenue = AdmobUtils::RevenueOf(adValue);
  platform::AttributionSdk::AdRevenue({"GoogleAdMob", "USD", revenue, "Collapsible"});
  // Held as a copy, so it does not depend on how long the object returned by GetResponseInfo
  // lives.
  const platform::AdapterResponseInfo loaded = bannerView->GetResponseInfo().LoadedAdapterResponseInfo;
  platform::AnalyticsSdk::LogEvent(AdImpression, {{AdPlatformParam, "Admob"},
                                                  {AdSource, loaded.AdSourceName},
                                                  {AdUnitName, loaded.AdSourceId},
                                                  {AdFormat, "CollapsibleBanner"},
                                                  {Currency, adValue.CurrencyCode},
                                                  {Value, revenue}});
}

}  // namespace ads
