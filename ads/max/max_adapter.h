#pragma once

#include <memory>
#include <string>

#include "engine/tasks/lifetime.h"
#include "framework/ads/ad_adapters.h"

namespace ads {

// The ad facade of the device build over the mediation SDK: one adapter per format (the null
// adapters until the boot installs its stacks) and the SDK's initialisation.
class MaxAdapter : public framework::IAdAdapter {
 public:
  // How long Initialize waits for the SDK, in unscaled time.
  static constexpr int kInitializeTimeoutMs = 10000;

  // Hands the SDK key, then the user id, to the mediation SDK.
  MaxAdapter(const std::string& sdkKey, const std::string& userId);
  ~MaxAdapter() override = default;
  MaxAdapter(const MaxAdapter&) = delete;
  MaxAdapter& operator=(const MaxAdapter&) = delete;

  std::shared_ptr<framework::IBannerAdapter> Banner() const override { return Banner_; }
  std::shared_ptr<framework::IInterstitialAdapter> Interstitial() const override { return Interstitial_; }
  std::shared_ptr<framework::IRewardVideoAdapter> RewardVideo() const override { return RewardVideo_; }
  std::shared_ptr<framework::IAppOpenAdapter> AppOpen() const override { return AppOpen_; }
  std::shared_ptr<framework::IMrecAdapter> Mrec() const override { return Mrec_; }

  // Initialises the mediation SDK and completes when it reports itself initialised. An SDK that
  // never answers would hold the boot for ever, so the wait ends after kInitializeTimeoutMs of
  // unscaled time with an error line; the SDK may still answer later.
  engine::Task<> Initialize() override;

  // Replace the format's adapter, unchecked: the boot installs each stack once.
  void SetBanner(std::shared_ptr<framework::IBannerAdapter> bannerAdapter) override;
  void SetInterstitial(std::shared_ptr<framework::IInterstitialAdapter> interstitialAdapter) override;
  void SetRewardVideo(std::shared_ptr<framework::IRewardVideoAdapter> rewardVideoAdapter) override;
  void SetAppOpen(std::shared_ptr<framework::IAppOpenAdapter> appOpenAdapter) override;
  void SetMrec(std::shared_ptr<framework::IMrecAdapter> mrecAdapter) override;

 private:
  std::shared_ptr<framework::IBannerAdapter> Banner_;
  std::shared_ptr<framework::IInterstitialAdapter> Interstitial_;
  std::shared_ptr<framework::IRewardVideoAdapter> RewardVideo_;
  std::shared_ptr<framework::IAppOpenAdapter> AppOpen_;
  std::shared_ptr<framework::IMrecAdapter> Mrec_;
  // The initialisation handler; unhooked when the facade goes (only tests destroy it).
  engine::LifetimeScope hooks_;
};

}  // namespace ads
