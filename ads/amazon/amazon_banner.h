#pragma once

#include <string>

#include "ads/amazon/pending_bid.h"
#include "engine/tasks/lifetime.h"
#include "framework/ads/ad_adapters.h"
#include "platform/ads/header_bidding_sdk.h"
#include "platform/ads/mediation_sdk.h"

namespace ads {

// The header-bidding side of a banner: every Load asks a new bid on the tablet or phone slot and
// hands its answer to the mediation side. The clicked, expanded and collapsed events are never
// raised.
class AmazonBanner : public framework::IBannerAdapter {
 public:
  static constexpr int kTabletWidth = 728;
  static constexpr int kTabletHeight = 90;
  static constexpr int kPhoneWidth = 320;
  static constexpr int kPhoneHeight = 50;

  ~AmazonBanner() override = default;
  AmazonBanner(const AmazonBanner&) = delete;
  AmazonBanner& operator=(const AmazonBanner&) = delete;

  // Stores the request, disposes of the previous bid request, then bids on the tablet slot at
  // 728 x 90 or the phone slot at 320 x 50; the answer goes to OnRequestSucceeded or
  // OnRequestFailed. The size given is not used on this path.
  void Load(framework::AdPlacement placement, framework::BannerSize size,
            framework::BannerPosition position) override;

  const framework::AdPlacement& LastPlacement() const { return LastPlacement_; }
  framework::BannerSize LastSize() const { return LastSize_; }
  framework::BannerPosition LastPosition() const { return LastPosition_; }
  const platform::BidRequest* BannerAdRequest() const { return bannerAdRequest.Request(); }

 protected:
  AmazonBanner(std::string tableAmazonUnitId, std::string phoneAmazonUnitId);

  virtual bool IsTablet() const = 0;
  virtual void OnRequestSucceeded(const std::string& amazonUnitId, const platform::BidResponse& response) = 0;
  virtual void OnRequestFailed(const std::string& amazonUnitId, const platform::BidError& error) = 0;
  // A bid that never answered: the mediation load goes on without one.
  virtual void OnRequestTimedOut(const std::string& amazonUnitId) = 0;

  const std::string tableAmazonUnitId;
  const std::string phoneAmazonUnitId;

 private:
  framework::AdPlacement LastPlacement_;
  framework::BannerSize LastSize_ = framework::BannerSize::Standard;
  framework::BannerPosition LastPosition_ = framework::BannerPosition::Top;
  PendingBid bannerAdRequest{"banner"};
};

// The banner over the mediation SDK: after every bid answer it creates a mediation banner at the
// centre of the last requested edge (the previous one is not destroyed first), which starts its
// load, and sets the banner's placement to the position's name.
class AmazonMaxBanner final : public AmazonBanner {
 public:
  // Hooks the SDK's banner callbacks: loaded, load failed, revenue paid, in that order.
  AmazonMaxBanner(std::string tableAmazonUnitId, std::string phoneAmazonUnitId, std::string maxBannerUnitId);
  // Unhooks the SDK callbacks.
  ~AmazonMaxBanner() override = default;

  void Show() override;
  void Hide() override;
  void Destroy() override;

 protected:
  // The mediation SDK's tablet test.
  bool IsTablet() const override;
  // Set "amazon_ad_response" / "amazon_ad_error" on the mediation banner unit, then create it.
  void OnRequestSucceeded(const std::string& amazonUnitId, const platform::BidResponse& response) override;
  void OnRequestFailed(const std::string& amazonUnitId, const platform::BidError& error) override;
  void OnRequestTimedOut(const std::string& amazonUnitId) override;

 private:
  void CreateMediationBanner();
  void HandleLoaded(const std::string& unit, const platform::MediationAdInfo& info);
  void HandleLoadFailed(const std::string& unit, const platform::MediationErrorInfo& error);
  void HandleRevenuePaid(const std::string& unit, const platform::MediationAdInfo& info);

  const std::string maxBannerUnitId;
  engine::LifetimeScope hooks_;
};

}  // namespace ads
