#pragma once

#include <string>

#include "engine/tasks/lifetime.h"
#include "framework/ads/ad_adapters.h"
#include "platform/ads/mediation_sdk.h"

namespace ads {

// The medium rectangle (300 x 250) of one mediation ad unit. The SDK's MREC callbacks are global to
// the format and not filtered by unit: the game has one MREC unit, so one adapter.
class MaxMrec : public framework::IMrecAdapter {
 public:
  // Hooks the SDK's MREC callbacks (loaded, load failed, clicked, revenue paid, expanded,
  // collapsed), then creates the MREC of the unit at (x, y) in density-independent units from the
  // top left of the screen.
  MaxMrec(std::string adUnitId, float x, float y);
  // Unhooks the SDK callbacks (the game keeps its MREC for the whole process; tests do not).
  ~MaxMrec() override = default;
  MaxMrec(const MaxMrec&) = delete;
  MaxMrec& operator=(const MaxMrec&) = delete;

  // From the loaded callback until the next load failure; showing and hiding leave it.
  bool IsReady() const override { return isReady; }
  // Remembers the placement for the events that follow, then shows; no readiness test.
  void Show(framework::AdPlacement adPlacement) override;
  void Hide() override;
  // Asks for a load unless an ad is ready.
  void Load() override;
  void SetPosition(int x, int y) override;

  const std::string& AdUnitId() const { return adUnitId; }

 private:
  void HandleLoaded(const std::string& unit, const platform::MediationAdInfo& info);
  void HandleLoadFailed(const std::string& unit, const platform::MediationErrorInfo& error);
  void HandleClicked(const std::string& unit, const platform::MediationAdInfo& info);
  void HandleRevenuePaid(const std::string& unit, const platform::MediationAdInfo& info);
  void HandleExpanded(const std::string& unit, const platform::MediationAdInfo& info);
  void HandleCollapsed(const std::string& unit, const platform::MediationAdInfo& info);

  const std::string adUnitId;
  bool isReady = false;
  framework::AdPlacement lastPlacement;
  engine::LifetimeScope hooks_;
};

}  // namespace ads
