#pragma once

#include <memory>

#include "framework/ads/ad_decorators.h"

namespace ads {

// The attribution funnel of the full-screen formats: "eligible" after every Show that reaches this
// layer (whether or not it then succeeds), "api_called" after every successful load, "displayed"
// after every successful show (opened rewarded video). Plain named events, no attributes.

class SingularLogInterstitial final : public framework::InterstitialDecorator {
 public:
  static constexpr const char* kEligible = "sgn_inters_ad_eligible";
  static constexpr const char* kApiCalled = "sgn_inters_api_called";
  static constexpr const char* kDisplayed = "sgn_inters_displayed";

  explicit SingularLogInterstitial(std::shared_ptr<framework::IInterstitialAdapter> adapter)
      : InterstitialDecorator(std::move(adapter)) {}
  void Show(framework::AdPlacement placement) override;

 protected:
  void LoadSucceededHandler() override;
  void ShowSucceededHandler(framework::AdPlacement placement) override;
};

class SingularLogRewardVideo final : public framework::RewardVideoDecorator {
 public:
  static constexpr const char* kEligible = "sgn_rewarded_ad_eligible";
  static constexpr const char* kApiCalled = "sgn_rewarded_api_called";
  static constexpr const char* kDisplayed = "sgn_rewarded_displayed";

  explicit SingularLogRewardVideo(std::shared_ptr<framework::IRewardVideoAdapter> adapter)
      : RewardVideoDecorator(std::move(adapter)) {}
  void Show(framework::AdReward adReward, framework::AdPlacement placement) override;

 protected:
  void LoadSucceededHandler() override;
  void VideoOpenedHandler(framework::AdReward reward) override;
};

}  // namespace ads
