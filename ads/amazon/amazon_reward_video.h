#pragma once

#include <string>

#include "ads/amazon/pending_bid.h"
#include "engine/tasks/lifetime.h"
#include "framework/ads/ad_adapters.h"
#include "platform/ads/header_bidding_sdk.h"
#include "platform/ads/mediation_sdk.h"

namespace ads {

// The header-bidding side of a rewarded video: Load bids on the video slot (320 x 480) and, on
// either answer, hands it on and loads the mediation rewarded ad.
class AmazonRewardVideo : public framework::IRewardVideoAdapter {
 public:
  static constexpr int kVideoWidth = 320;
  static constexpr int kVideoHeight = 480;

  ~AmazonRewardVideo() override = default;
  AmazonRewardVideo(const AmazonRewardVideo&) = delete;
  AmazonRewardVideo& operator=(const AmazonRewardVideo&) = delete;

  // Disposes of the previous bid request and bids; the answer goes to OnRequestSucceeded or
  // OnRequestFailed, then LoadRewardVideoManually follows.
  void Load() override;

  const platform::BidRequest* VideoAdRequest() const { return videoAdRequest.Request(); }

 protected:
  explicit AmazonRewardVideo(std::string amazonUnitId);

  virtual void LoadRewardVideoManually() = 0;
  virtual void OnRequestSucceeded(const std::string& amazonUnitId, const platform::BidResponse& response) = 0;
  virtual void OnRequestFailed(const std::string& amazonUnitId, const platform::BidError& error) = 0;

  const std::string amazonUnitId;

 private:
  PendingBid videoAdRequest{"rewarded video"};
};

// The rewarded video over the mediation SDK: one bid per launch, before the first load. Every event
// of a show carries the reward given to the last Show.
class AmazonMaxRewardVideo final : public AmazonRewardVideo {
 public:
  // Hooks the SDK's rewarded callbacks: loaded, load failed, display failed, displayed, clicked,
  // hidden, reward received, revenue paid, in that order.
  AmazonMaxRewardVideo(std::string amazonUnitId, std::string maxUnitId);
  // Unhooks the SDK callbacks.
  ~AmazonMaxRewardVideo() override = default;

  // The mediation SDK's readiness of the unit.
  bool IsReady() const override;
  void Load() override;
  // Stores the reward and placement, then shows with the placement (no custom data); no readiness
  // test.
  void Show(framework::AdReward adReward, framework::AdPlacement placement) override;

 protected:
  void LoadRewardVideoManually() override;
  void OnRequestSucceeded(const std::string& amazonUnitId, const platform::BidResponse& response) override;
  void OnRequestFailed(const std::string& amazonUnitId, const platform::BidError& error) override;

 private:
  void HandleLoaded(const std::string& unit, const platform::MediationAdInfo& info);
  void HandleLoadFailed(const std::string& unit, const platform::MediationErrorInfo& error);
  void HandleDisplayFailed(const std::string& unit, const platform::MediationErrorInfo& error,
                           const platform::MediationAdInfo& info);
  void HandleDisplayed(const std::string& unit, const platform::MediationAdInfo& info);
  void HandleClicked(const std::string& unit, const platform::MediationAdInfo& info);
  void HandleHidden(const std::string& unit, const platform::MediationAdInfo& info);
  void HandleRewardReceived(const std::string& unit, const platform::MediationReward& reward,
                            const platform::MediationAdInfo& info);
  void HandleRevenuePaid(const std::string& unit, const platform::MediationAdInfo& info);

  const std::string maxUnitId;
  framework::AdReward lastKnownAdReward;
  framework::AdPlacement lastKnownPlacement;
  bool isFirstLoad = true;
  engine::LifetimeScope hooks_;
};

}  // namespace ads
