#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/settings/ad_settings.h"
#include "engine/tasks/lifetime.h"
#include "game/context/boot_services.h"

namespace ads {

// The game's offline-ads service over the offline-ads SDK; the game's composition installs it in
// place of the null one. The SDK's callbacks are re-raised on the service's events. The SDK starts afresh at
// every reset of the runtime, so the service hooks its callbacks again at its first call after one,
// and drops the handlers of the game's events with the run they were added in.
class PlaygapOfflineAds final : public game::IOfflineAds {
 public:
  // What the player is told when the offline banner comes on screen and leaves it.
  static constexpr const char* kBannerShownLine = "Offline banner shown";
  static constexpr const char* kBannerHiddenLine = "Offline banner hidden";

  PlaygapOfflineAds();
  // The one the game installs: its event handlers are dropped at every reset of the runtime.
  static std::shared_ptr<PlaygapOfflineAds> Create();

  // Initialises the SDK with the key of the ad settings; without a usable key it does not ask.
  // When the initialisation completes it logs "Initialization playgap completed triggered" and
  // makes the bottom-centre banner, hidden; when it fails it logs "Initialzation playgap failed
  // triggered: " and the error. Returns whether it asked.
  bool InitializeFromSettings(const AdSettings& settings = AdSettings::Load());

  void Initialize(const std::string& apiKey) override;
  void CreateBanner() override;
  void ShowBanner() override;
  void HideBanner() override;
  void ShowInterstitial() override;
  void ShowRewarded() override;
  void ObserveNetwork(std::function<void(bool connected)> observer) override;
  Rewards CheckRewards() override;
  void ClaimRewards() override;

  // Drops every handler of the service's events (at each reset).
  void ClearHandlers();

 private:
  void Hook();
  void InitializationCompleted(const std::optional<std::string>& error);
  void TellBanner(bool visible);

  int hookedGeneration_ = -1;
  bool bootInitialization_ = false;
  // Whether the player was last told the offline banner is on screen.
  bool bannerTold_ = false;
  engine::LifetimeScope sdkHooks_;
};

}  // namespace ads
