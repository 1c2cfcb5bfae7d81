#pragma once

#include <string>

#include "engine/events/event.h"
#include "engine/tasks/lifetime.h"
#include "framework/ads/ad_adapters.h"
#include "platform/ads/mediation_sdk.h"

namespace ads {

// The app-open ad of one mediation ad unit. Two independent flags: loading (from Load until the
// load answer; a Load meanwhile is dropped) and showing (from an accepted Show until hidden or a
// display failure; a Show meanwhile is dropped). After every dismissal it loads the next ad itself;
// after a load or display failure it does not.
class MaxAppOpen : public framework::IAppOpenAdapter {
 public:
  // Hooks the SDK's app-open callbacks: hidden, loaded, load failed, display failed, displayed,
  // clicked, revenue paid, in that order.
  explicit MaxAppOpen(std::string adUnitId);
  // Unhooks the SDK callbacks.
  ~MaxAppOpen() override = default;
  MaxAppOpen(const MaxAppOpen&) = delete;
  MaxAppOpen& operator=(const MaxAppOpen&) = delete;

  // The interface carries no events; these are raised for whoever holds the concrete adapter.
  engine::Event<> OnLoadSucceeded;
  engine::Event<framework::AdError> OnLoadFailed;
  engine::Event<framework::AdPlacement, framework::AdError> OnShowFailed;
  engine::Event<framework::AdPlacement> OnShowSucceeded;
  engine::Event<framework::AdPlacement> OnClicked;
  engine::Event<framework::AdPlacement> OnClosed;
  engine::Event<framework::ImpressionData> OnImpressionSuccess;

  // Whether the SDK has an ad of the unit ready.
  bool IsReady() const override;
  // When ready and not showing: stores the placement and shows (no placement goes to the SDK);
  // otherwise nothing happens and nothing is raised.
  void Show(framework::AdPlacement placement) override;
  void Load() override;

  bool IsShowingAd() const { return isShowingAd; }
  bool IsLoading() const { return isLoading; }

 private:
  void HandleHidden(const std::string& unit, const platform::MediationAdInfo& info);
  void HandleLoaded(const std::string& unit, const platform::MediationAdInfo& info);
  void HandleLoadFailed(const std::string& unit, const platform::MediationErrorInfo& error);
  void HandleDisplayFailed(const std::string& unit, const platform::MediationErrorInfo& error,
                           const platform::MediationAdInfo& info);
  void HandleDisplayed(const std::string& unit, const platform::MediationAdInfo& info);
  void HandleClicked(const std::string& unit, const platform::MediationAdInfo& info);
  void HandleRevenuePaid(const std::string& unit, const platform::MediationAdInfo& info);

  const std::string adUnitId;
  framework::AdPlacement adPlacement;
  bool isShowingAd = false;
  bool isLoading = false;
  engine::LifetimeScope hooks_;
};

}  // namespace ads
