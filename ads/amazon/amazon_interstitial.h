#pragma once

#include <string>

#include "ads/amazon/pending_bid.h"
#include "engine/tasks/lifetime.h"
#include "framework/ads/ad_adapters.h"
#include "platform/ads/header_bidding_sdk.h"
#include "platform/ads/mediation_sdk.h"

namespace ads {

// The header-bidding side of an interstitial: Load bids on the slot and, on either answer, hands it
// on and loads the mediation interstitial.
class AmazonInterstitial : public framework::IInterstitialAdapter {
 public:
  ~AmazonInterstitial() override = default;
  AmazonInterstitial(const AmazonInterstitial&) = delete;
  AmazonInterstitial& operator=(const AmazonInterstitial&) = delete;

  // Disposes of the previous bid request and bids; the answer goes to OnRequestSucceeded or
  // OnRequestFailed, then LoadInterstitialManually follows.
  void Load() override;

  const platform::BidRequest* InterstitialAdRequest() const { return interstitialAdRequest.Request(); }

 protected:
  explicit AmazonInterstitial(std::string amazonUnitId);

  virtual void LoadInterstitialManually() = 0;
  virtual void OnRequestSucceeded(const std::string& amazonUnitId, const platform::BidResponse& response) = 0;
  virtual void OnRequestFailed(const std::string& amazonUnitId, const platform::BidError& error) = 0;

  const std::string amazonUnitId;

 private:
  PendingBid interstitialAdRequest{"interstitial"};
};

// The interstitial over the mediation SDK: one bid per launch, before the first load; every later
// load goes straight to the mediation SDK.
class AmazonMaxInterstitial final : public AmazonInterstitial {
 public:
  // Hooks the SDK's interstitial callbacks: loaded, load failed, display failed, hidden, displayed,
  // revenue paid, clicked, in that order.
  AmazonMaxInterstitial(std::string amazonUnitId, std::string maxUnitId);
  // Unhooks the SDK callbacks.
  ~AmazonMaxInterstitial() override = default;

  // The mediation SDK's readiness of the unit.
  bool IsReady() const override;
  void Load() override;
  // Stores the placement, then shows with it (no custom data); no readiness test.
  void Show(framework::AdPlacement placement) override;

 protected:
  void LoadInterstitialManually() override;
  void OnRequestSucceeded(const std::string& amazonUnitId, const platform::BidResponse& response) override;
  void OnRequestFailed(const std::string& amazonUnitId, const platform::BidError& error) override;

 private:
  void HandleLoaded(const std::string& unit, const platform::MediationAdInfo& info);
  void HandleLoadFailed(const std::string& unit, const platform::MediationErrorInfo& error);
  void HandleDisplayFailed(const std::string& unit, const platform::MediationErrorInfo& error,
                           const platform::MediationAdInfo& info);
  void HandleHidden(const std::string& unit, const platform::MediationAdInfo& info);
  void HandleDisplayed(const std::string& unit, const platform::MediationAdInfo& info);
  void HandleRevenuePaid(const std::string& unit, const platform::MediationAdInfo& info);
  void HandleClicked(const std::string& unit, const platform::MediationAdInfo& info);

  const std::string maxUnitId;
  framework::AdPlacement lastKnownPlacement;
  bool isFirstLoad = true;
  engine::LifetimeScope hooks_;
};

}  // namespace ads
