/*
 * Turns the SDK's app-open callbacks into events and keeps the two flags that gate Load and Show.
 * Each request raises its flag before calling the SDK, and the matching handler lowers it before
 * raising an event. The placement of the last accepted Show labels the events that follow, until
 * another Show is accepted.
 */
#include "ads/max/max_app_open.h"

#include <utility>

#include "ads/max/max_utils.h"

namespace ads {

using platform::MediationSdk;

MaxAppOpen::MaxAppOpen(std::string adUnitId) : adUnitId(std::move(adUnitId)) {
  platform::MediationCallbacks& sdk = MediationSdk::AppOpen();
  // The handlers are bound to this object. hooks_ is the last member declared and so the first
  // destroyed, which detaches them before the fields they use are gone.
  hooks_.Listen(sdk.OnAdHiddenEvent, this, &MaxAppOpen::HandleHidden);
  hooks_.Listen(sdk.OnAdLoadedEvent, this, &MaxAppOpen::HandleLoaded);
  hooks_.Listen(sdk.OnAdLoadFailedEvent, this, &MaxAppOpen::HandleLoadFailed);
  hooks_.Listen(sdk.OnAdDisplayFailedEvent, this, &MaxAppOpen::HandleDisplayFailed);
  hooks_.Listen(sdk.OnAdDisplayedEvent, this, &MaxAppOpen::HandleDisplayed);
  hooks_.Listen(sdk.OnAdClickedEvent, this, &MaxAppOpen::HandleClicked);
  hooks_.Listen(sdk.OnAdRevenuePaidEvent, this, &MaxAppOpen::HandleRevenuePaid);
}

bool MaxAppOpen::IsReady() const { return MediationSdk::IsAppOpenAdReady(adUnitId); }

void MaxAppOpen::Show(framework::AdPlacement placement) {
  if (!IsReady() || isShowingAd) return;
  // Stored only for an accepted Show, so a dropped one cannot relabel the events of the ad on
  // screen.
  adPlacement = std::move(placement);
  // Raised before the SDK call: if a display failure came back inside it, setting the flag
  // afterwards would leave it up and block later shows.
  isShowingAd = true;
  MediationSdk::ShowAppOpenAd(adUnitId);
}

void MaxAppOpen::Load() {
  if (isLoading) return;
  isLoading = true;
  MediationSdk::LoadAppOpenAd(adUnitId);
}

void MaxAppOpen::HandleHidden(const std::string&, const platform::MediationAdInfo&) {
  // Lowered before OnClosed so that a listener may show again. If a listener already asked for a
  // load, the Load below is dropped.
  isShowingAd = false;
  OnClosed.Invoke(adPlacement);
  Load();
}

void MaxAppOpen::HandleLoaded(const std::string&, const platform::MediationAdInfo&) {
  isLoading = false;
  OnLoadSucceeded.Invoke();
}

void MaxAppOpen::HandleLoadFailed(const std::string&, const platform::MediationErrorInfo& error) {
  isLoading = false;
  // The placement is that of the last accepted Show, or a default one before any, because a load
  // has no placement of its own.
  OnLoadFailed.Invoke(MaxUtils::ParseErrorCode(adPlacement, error.Code));
}

void MaxAppOpen::HandleDisplayFailed(const std::string&, const platform::MediationErrorInfo& error,
                                     const platform::MediationAdInfo&) {
  isShowingAd = false;
  OnShowFailed.Invoke(adPlacement, MaxUtils::ParseErrorCode(adPlacement, error.Code));
}

void MaxAppOpen::HandleDisplayed(const std::string& unit, const platform::MediationAdInfo&) {
  // Only the on-screen line depends on the unit; the event below is raised for any unit.
  if (unit == adUnitId) MaxUtils::TellAdOnScreen(framework::AdFormat::AppOpen, adPlacement);
  OnShowSucceeded.Invoke(adPlacement);
}

void MaxAppOpen::HandleClicked(const std::string&, const platform::MediationAdInfo&) {
  OnClicked.Invoke(adPlacement);
}

void MaxAppOpen::HandleRevenuePaid(const std::string& unit, const platform::MediationAdInfo& info) {
  OnImpressionSuccess.Invoke(MaxUtils::GetImpressionData(unit, framework::AdFormat::AppOpen, info,
                                                         adPlacement, framework::AdReward::None()));
}

}  // namespace ads
