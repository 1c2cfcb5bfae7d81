/*
 * Puts one SDK banner view behind the framework's banner adapter. Load builds the view and
 * subscribes three handlers, which turn the SDK's answers into the adapter's own events under the
 * placement stored by the latest Load.
 */
#include "ads/admob/admob_banner.h"

#include <utility>

#include "ads/admob/admob_utils.h"

namespace ads {

AdmobBanner::AdmobBanner(std::string adUnitId) : adUnitId(std::move(adUnitId)) {}

void AdmobBanner::Load(framework::AdPlacement placement, framework::BannerSize size,
                       framework::BannerPosition position) {
  if (bannerView) {
    handlers_.End();
    bannerView->Destroy();
  }
  // The parameter hides the member of the same name, so the member needs this->.
  this->placement = std::move(placement);
  bannerView = platform::BannerView::Create(adUnitId, AdmobUtils::ConvertBannerSize(size),
                                            AdmobUtils::ConvertBannerPosition(position));
  // Subscribed before LoadAd, so an answer raised during that call is not missed.
  handlers_.Listen(bannerView->OnBannerAdLoaded, this, &AdmobBanner::LoadedHandler);
  handlers_.Listen(bannerView->OnBannerAdLoadFailed, this, &AdmobBanner::LoadFailedHandler);
  handlers_.Listen(bannerView->OnAdPaid, this, &AdmobBanner::PaidHandler);
  bannerView->LoadAd(platform::AdRequest{});
}

void AdmobBanner::Show() {
  if (bannerView) bannerView->Show();
}

void AdmobBanner::Hide() {
  if (bannerView) bannerView->Hide();
}

void AdmobBanner::Destroy() {
  if (bannerView) bannerView->Destroy();
}

void AdmobBanner::LoadedHandler() { OnLoadSucceeded.Invoke(placement); }

void AdmobBanner::LoadFailedHandler(const platform::MobileAdsError& error) {
  OnLoadFailed.Invoke(AdmobUtils::ParseLoadErrorCode(placement, error));
}

void AdmobBanner::PaidHandler(const platform::AdValue& adValue) {
  // bannerView needs no null test: this handler is subscribed only after Load has set it, and
  // Destroy keeps the pointer.
  OnImpressionSuccess.Invoke(AdmobUtils::ConvertImpressionData(framework::AdFormat::Banner, adValue,
                                                               bannerView->GetResponseInfo(), placement,
                                                               framework::AdReward::None()));
}

}  // namespace ads
