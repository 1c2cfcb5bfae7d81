#pragma once

#include <memory>

#include "engine/tasks/lifetime.h"
#include "engine/tasks/task.h"
#include "framework/ads/ad_adapters.h"

namespace framework {

// Bases of the ad behaviour decorators. A decorator implements the interface of the adapter it wraps,
// so stacks of any depth look like one adapter:
// - calls travel inward: every operation is passed to the wrapped adapter unchanged;
// - events travel outward: each event of the wrapped adapter reaches a handler here that raises this
//   decorator's event of the same name with the same arguments.
// A subclass overrides a virtual handler or operation and calls the base version to keep the event
// (or call) flowing; leaving the base call out stops it at that level.
//
// The wrapped adapter is shared and outlives the decorator; the decorator unhooks its handlers from it
// when destroyed. Decorators are bound to their address, so they are neither copied nor moved.

class AdapterDecorator : public IAdAdapter {
 public:
  // The adapter this one wraps (a stack is read from the outside in).
  const std::shared_ptr<IAdAdapter>& Inner() const { return adapter; }
  ~AdapterDecorator() override = default;
  AdapterDecorator(const AdapterDecorator&) = delete;
  AdapterDecorator& operator=(const AdapterDecorator&) = delete;

  std::shared_ptr<IBannerAdapter> Banner() const final;
  std::shared_ptr<IInterstitialAdapter> Interstitial() const final;
  std::shared_ptr<IRewardVideoAdapter> RewardVideo() const final;
  std::shared_ptr<IAppOpenAdapter> AppOpen() const final;
  std::shared_ptr<IMrecAdapter> Mrec() const final;

  // Completes when the wrapped facade's Initialize has; its failure fails this task.
  engine::Task<> Initialize() override;

  void SetBanner(std::shared_ptr<IBannerAdapter> bannerAdapter) final;
  void SetInterstitial(std::shared_ptr<IInterstitialAdapter> interstitialAdapter) final;
  void SetRewardVideo(std::shared_ptr<IRewardVideoAdapter> rewardVideoAdapter) final;
  void SetAppOpen(std::shared_ptr<IAppOpenAdapter> appOpenAdapter) final;
  void SetMrec(std::shared_ptr<IMrecAdapter> mrecAdapter) final;

 protected:
  // Throws ArgumentException when `adapter` is null.
  explicit AdapterDecorator(std::shared_ptr<IAdAdapter> adapter);

  const std::shared_ptr<IAdAdapter> adapter;
};

class BannerDecorator : public IBannerAdapter {
 public:
  // The adapter this one wraps (a stack is read from the outside in).
  const std::shared_ptr<IBannerAdapter>& Inner() const { return adapter; }
  ~BannerDecorator() override;
  BannerDecorator(const BannerDecorator&) = delete;
  BannerDecorator& operator=(const BannerDecorator&) = delete;

  // Records the request as the last one, then passes it inward.
  void Load(AdPlacement placement, BannerSize size, BannerPosition position) override;
  void Show() override;
  void Hide() override;
  void Destroy() final;

 protected:
  // Throws ArgumentException when `adapter` is null.
  explicit BannerDecorator(std::shared_ptr<IBannerAdapter> adapter);

  virtual void ImpressionSuccessHandler(ImpressionData impressionData);
  virtual void LoadSucceededHandler(AdPlacement placement);
  virtual void LoadFailedHandler(AdError error);

  // The last request that went through Load (no placement text, Standard, Top before any).
  const AdPlacement& LastPlacement() const { return lastPlacement_; }
  BannerSize LastSize() const { return lastSize_; }
  BannerPosition LastPosition() const { return lastPosition_; }

  const std::shared_ptr<IBannerAdapter> adapter;

 private:
  void CollapsedHandler(AdPlacement placement);
  void ExpandedHandler(AdPlacement placement);
  void ClickedHandler(AdPlacement placement);

  AdPlacement lastPlacement_;
  BannerSize lastSize_ = BannerSize::Standard;
  BannerPosition lastPosition_ = BannerPosition::Top;
  engine::LifetimeScope hooks_;
};

class InterstitialDecorator : public IInterstitialAdapter {
 public:
  // The adapter this one wraps (a stack is read from the outside in).
  const std::shared_ptr<IInterstitialAdapter>& Inner() const { return adapter; }
  ~InterstitialDecorator() override;
  InterstitialDecorator(const InterstitialDecorator&) = delete;
  InterstitialDecorator& operator=(const InterstitialDecorator&) = delete;

  bool IsReady() const override;
  void Load() override;
  void Show(AdPlacement placement) override;

 protected:
  // Throws ArgumentException when `adapter` is null.
  explicit InterstitialDecorator(std::shared_ptr<IInterstitialAdapter> adapter);

  virtual void ClosedHandler(AdPlacement placement);
  virtual void LoadSucceededHandler();
  virtual void ImpressionSuccessHandler(ImpressionData impressionData);
  virtual void ShowSucceededHandler(AdPlacement placement);
  virtual void ShowFailedHandler(AdPlacement placement, AdError error);
  virtual void LoadFailedHandler(AdError error);

  const std::shared_ptr<IInterstitialAdapter> adapter;

 private:
  void ClickHandler(AdPlacement placement);

  engine::LifetimeScope hooks_;
};

class MrecDecorator : public IMrecAdapter {
 public:
  // The adapter this one wraps (a stack is read from the outside in).
  const std::shared_ptr<IMrecAdapter>& Inner() const { return mrecAdapter; }
  ~MrecDecorator() override;
  MrecDecorator(const MrecDecorator&) = delete;
  MrecDecorator& operator=(const MrecDecorator&) = delete;

  bool IsReady() const override;
  void Show(AdPlacement adPlacement) final;
  void Hide() final;
  void Load() override;
  void SetPosition(int x, int y) final;

 protected:
  // Throws ArgumentException when `mrecAdapter` is null.
  explicit MrecDecorator(std::shared_ptr<IMrecAdapter> mrecAdapter);

  virtual void ExpandedHandler(AdPlacement placement);
  virtual void DismissedHandler(AdPlacement placement);
  virtual void LoadSuccessHandler();
  virtual void LoadFailedHandler(AdError error);
  virtual void ImpressionSuccessHandler(ImpressionData impressionData);
  virtual void ClickedHandler(AdPlacement placement);

  const std::shared_ptr<IMrecAdapter> mrecAdapter;

 private:
  engine::LifetimeScope hooks_;
};

class RewardVideoDecorator : public IRewardVideoAdapter {
 public:
  // The adapter this one wraps (a stack is read from the outside in).
  const std::shared_ptr<IRewardVideoAdapter>& Inner() const { return adapter; }
  ~RewardVideoDecorator() override;
  RewardVideoDecorator(const RewardVideoDecorator&) = delete;
  RewardVideoDecorator& operator=(const RewardVideoDecorator&) = delete;

  bool IsReady() const override;
  void Load() override;
  void Show(AdReward adReward, AdPlacement placement) override;

 protected:
  // Throws ArgumentException when `adapter` is null.
  explicit RewardVideoDecorator(std::shared_ptr<IRewardVideoAdapter> adapter);

  virtual void LoadSucceededHandler();
  virtual void ImpressionSuccessHandler(ImpressionData impressionData);
  virtual void VideoClickHandler(AdReward reward);
  virtual void LoadFailedHandler(AdError error);
  virtual void RewardHandler(AdReward reward);
  virtual void VideoClosedHandler(AdReward reward);
  virtual void VideoOpenedHandler(AdReward reward);
  virtual void ShowFailedHandler(AdReward reward, AdError error);

  const std::shared_ptr<IRewardVideoAdapter> adapter;

 private:
  engine::LifetimeScope hooks_;
};

}  // namespace framework
