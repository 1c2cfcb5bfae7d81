/*
 * Takes one interstitial unit through a header bid and then the mediation SDK. The first load
 * sends a bid, an answer is attached to the mediation unit as a local extra parameter, and the
 * mediation load follows whether the bid won, failed or timed out. Later loads skip the bid. SDK
 * callbacks are turned into the adapter's own events, and the handlers that need a placement
 * report the one stored by the last show.
 */
#include "ads/amazon/amazon_interstitial.h"

#include <utility>

#include "ads/amazon/amazon_extras.h"
#include "ads/max/max_utils.h"

namespace ads {

using platform::MediationSdk;

AmazonInterstitial::AmazonInterstitial(std::string amazonUnitId) : amazonUnitId(std::move(amazonUnitId)) {}

void AmazonInterstitial::Load() {
  // Each callback keeps its own copy of the slot. They also hold this, which stays valid because
  // the PendingBid member disposes of the request and stops its timer when the adapter is
  // destroyed.
  const std::string slot = amazonUnitId;
  interstitialAdRequest.SendThenLoad(
      platform::BidRequest::Interstitial(slot),
      [this, slot](const platform::BidResponse& response) { OnRequestSucceeded(slot, response); },
      [this, slot](const platform::BidError& error) { OnRequestFailed(slot, error); },
      [this] { LoadInterstitialManually(); });
}

AmazonMaxInterstitial::AmazonMaxInterstitial(std::string amazonUnitId, std::string maxUnitId)
    : AmazonInterstitial(std::move(amazonUnitId)), maxUnitId(std::move(maxUnitId)) {
  platform::MediationCallbacks& sdk = MediationSdk::Interstitial();
  // hooks_ is the last member declared, so it is destroyed first: the SDK callbacks are unhooked
  // before the placement and unit id that the handlers read are gone.
  hooks_.Listen(sdk.OnAdLoadedEvent, this, &AmazonMaxInterstitial::HandleLoaded);
  hooks_.Listen(sdk.OnAdLoadFailedEvent, this, &AmazonMaxInterstitial::HandleLoadFailed);
  hooks_.Listen(sdk.OnAdDisplayFailedEvent, this, &AmazonMaxInterstitial::HandleDisplayFailed);
  hooks_.Listen(sdk.OnAdHiddenEvent, this, &AmazonMaxInterstitial::HandleHidden);
  hooks_.Listen(sdk.OnAdDisplayedEvent, this, &AmazonMaxInterstitial::HandleDisplayed);
  hooks_.Listen(sdk.OnAdRevenuePaidEvent, this, &AmazonMaxInterstitial::HandleRevenuePaid);
  hooks_.Listen(sdk.OnAdClickedEvent, this, &AmazonMaxInterstitial::HandleClicked);
}

bool AmazonMaxInterstitial::IsReady() const { return MediationSdk::IsInterstitialReady(maxUnitId); }

void AmazonMaxInterstitial::Load() {
  if (isFirstLoad) {
    // Cleared before the bid goes out, so a second Load during the wait goes straight to the
    // mediation SDK instead of disposing of the bid in progress.
    isFirstLoad = false;
    AmazonInterstitial::Load();
    return;
  }
  LoadInterstitialManually();
}

void AmazonMaxInterstitial::Show(framework::AdPlacement placement) {
  lastKnownPlacement = std::move(placement);
  // The parameter has been moved from, so the location is read from the member.
  MediationSdk::ShowInterstitial(maxUnitId, lastKnownPlacement.location);
}

void AmazonMaxInterstitial::LoadInterstitialManually() { MediationSdk::LoadInterstitial(maxUnitId); }

void AmazonMaxInterstitial::OnRequestSucceeded(const std::string&, const platform::BidResponse& response) {
  // SendThenLoad calls this before the mediation load, so the parameter is set by the time the
  // unit is loaded.
  MediationSdk::SetInterstitialLocalExtraParameter(maxUnitId, kAmazonAdResponse, response);
}

void AmazonMaxInterstitial::OnRequestFailed(const std::string&, const platform::BidError& error) {
  MediationSdk::SetInterstitialLocalExtraParameter(maxUnitId, kAmazonAdError, error);
}

void AmazonMaxInterstitial::HandleLoaded(const std::string&, const platform::MediationAdInfo&) {
  OnLoadSucceeded.Invoke();
}

void AmazonMaxInterstitial::HandleLoadFailed(const std::string&, const platform::MediationErrorInfo& error) {
  // Before the first Show this is a default-constructed placement; afterwards it is the last one
  // shown, even when the failed load was for the next show.
  OnLoadFailed.Invoke(MaxUtils::ParseErrorCode(lastKnownPlacement, error.Code));
}

void AmazonMaxInterstitial::HandleDisplayFailed(const std::string&, const platform::MediationErrorInfo& error,
                                                const platform::MediationAdInfo&) {
  OnShowFailed.Invoke(lastKnownPlacement, MaxUtils::ParseErrorCode(lastKnownPlacement, error.Code));
}

void AmazonMaxInterstitial::HandleHidden(const std::string&, const platform::MediationAdInfo&) {
  OnClosed.Invoke(lastKnownPlacement);
}

void AmazonMaxInterstitial::HandleDisplayed(const std::string& unit, const platform::MediationAdInfo&) {
  if (unit == maxUnitId) MaxUtils::TellAdOnScreen(framework::AdFormat::Interstitial, lastKnownPlacement);
  OnShowSucceeded.Invoke(lastKnownPlacement);
}

void AmazonMaxInterstitial::HandleRevenuePaid(const std::string& unit,
                                              const platform::MediationAdInfo& info) {
  OnImpressionSuccess.Invoke(MaxUtils::GetImpressionData(unit, framework::AdFormat::Interstitial, info,
                                                         lastKnownPlacement, framework::AdReward::None()));
}

void AmazonMaxInterstitial::HandleClicked(const std::string&, const platform::MediationAdInfo&) {
  OnClicked.Invoke(lastKnownPlacement);
}

}  // namespace ads
