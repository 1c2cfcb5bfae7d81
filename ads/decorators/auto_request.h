#pragma once

#include <memory>

#include "ads/decorators/request_strategy.h"
#include "engine/tasks/lifetime.h"
#include "framework/ads/ad_decorators.h"

namespace ads {

// Keep a format loaded without help from the screens: a failed load asks the strategy for a later
// reload, a successful one restarts the strategy's count, and the full-screen formats load the next
// ad at once after a close or a failed show (without asking the strategy). Each handler raises the
// event outward first, so outer layers and subscribers see it before the reload starts.
// The strategy comes first in every constructor, the wrapped adapter second.

class AutoRequestBanner final : public framework::BannerDecorator {
 public:
  // Throws ArgumentException when either is null.
  AutoRequestBanner(std::shared_ptr<IRequestStrategy> requestStrategy,
                    std::shared_ptr<framework::IBannerAdapter> adapter);

 protected:
  void LoadFailedHandler(framework::AdError error) override;
  void LoadSucceededHandler(framework::AdPlacement placement) override;

 private:
  // Repeats the last banner request that passed through here.
  void RequestHandler();

  const std::shared_ptr<IRequestStrategy> requestStrategy;
  engine::LifetimeScope requestHooks_;
};

class AutoRequestInterstitial final : public framework::InterstitialDecorator {
 public:
  AutoRequestInterstitial(std::shared_ptr<IRequestStrategy> requestStrategy,
                          std::shared_ptr<framework::IInterstitialAdapter> adapter);

 protected:
  void LoadFailedHandler(framework::AdError error) override;
  void LoadSucceededHandler() override;
  void ShowFailedHandler(framework::AdPlacement placement, framework::AdError error) override;
  void ClosedHandler(framework::AdPlacement placement) override;

 private:
  void RequestHandler();

  const std::shared_ptr<IRequestStrategy> requestStrategy;
  engine::LifetimeScope requestHooks_;
};

class AutoRequestMrec final : public framework::MrecDecorator {
 public:
  AutoRequestMrec(std::shared_ptr<IRequestStrategy> requestStrategy,
                  std::shared_ptr<framework::IMrecAdapter> adapter);

 protected:
  void LoadFailedHandler(framework::AdError error) override;
  void LoadSuccessHandler() override;

 private:
  void RequestHandler();

  const std::shared_ptr<IRequestStrategy> requestStrategy;
  engine::LifetimeScope requestHooks_;
};

class AutoRequestRewardVideo final : public framework::RewardVideoDecorator {
 public:
  AutoRequestRewardVideo(std::shared_ptr<IRequestStrategy> requestStrategy,
                         std::shared_ptr<framework::IRewardVideoAdapter> adapter);

 protected:
  void LoadFailedHandler(framework::AdError error) override;
  void LoadSucceededHandler() override;
  void ShowFailedHandler(framework::AdReward reward, framework::AdError error) override;
  void VideoClosedHandler(framework::AdReward reward) override;

 private:
  void RequestHandler();

  const std::shared_ptr<IRequestStrategy> requestStrategy;
  engine::LifetimeScope requestHooks_;
};

}  // namespace ads
