/*
 * Four thin wrappers, one for each ad format, that share ownership of an inner adapter and
 * override nothing but Load, leaving shows and results to the base decorators. Their place in the
 * stack matters: a Load that enters at this layer or outside it is announced, while a reload
 * started by a decorator nested further in does not pass through here and sends no message.
 */
#pragma once

#include <memory>

#include "framework/ads/ad_decorators.h"

namespace ads {

// Tell the ad-request analytics that a load has started: each Load passes inward, then broadcasts
// "starttimer" once.

class LogBannerStartLoadingTime final : public framework::BannerDecorator {
 public:
  explicit LogBannerStartLoadingTime(std::shared_ptr<framework::IBannerAdapter> adapter)
      : BannerDecorator(std::move(adapter)) {}
  void Load(framework::AdPlacement placement, framework::BannerSize size,
            framework::BannerPosition position) override;
};

class LogInterstitialStartLoadingTime final : public framework::InterstitialDecorator {
 public:
  explicit LogInterstitialStartLoadingTime(std::shared_ptr<framework::IInterstitialAdapter> adapter)
      : InterstitialDecorator(std::move(adapter)) {}
  void Load() override;
};

class LogMrecStartLoadingTime final : public framework::MrecDecorator {
 public:
  explicit LogMrecStartLoadingTime(std::shared_ptr<framework::IMrecAdapter> adapter)
      : MrecDecorator(std::move(adapter)) {}
  void Load() override;
};

class LogRewardStartLoadingTime final : public framework::RewardVideoDecorator {
 public:
  explicit LogRewardStartLoadingTime(std::shared_ptr<framework::IRewardVideoAdapter> adapter)
      : RewardVideoDecorator(std::move(adapter)) {}
  void Load() override;
};

}  // namespace ads
