/*
 * Drives one medium rectangle through the mediation SDK and turns its callbacks into events. The
 * constructor hooks the callbacks and creates the view; Load fills it, and Show and Hide change
 * only its visibility. The placement given to Show is kept and labels later events, including load
 * failures.
 */
#include "ads/max/max_mrec.h"

#include <utility>

#include "ads/max/max_utils.h"

namespace ads {

using platform::MediationSdk;

MaxMrec::MaxMrec(std::string adUnitId, float x, float y) : adUnitId(std::move(adUnitId)) {
  platform::MediationCallbacks& sdk = MediationSdk::Mrec();
  // The hooks go in before CreateMRec, so a callback raised during creation already finds its
  // handler.
  hooks_.Listen(sdk.OnAdLoadedEvent, this, &MaxMrec::HandleLoaded);
  hooks_.Listen(sdk.OnAdLoadFailedEvent, this, &MaxMrec::HandleLoadFailed);
  hooks_.Listen(sdk.OnAdClickedEvent, this, &MaxMrec::HandleClicked);
  hooks_.Listen(sdk.OnAdRevenuePaidEvent, this, &MaxMrec::HandleRevenuePaid);
  hooks_.Listen(sdk.OnAdExpandedEvent, this, &MaxMrec::HandleExpanded);
  hooks_.Listen(sdk.OnAdCollapsedEvent, this, &MaxMrec::HandleCollapsed);
  // The parameter of the same name has been moved from, so the member must be named through this.
  MediationSdk::CreateMRec(this->adUnitId, x, y);
}

void MaxMrec::Show(framework::AdPlacement adPlacement) {
  // Events raised before the first Show carry a default placement.
  lastPlacement = std::move(adPlacement);
  MediationSdk::ShowMRec(adUnitId);
}

void MaxMrec::Hide() { MediationSdk::HideMRec(adUnitId); }

void MaxMrec::Load() {
  // No flag marks a load in progress, so repeated calls before the answer each reach the SDK.
  if (isReady) return;
  MediationSdk::LoadMRec(adUnitId);
}

void MaxMrec::SetPosition(int x, int y) {
  MediationSdk::UpdateMRecPosition(adUnitId, static_cast<float>(x), static_cast<float>(y));
}

void MaxMrec::HandleLoaded(const std::string&, const platform::MediationAdInfo&) {
  // Set before the event, so a listener that asks IsReady gets true.
  isReady = true;
  OnLoadSucceeded.Invoke();
}

void MaxMrec::HandleLoadFailed(const std::string&, const platform::MediationErrorInfo& error) {
  // A failure also withdraws readiness gained from an earlier load, which lets the next Load
  // through.
  isReady = false;
  OnLoadFailed.Invoke(MaxUtils::ParseErrorCode(lastPlacement, error.Code));
}

void MaxMrec::HandleClicked(const std::string&, const platform::MediationAdInfo&) {
  OnClicked.Invoke(lastPlacement);
}

void MaxMrec::HandleRevenuePaid(const std::string& unit, const platform::MediationAdInfo& info) {
  OnImpressionSuccess.Invoke(MaxUtils::GetImpressionData(unit, framework::AdFormat::Mrec, info, lastPlacement,
                                                         framework::AdReward::None()));
}

void MaxMrec::HandleExpanded(const std::string&, const platform::MediationAdInfo&) {
  OnExpanded.Invoke(lastPlacement);
}

void MaxMrec::HandleCollapsed(const std::string&, const platform::MediationAdInfo&) {
  // A collapse is reported as a dismissal, but isReady stays as it was.
  OnDismissed.Invoke(lastPlacement);
}

}  // namespace ads
