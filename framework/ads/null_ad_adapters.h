#pragma once

#include <memory>

#include "framework/ads/ad_adapters.h"

namespace framework {

// Stand-ins for formats with no working ad behind them: they accept every call and are never ready,
// so callers need not test for an absent adapter. Each class has one shared instance. Their event
// lists are real, so a decorator can wrap them.

class NullBannerAdapter final : public IBannerAdapter {
 public:
  static const std::shared_ptr<NullBannerAdapter>& Instance();

  void Load(AdPlacement, BannerSize, BannerPosition) override {}
  void Show() override {}
  void Hide() override {}
  void Destroy() override {}

 private:
  NullBannerAdapter() = default;
};

class NullInterstitialAdapter final : public IInterstitialAdapter {
 public:
  static const std::shared_ptr<NullInterstitialAdapter>& Instance();

  bool IsReady() const override { return false; }
  void Load() override {}
  // Raises nothing, not even a failed show: callers test IsReady first.
  void Show(AdPlacement) override {}

 private:
  NullInterstitialAdapter() = default;
};

class NullRewardVideoAdapter final : public IRewardVideoAdapter {
 public:
  static const std::shared_ptr<NullRewardVideoAdapter>& Instance();

  bool IsReady() const override { return false; }
  void Load() override {}
  // Raises nothing, not even a failed show: callers test IsReady first.
  void Show(AdReward, AdPlacement) override {}

 private:
  NullRewardVideoAdapter() = default;
};

// Answers at once, so screens waiting on an MREC go on; it still never reports itself ready.
class NullMrecAdapter final : public IMrecAdapter {
 public:
  static const std::shared_ptr<NullMrecAdapter>& Instance();
  // The placement every dismissal reports: "Unset".
  static const AdPlacement& LastPlacement();

  bool IsReady() const override { return false; }
  // Raises OnImpressionSuccess with the default impression record, inside the call.
  void Show(AdPlacement adPlacement) override;
  // Raises OnDismissed with LastPlacement, inside the call, whatever placement was shown.
  void Hide() override;
  // Raises OnLoadSucceeded inside the call.
  void Load() override;
  void SetPosition(int, int) override {}

 private:
  NullMrecAdapter() = default;
};

class NullAppOpenAdapter final : public IAppOpenAdapter {
 public:
  static const std::shared_ptr<NullAppOpenAdapter>& Instance();

  bool IsReady() const override { return false; }
  void Show(AdPlacement) override {}
  void Load() override {}

 private:
  NullAppOpenAdapter() = default;
};

class NullCollapsibleBanner final : public ICollapsibleBannerAdapter {
 public:
  static const std::shared_ptr<ICollapsibleBannerAdapter>& Instance();

 private:
  NullCollapsibleBanner() = default;
};

// The collapsible banner when the feature is switched off; it never raises OnLoadSuccess.
class NullCollapsible final : public ICollapsible {
 public:
  static const std::shared_ptr<ICollapsible>& Instance();

  void Show() override {}
  void Hide() override {}
  void Load() override {}
  void Destroy() override {}

 private:
  NullCollapsible() = default;
};

// The facade for runs inside the content editor: it only holds one adapter per format, starting with
// the null adapters. Setting an absent adapter puts the format's null adapter back (with a warning),
// so the getters never hand out nothing.
class DebugAdAdapter final : public IAdAdapter {
 public:
  static const std::shared_ptr<IAdAdapter>& Instance();

  std::shared_ptr<IBannerAdapter> Banner() const override { return banner_; }
  std::shared_ptr<IInterstitialAdapter> Interstitial() const override { return interstitial_; }
  std::shared_ptr<IRewardVideoAdapter> RewardVideo() const override { return rewardVideo_; }
  std::shared_ptr<IAppOpenAdapter> AppOpen() const override { return appOpen_; }
  std::shared_ptr<IMrecAdapter> Mrec() const override { return mrec_; }

  // Nothing to initialise: already complete when returned.
  engine::Task<> Initialize() override;

  void SetBanner(std::shared_ptr<IBannerAdapter> bannerAdapter) override;
  void SetInterstitial(std::shared_ptr<IInterstitialAdapter> interstitialAdapter) override;
  void SetRewardVideo(std::shared_ptr<IRewardVideoAdapter> rewardVideoAdapter) override;
  void SetAppOpen(std::shared_ptr<IAppOpenAdapter> appOpenAdapter) override;
  void SetMrec(std::shared_ptr<IMrecAdapter> mrecAdapter) override;

  // Back to the null adapters in every format (the world reset between runs).
  void Reset();

 private:
  DebugAdAdapter();

  std::shared_ptr<IBannerAdapter> banner_;
  std::shared_ptr<IInterstitialAdapter> interstitial_;
  std::shared_ptr<IRewardVideoAdapter> rewardVideo_;
  std::shared_ptr<IAppOpenAdapter> appOpen_;
  std::shared_ptr<IMrecAdapter> mrec_;
  // Kept like the other facades' slot; nothing exposes it.
  std::shared_ptr<ICollapsibleBannerAdapter> collapsibleBanner_;
};

}  // namespace framework
