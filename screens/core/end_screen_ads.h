#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/tasks/lifetime.h"
#include "framework/ads/ad_adapters.h"
#include "framework/config/config_provider.h"
#include "framework/events/async_message_bus.h"
#include "game/context/boot_services.h"
#include "scripting/presentation/stopwatch.h"

namespace framework {
class DialogManager;
}

namespace game {
class GameContext;
class GameData;
}  // namespace game

namespace screens {

// What the win, lose and pause screens have alike around their ads: the interstitial gate, the
// offline ad a screen asked for, the collapsible banner or the MREC while shown, and the completion
// records. Each screen holds one.
class EndScreenAds {
 public:
  // The ad platform every screen's ad record names.
  static constexpr const char* kAdPlatform = "ApplovinMax";

  EndScreenAds(game::GameContext& context, std::string mrecPlacement);

  game::GameData& Data() const { return *gameData_; }
  framework::IAdAdapter& Ads() const { return *ads_; }
  framework::IInterstitialAdapter& Interstitial() const { return *ads_->Interstitial(); }
  framework::IRewardVideoAdapter& RewardVideo() const { return *ads_->RewardVideo(); }
  game::IOfflineAds& Offline() const { return game::BootServices::OfflineAds(); }
  bool Online() const;
  bool InEditor() const;

  // A ready interstitial that the cooldown lets through (a show while cooling raises no event, so
  // a screen that waits for one must not ask).
  bool InterstitialCanShow() const;
  // Shows it at the placement and remembers the ask: the screen goes on only after its own ad.
  void ShowInterstitial(const std::string& placement);
  // Whether the event's placement is the one this screen asked for; the ask is then served.
  bool TakeInterstitial(const framework::AdPlacement& placement);

  // Offline ads: the screen goes on only for a request it has pending, once; every screen hears
  // every completion.
  void AskOfflineInterstitial(game::PlayGapAdPlacement placement);
  void AskOfflineRewarded(game::PlayGapAdPlacement placement);
  std::optional<game::PlayGapAdPlacement> TakeOfflineRequest();

  // The interstitial before a button's action: offline, the offline one at `offline`; online and
  // `due`, a showable one at `placement`. True when an ad was asked for (the screen goes on when it
  // ends), false when the action is to run now.
  bool AskInterstitialFirst(game::PlayGapAdPlacement offline, const std::string& placement, bool due = true);
  const std::optional<game::PlayGapAdPlacement>& PeekOfflineRequest() const { return offlineRequest_; }

  // While shown: the collapsible banner's arrival hides the bottom banner (and the offline one when
  // offline) and shows itself; outside the editor only.
  void ListenCollapsible(engine::LifetimeScope& scope);
  // With "show_collap_ad" the collapsible banner loads (outside the editor), else a ready MREC
  // shows at the screen's placement.
  void ShowBannerOrMrec();
  // A ready MREC shows at the screen's placement; true when it did.
  bool ShowMrec();
  // Kept as the game always had it: called only where "show_collap_ad" is off, so it does nothing.
  void HideOtherAdsTypeIfMrecReady();
  void ShowBottomBanners();
  void DestroyCollapsible();
  void HideMrec();

  // The stopwatch runs from an ad's show (or video's open) to its end.
  void StartStopwatch() { stopWatch_.Start(); }
  // AdsCompleted, not awaited; the duration is the stopwatch's, which is reset.
  void PublishInterstitial(const std::string& placement);
  void PublishRewarded(const std::string& endType, const std::string& placement);
  // AdsImpression of a rewarded video that failed to show, not awaited.
  void PublishRewardedShowFailed(const std::string& placement);
  // AdsRequested of a load result, not awaited.
  void PublishRequested(framework::AdFormat format, const std::string& placement, bool loaded);

 private:
  bool ShowCollapsibleAd() const;
  int TakeDuration();

  std::shared_ptr<game::GameData> gameData_;
  std::shared_ptr<framework::IAdAdapter> ads_;
  std::shared_ptr<framework::ICollapsible> collapsible_;
  std::shared_ptr<framework::IConfigProvider> config_;
  framework::IAsyncPublisher* publisher_;
  std::string mrecPlacement_;
  std::optional<game::PlayGapAdPlacement> offlineRequest_;
  std::optional<std::string> interstitialRequest_;
  scripting::Stopwatch stopWatch_;
};

// The "AdNetworkError" notice that hides by itself, unless it is up already.
void ShowAdNetworkError(framework::DialogManager* dialogs);

// The placements of interstitials and rewarded videos as their events carry them.
inline bool IsPlacement(const framework::AdPlacement& placement, const char* location) {
  return placement.location == location;
}

}  // namespace screens
