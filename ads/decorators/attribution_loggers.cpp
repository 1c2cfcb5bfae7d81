/*
 * Wraps the full-screen ad formats so that showing, loading and displaying an ad each send one
 * attribution event. Every override runs the base decorator's version first and reports
 * afterwards. Both classes use the same constant names, but each resolves them to its own texts,
 * so kEligible is an sgn_inters_ event in one and an sgn_rewarded_ event in the other.
 */
#include "ads/decorators/attribution_loggers.h"

#include <utility>

#include "platform/attribution/attribution_sdk.h"

namespace ads {

using platform::AttributionSdk;

void SingularLogInterstitial::Show(framework::AdPlacement placement) {
  InterstitialDecorator::Show(std::move(placement));
  // Sent unless the base Show throws; its outcome is not looked at.
  AttributionSdk::Event(kEligible);
}

void SingularLogInterstitial::LoadSucceededHandler() {
  InterstitialDecorator::LoadSucceededHandler();
  AttributionSdk::Event(kApiCalled);
}

void SingularLogInterstitial::ShowSucceededHandler(framework::AdPlacement placement) {
  InterstitialDecorator::ShowSucceededHandler(std::move(placement));
  AttributionSdk::Event(kDisplayed);
}

void SingularLogRewardVideo::Show(framework::AdReward adReward, framework::AdPlacement placement) {
  RewardVideoDecorator::Show(std::move(adReward), std::move(placement));
  AttributionSdk::Event(kEligible);
}

void SingularLogRewardVideo::LoadSucceededHandler() {
  RewardVideoDecorator::LoadSucceededHandler();
  AttributionSdk::Event(kApiCalled);
}

void SingularLogRewardVideo::VideoOpenedHandler(framework::AdReward reward) {
  RewardVideoDecorator::VideoOpenedHandler(std::move(reward));
  AttributionSdk::Event(kDisplayed);
}

}  // namespace ads
