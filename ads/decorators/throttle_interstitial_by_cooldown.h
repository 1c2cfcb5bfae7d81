#pragma once

#include <memory>
#include <optional>

#include "engine/tasks/cancellation.h"
#include "engine/tasks/task.h"
#include "framework/ads/ad_decorators.h"
#include "game/progress/game_data.h"

namespace ads {

// Keeps a pause after every closed interstitial during which no further interstitial is shown: a
// Show during the pause reaches nothing and raises no event at all, so callers that wait for the
// close test GameData::IsAdCoolDowning first. The pause counts unscaled time (it runs out while the
// game is paused) and ends early on a successful show. The outermost layer of the interstitial.
class ThrottleInterstitialByCooldown final : public framework::InterstitialDecorator {
 public:
  // The remote value the boot reads the interval from, once per launch.
  static constexpr const char* kIntervalKey = "ads_interval";
  static constexpr float kDefaultIntervalSeconds = 40.f;

  // The pause lasts ceil(cooldownInSeconds x 1000) ms, computed in single precision. An interval
  // beyond what an int of milliseconds holds is cut to that.
  ThrottleInterstitialByCooldown(std::shared_ptr<framework::IInterstitialAdapter> adapter,
                                 float cooldownInSeconds, std::shared_ptr<game::GameData> gameData);
  ~ThrottleInterstitialByCooldown() override;

  // Dropped while the pause runs.
  void Show(framework::AdPlacement placement) override;

  int CooldownMls() const { return cooldownMls; }
  bool IsCooldowning() const { return isCooldowning; }

 protected:
  void ClosedHandler(framework::AdPlacement placement) override;
  void ShowSucceededHandler(framework::AdPlacement placement) override;

 private:
  // Starts a pause; runs synchronously up to its wait. A pause already running is superseded.
  engine::Task<> StartCooldown();
  static engine::Task<> WaitCooldown(std::weak_ptr<int> alive, ThrottleInterstitialByCooldown* self,
                                     engine::CancellationTokenSource pause, int milliseconds);
  void EndCooldown();

  const std::shared_ptr<game::GameData> gameData;
  int cooldownMls = 0;
  bool isCooldowning = false;
  // The running pause's own source: ending one pause never shortens a later one.
  std::optional<engine::CancellationTokenSource> cooldownSource_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace ads
