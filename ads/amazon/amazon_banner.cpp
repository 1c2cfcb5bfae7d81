/*
 * Loads a banner in two stages, first a header-bidding request and then a mediation banner. The
 * base class stores what was asked for and sends the bid; the derived class takes its success,
 * failure or timeout and creates the mediation banner in all three cases, so a missing bid does
 * not stop the ad. The mediation SDK's callbacks then become the adapter's events, under the
 * placement of the latest Load.
 */
#include "ads/amazon/amazon_banner.h"

#include <utility>

#include "ads/amazon/amazon_extras.h"
#include "ads/max/max_utils.h"

namespace ads {

using platform::MediationSdk;

AmazonBanner::AmazonBanner(std::string tableAmazonUnitId, std::string phoneAmazonUnitId)
    : tableAmazonUnitId(std::move(tableAmazonUnitId)), phoneAmazonUnitId(std::move(phoneAmazonUnitId)) {}

void AmazonBanner::Load(framework::AdPlacement placement, framework::BannerSize size,
                        framework::BannerPosition position) {
  // Stored because the later steps run from callbacks that carry neither the placement nor the
  // position.
  LastPlacement_ = std::move(placement);
  LastSize_ = size;
  LastPosition_ = position;
  // Asked once per Load, so the slot and its size match. The test is virtual and could not be made
  // in this class's constructor, where the derived override is not yet in reach.
  const bool tablet = IsTablet();
  const std::string slot = tablet ? tableAmazonUnitId : phoneAmazonUnitId;
  const int width = tablet ? kTabletWidth : kPhoneWidth;
  const int height = tablet ? kTabletHeight : kPhoneHeight;
  // The callbacks own a copy of slot, since the local one is gone if the answer comes after Load
  // has returned.
  bannerAdRequest.Send(
      platform::BidRequest::Banner(slot, width, height),
      [this, slot](const platform::BidResponse& response) { OnRequestSucceeded(slot, response); },
      [this, slot](const platform::BidError& error) { OnRequestFailed(slot, error); },
      [this, slot] { OnRequestTimedOut(slot); });
}

AmazonMaxBanner::AmazonMaxBanner(std::string tableAmazonUnitId, std::string phoneAmazonUnitId,
                                 std::string maxBannerUnitId)
    : AmazonBanner(std::move(tableAmazonUnitId), std::move(phoneAmazonUnitId)),
      maxBannerUnitId(std::move(maxBannerUnitId)) {
  // Subscribed once here and not in Load, so repeated loads do not stack up handlers and raise
  // each event several times.
  platform::MediationCallbacks& sdk = MediationSdk::Banner();
  hooks_.Listen(sdk.OnAdLoadedEvent, this, &AmazonMaxBanner::HandleLoaded);
  hooks_.Listen(sdk.OnAdLoadFailedEvent, this, &AmazonMaxBanner::HandleLoadFailed);
  hooks_.Listen(sdk.OnAdRevenuePaidEvent, this, &AmazonMaxBanner::HandleRevenuePaid);
}

void AmazonMaxBanner::Show() { MediationSdk::ShowBanner(maxBannerUnitId); }
void AmazonMaxBanner::Hide() { MediationSdk::HideBanner(maxBannerUnitId); }
void AmazonMaxBanner::Destroy() { MediationSdk::DestroyBanner(maxBannerUnitId); }

bool AmazonMaxBanner::IsTablet() const { return MediationSdk::IsTablet(); }

void AmazonMaxBanner::OnRequestSucceeded(const std::string&, const platform::BidResponse& response) {
  // Must come before the creation: creating the banner starts its load, and a response attached
  // afterwards would be too late for it.
  MediationSdk::SetBannerLocalExtraParameter(maxBannerUnitId, kAmazonAdResponse, response);
  CreateMediationBanner();
}

void AmazonMaxBanner::OnRequestFailed(const std::string&, const platform::BidError& error) {
  // A failed bid is handed over too, in the same order, so the mediation load starts with the
  // error attached.
  MediationSdk::SetBannerLocalExtraParameter(maxBannerUnitId, kAmazonAdError, error);
  CreateMediationBanner();
}

void AmazonMaxBanner::OnRequestTimedOut(const std::string&) { CreateMediationBanner(); }

void AmazonMaxBanner::CreateMediationBanner() {
  // The edge comes from the stored request, as the bid's answer does not carry one.
  const platform::AdViewPosition position = MaxUtils::ConvertBannerPosition(LastPosition());
  MediationSdk::CreateBanner(maxBannerUnitId, position);
  MediationSdk::SetBannerPlacement(maxBannerUnitId, platform::ToString(position));
}

void AmazonMaxBanner::HandleLoaded(const std::string&, const platform::MediationAdInfo&) {
  OnLoadSucceeded.Invoke(LastPlacement());
}

void AmazonMaxBanner::HandleLoadFailed(const std::string&, const platform::MediationErrorInfo& error) {
  // Only the code is passed on from the SDK's error; the placement is added from the stored
  // request.
  OnLoadFailed.Invoke(MaxUtils::ParseErrorCode(LastPlacement(), error.Code));
}

void AmazonMaxBanner::HandleRevenuePaid(const std::string& unit, const platform::MediationAdInfo& info) {
  // A banner grants the player nothing, so the record carries the empty reward.
  OnImpressionSuccess.Invoke(MaxUtils::GetImpressionData(unit, framework::AdFormat::Banner, info,
                                                         LastPlacement(), framework::AdReward::None()));
}

}  // namespace ads
