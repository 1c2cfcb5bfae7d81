/*
 * Takes one rewarded unit through a header bid for a video slot and then the mediation SDK, with
 * the bid made on the first load alone. The bid's answer or error becomes a local extra parameter
 * of the unit before the mediation load starts. A show stores its reward and placement, and the
 * callback handlers read them back to tell listeners which show an event belongs to.
 */
#include "ads/amazon/amazon_reward_video.h"

#include <utility>

#include "ads/amazon/amazon_extras.h"
#include "ads/max/max_utils.h"

namespace ads {

using platform::MediationSdk;

AmazonRewardVideo::AmazonRewardVideo(std::string amazonUnitId) : amazonUnitId(std::move(amazonUnitId)) {}

void AmazonRewardVideo::Load() {
  const std::string slot = amazonUnitId;
  // The last callback also runs when the bid times out. Neither OnRequest method is called then,
  // so the mediation load starts with no extra parameter set by this bid.
  videoAdRequest.SendThenLoad(
      platform::BidRequest::Video(slot, kVideoWidth, kVideoHeight),
      [this, slot](const platform::BidResponse& response) { OnRequestSucceeded(slot, response); },
      [this, slot](const platform::BidError& error) { OnRequestFailed(slot, error); },
      [this] { LoadRewardVideoManually(); });
}

AmazonMaxRewardVideo::AmazonMaxRewardVideo(std::string amazonUnitId, std::string maxUnitId)
    : AmazonRewardVideo(std::move(amazonUnitId)), maxUnitId(std::move(maxUnitId)) {
  // In this body maxUnitId names the moved-from parameter, not the member, so code added here must
  // write this->maxUnitId to get the unit.
  platform::MediationCallbacks& sdk = MediationSdk::Rewarded();
  hooks_.Listen(sdk.OnAdLoadedEvent, this, &AmazonMaxRewardVideo::HandleLoaded);
  hooks_.Listen(sdk.OnAdLoadFailedEvent, this, &AmazonMaxRewardVideo::HandleLoadFailed);
  hooks_.Listen(sdk.OnAdDisplayFailedEvent, this, &AmazonMaxRewardVideo::HandleDisplayFailed);
  hooks_.Listen(sdk.OnAdDisplayedEvent, this, &AmazonMaxRewardVideo::HandleDisplayed);
  hooks_.Listen(sdk.OnAdClickedEvent, this, &AmazonMaxRewardVideo::HandleClicked);
  hooks_.Listen(sdk.OnAdHiddenEvent, this, &AmazonMaxRewardVideo::HandleHidden);
  hooks_.Listen(sdk.OnAdReceivedRewardEvent, this, &AmazonMaxRewardVideo::HandleRewardReceived);
  hooks_.Listen(sdk.OnAdRevenuePaidEvent, this, &AmazonMaxRewardVideo::HandleRevenuePaid);
}

bool AmazonMaxRewardVideo::IsReady() const { return MediationSdk::IsRewardedAdReady(maxUnitId); }

void AmazonMaxRewardVideo::Load() {
  if (isFirstLoad) {
    isFirstLoad = false;
    // The qualified name calls the base version directly, where a plain Load() would dispatch back
    // to this override. The base returns to this class through its virtual OnRequest and
    // LoadRewardVideoManually methods.
    AmazonRewardVideo::Load();
    return;
  }
  LoadRewardVideoManually();
}

void AmazonMaxRewardVideo::Show(framework::AdReward adReward, framework::AdPlacement placement) {
  // Both values are stored before the SDK call because the handlers read them when the callbacks
  // of this show arrive.
  lastKnownAdReward = std::move(adReward);
  lastKnownPlacement = std::move(placement);
  MediationSdk::ShowRewardedAd(maxUnitId, lastKnownPlacement.location);
}

void AmazonMaxRewardVideo::LoadRewardVideoManually() { MediationSdk::LoadRewardedAd(maxUnitId); }

void AmazonMaxRewardVideo::OnRequestSucceeded(const std::string&, const platform::BidResponse& response) {
  MediationSdk::SetRewardedAdLocalExtraParameter(maxUnitId, kAmazonAdResponse, response);
}

void AmazonMaxRewardVideo::OnRequestFailed(const std::string&, const platform::BidError& error) {
  MediationSdk::SetRewardedAdLocalExtraParameter(maxUnitId, kAmazonAdError, error);
}

void AmazonMaxRewardVideo::HandleLoaded(const std::string&, const platform::MediationAdInfo&) {
  OnLoadSucceeded.Invoke();
}

void AmazonMaxRewardVideo::HandleLoadFailed(const std::string&, const platform::MediationErrorInfo& error) {
  OnLoadFailed.Invoke(MaxUtils::ParseErrorCode(lastKnownPlacement, error.Code));
}

void AmazonMaxRewardVideo::HandleDisplayFailed(const std::string&, const platform::MediationErrorInfo& error,
                                               const platform::MediationAdInfo&) {
  // The listener gets the reward to recognise the show by, while the error itself is built from
  // the placement.
  OnShowFailed.Invoke(lastKnownAdReward, MaxUtils::ParseErrorCode(lastKnownPlacement, error.Code));
}

void AmazonMaxRewardVideo::HandleDisplayed(const std::string& unit, const platform::MediationAdInfo&) {
  if (unit == maxUnitId)
    MaxUtils::TellAdOnScreen(framework::AdFormat::RewardedVideo, lastKnownPlacement, lastKnownAdReward);
  OnVideoOpened.Invoke(lastKnownAdReward);
}

void AmazonMaxRewardVideo::HandleClicked(const std::string&, const platform::MediationAdInfo&) {
  OnVideoClicked.Invoke(lastKnownAdReward);
}

void AmazonMaxRewardVideo::HandleHidden(const std::string&, const platform::MediationAdInfo&) {
  OnVideoClosed.Invoke(lastKnownAdReward);
}

void AmazonMaxRewardVideo::HandleRewardReceived(const std::string&, const platform::MediationReward&,
                                                const platform::MediationAdInfo&) {
  // The reward reported by the SDK is ignored: listeners get the one the caller passed to Show.
  OnRewarded.Invoke(lastKnownAdReward);
}

void AmazonMaxRewardVideo::HandleRevenuePaid(const std::string& unit, const platform::MediationAdInfo& info) {
  // Revenue data needs both stored values, the placement and the reward, unlike the other events
  // here, which pass on the reward.
  OnImpressionSuccess.Invoke(MaxUtils::GetImpressionData(unit, framework::AdFormat::RewardedVideo, info,
                                                         lastKnownPlacement, lastKnownAdReward));
}

}  // namespace ads
