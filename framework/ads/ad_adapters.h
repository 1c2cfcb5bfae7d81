#pragma once

#include <memory>

#include "engine/events/event.h"
#include "engine/tasks/task.h"
#include "framework/ads/ad_records.h"

namespace framework {

// One adapter per ad format. Callers ask whether an ad is ready, ask for a load or a show, and learn
// the outcome only from the events. Events and calls happen on the main thread.

class IBannerAdapter {
 public:
  virtual ~IBannerAdapter() = default;

  engine::Event<AdError> OnLoadFailed;
  engine::Event<AdPlacement> OnLoadSucceeded;
  engine::Event<ImpressionData> OnImpressionSuccess;
  engine::Event<AdPlacement> OnClicked;
  engine::Event<AdPlacement> OnExpanded;
  engine::Event<AdPlacement> OnCollapsed;

  // A banner of `size` at the `position` edge of the screen, for `placement`.
  virtual void Load(AdPlacement placement, BannerSize size, BannerPosition position) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
};

class IInterstitialAdapter {
 public:
  virtual ~IInterstitialAdapter() = default;

  engine::Event<> OnLoadSucceeded;
  engine::Event<AdError> OnLoadFailed;
  engine::Event<AdPlacement, AdError> OnShowFailed;
  engine::Event<AdPlacement> OnShowSucceeded;
  engine::Event<AdPlacement> OnClicked;
  engine::Event<AdPlacement> OnClosed;
  engine::Event<ImpressionData> OnImpressionSuccess;

  virtual bool IsReady() const = 0;
  virtual void Load() = 0;
  virtual void Show(AdPlacement placement) = 0;
};

class IRewardVideoAdapter {
 public:
  virtual ~IRewardVideoAdapter() = default;

  engine::Event<> OnLoadSucceeded;
  engine::Event<AdError> OnLoadFailed;
  engine::Event<AdReward, AdError> OnShowFailed;
  engine::Event<AdReward> OnVideoOpened;
  engine::Event<AdReward> OnVideoClosed;
  engine::Event<AdReward> OnVideoClicked;
  engine::Event<AdReward> OnRewarded;
  engine::Event<ImpressionData> OnImpressionSuccess;

  virtual bool IsReady() const = 0;
  virtual void Load() = 0;
  // Every event of this show carries `adReward` back.
  virtual void Show(AdReward adReward, AdPlacement placement) = 0;
};

class IMrecAdapter {
 public:
  virtual ~IMrecAdapter() = default;

  engine::Event<> OnLoadSucceeded;
  engine::Event<AdError> OnLoadFailed;
  engine::Event<AdPlacement> OnDismissed;
  engine::Event<AdPlacement> OnClicked;
  engine::Event<AdPlacement> OnExpanded;
  engine::Event<ImpressionData> OnImpressionSuccess;

  virtual bool IsReady() const = 0;
  virtual void Show(AdPlacement adPlacement) = 0;
  virtual void Hide() = 0;
  virtual void Load() = 0;
  // In the ad service's screen units.
  virtual void SetPosition(int x, int y) = 0;
};

class IAppOpenAdapter {
 public:
  virtual ~IAppOpenAdapter() = default;

  virtual bool IsReady() const = 0;
  virtual void Show(AdPlacement placement) = 0;
  virtual void Load() = 0;
};

// The type of the collapsible-banner slot the facades keep; the game's collapsible banner goes
// through ICollapsible.
class ICollapsibleBannerAdapter {
 public:
  virtual ~ICollapsibleBannerAdapter() = default;
};

// The game's collapsible bottom banner.
class ICollapsible {
 public:
  virtual ~ICollapsible() = default;

  engine::Event<> OnLoadSuccess;

  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Load() = 0;
  virtual void Destroy() = 0;
};

// The ad facade: one adapter per format. Adapters are shared: a decorator stack owns what it wraps.
// A format may be replaced at any time; subscriptions made on the old adapter stay on it, so callers
// read the getter afresh on each use.
class IAdAdapter {
 public:
  virtual ~IAdAdapter() = default;

  virtual std::shared_ptr<IBannerAdapter> Banner() const = 0;
  virtual std::shared_ptr<IInterstitialAdapter> Interstitial() const = 0;
  virtual std::shared_ptr<IRewardVideoAdapter> RewardVideo() const = 0;
  virtual std::shared_ptr<IAppOpenAdapter> AppOpen() const = 0;
  virtual std::shared_ptr<IMrecAdapter> Mrec() const = 0;

  // Completes when the facade's ad services are initialised.
  virtual engine::Task<> Initialize() = 0;

  virtual void SetBanner(std::shared_ptr<IBannerAdapter> bannerAdapter) = 0;
  virtual void SetInterstitial(std::shared_ptr<IInterstitialAdapter> interstitialAdapter) = 0;
  virtual void SetRewardVideo(std::shared_ptr<IRewardVideoAdapter> rewardVideoAdapter) = 0;
  virtual void SetAppOpen(std::shared_ptr<IAppOpenAdapter> appOpenAdapter) = 0;
  virtual void SetMrec(std::shared_ptr<IMrecAdapter> mrecAdapter) = 0;
};

}  // namespace framework
