/*
 * Runs the ads around a screen's end: it decides which ad may show, remembers which one the screen
 * asked for, and publishes what became of it. Asking stores a pending request, and the matching
 * Take method clears it when the completion event comes, so that one ask moves the screen on once.
 * Online interstitials are matched by placement, offline ones by the request itself. The stopwatch
 * started for an ad supplies the duration of its completion record.
 */
#include "screens/core/end_screen_ads.h"

#include "framework/ads/ad_records.h"
#include "framework/dialogs/dialog_id.h"
#include "framework/dialogs/dialog_manager.h"
#include "framework/dialogs/modal_dialogs.h"
#include "framework/localization/localization_service.h"
#include "game/context/game_context.h"
#include "game/progress/game_data.h"
#include "game/records/records.h"
#include "platform/device/device.h"

namespace screens {

EndScreenAds::EndScreenAds(game::GameContext& context, std::string mrecPlacement)
    : gameData_(context.GameDataShared()),
      ads_(context.Ads()),
      collapsible_(context.CollapsibleBanner()),
      config_(context.Config()),
      publisher_(context.EventPublisher()),
      mrecPlacement_(std::move(mrecPlacement)) {
  // The null adapter stands in for a missing one, so the methods below use `ads_` without checking
  // it.
  if (!ads_) ads_ = game::NullAdAdapter::Create();
}

bool EndScreenAds::Online() const { return gameData_->IsConnectedInternet(); }

bool EndScreenAds::InEditor() const { return platform::Device::IsEditor(); }

bool EndScreenAds::InterstitialCanShow() const {
  return Interstitial().IsReady() && !gameData_->IsAdCoolDowning;
}

void EndScreenAds::ShowInterstitial(const std::string& placement) {
  // Stored before Show, so that an event raised during the call would already find the request.
  interstitialRequest_ = placement;
  Interstitial().Show(framework::AdPlacement(placement));
}

bool EndScreenAds::TakeInterstitial(const framework::AdPlacement& placement) {
  // An empty request differs from any location, so this also returns false when nothing was asked
  // for. Another screen's placement leaves the request pending.
  if (interstitialRequest_ != placement.location) return false;
  interstitialRequest_.reset();
  return true;
}

void EndScreenAds::AskOfflineInterstitial(game::PlayGapAdPlacement placement) {
  // There is a single offline slot, shared by interstitials and rewarded videos; a new ask
  // replaces one still pending.
  offlineRequest_ = placement;
  Offline().ShowInterstitial();
}

void EndScreenAds::AskOfflineRewarded(game::PlayGapAdPlacement placement) {
  offlineRequest_ = placement;
  Offline().ShowRewarded();
}

// Reading clears the slot, so a second completion gets nothing; PeekOfflineRequest looks without
// clearing.
std::optional<game::PlayGapAdPlacement> EndScreenAds::TakeOfflineRequest() {
  std::optional<game::PlayGapAdPlacement> request = offlineRequest_;
  offlineRequest_.reset();
  return request;
}

void EndScreenAds::ListenCollapsible(engine::LifetimeScope& scope) {
  if (InEditor() || !collapsible_) return;
  std::shared_ptr<framework::ICollapsible> banner = collapsible_;
  // The handler shares ownership of the banner but holds a plain `this`, so the scope must end
  // before this object does.
  scope.Listen(banner->OnLoadSuccess, [this, banner] {
    ads_->Banner()->Hide();
    banner->Show();
    if (!Online()) Offline().HideBanner();
  });
}

// Without a config the collapsible banner counts as switched off, which leaves the MREC path.
bool EndScreenAds::ShowCollapsibleAd() const {
  return config_ != nullptr && config_->GetValue("show_collap_ad")->Boolean();
}

void EndScreenAds::ShowBannerOrMrec() {
  if (ShowCollapsibleAd()) {
    // Only loading starts here; showing is left to the handler set up by ListenCollapsible, so
    // that must be listening before the load succeeds.
    if (!InEditor() && collapsible_) collapsible_->Load();
    return;
  }
  if (ShowMrec()) HideOtherAdsTypeIfMrecReady();
}

bool EndScreenAds::ShowMrec() {
  std::shared_ptr<framework::IMrecAdapter> mrec = ads_->Mrec();
  if (!mrec->IsReady()) return false;
  mrec->Show(framework::AdPlacement(mrecPlacement_));
  return true;
}

void EndScreenAds::HideOtherAdsTypeIfMrecReady() {
  if (ShowCollapsibleAd()) DestroyCollapsible();
}

void EndScreenAds::ShowBottomBanners() {
  ads_->Banner()->Show();
  if (!Online()) Offline().ShowBanner();
}

void EndScreenAds::DestroyCollapsible() {
  if (!InEditor() && collapsible_) collapsible_->Destroy();
}

void EndScreenAds::HideMrec() { ads_->Mrec()->Hide(); }

// Reading replaces the stopwatch, so one ad's time does not run into the next: after ads of 5000
// and 3000 ms the second record says 3000, not 8000.
int EndScreenAds::TakeDuration() {
  auto ms = static_cast<int>(stopWatch_.ElapsedMilliseconds());
  stopWatch_ = scripting::Stopwatch();
  return ms;
}

void EndScreenAds::PublishInterstitial(const std::string& placement) {
  game::AdsCompleted record(framework::ToString(framework::AdFormat::Interstitial), kAdPlatform, "", "",
                            TakeDuration(), placement);
  if (publisher_ != nullptr) publisher_->PublishAsync(record).Forget();
}

void EndScreenAds::PublishRewarded(const std::string& endType, const std::string& placement) {
  game::AdsCompleted record(framework::ToString(framework::AdFormat::RewardedVideo), kAdPlatform, "", endType,
                            TakeDuration(), placement);
  if (publisher_ != nullptr) publisher_->PublishAsync(record).Forget();
}

// Nothing was watched, so the stopwatch is neither read nor reset here.
void EndScreenAds::PublishRewardedShowFailed(const std::string& placement) {
  game::AdsImpression record(framework::ToString(framework::AdFormat::RewardedVideo), kAdPlatform, "",
                             placement, 0, 0);
  if (publisher_ != nullptr) publisher_->PublishAsync(record).Forget();
}

void EndScreenAds::PublishRequested(framework::AdFormat format, const std::string& placement, bool loaded) {
  game::AdsRequested record(framework::ToString(format), kAdPlatform, "", placement, loaded ? 1 : 0);
  if (publisher_ != nullptr) publisher_->PublishAsync(record).Forget();
}

bool EndScreenAds::AskInterstitialFirst(game::PlayGapAdPlacement offline, const std::string& placement,
                                        bool due) {
  // Offline, `due` is not consulted: the ad is asked for and the action waits. Online, an
  // interstitial that is not due, not ready or still cooling down gives false, and the action runs
  // at once.
  if (!Online()) {
    AskOfflineInterstitial(offline);
    return true;
  }
  if (due && InterstitialCanShow()) {
    ShowInterstitial(placement);
    return true;
  }
  return false;
}

// A null manager, or a dialog that was not opened by this call, leaves the text unset.
void ShowAdNetworkError(framework::DialogManager* dialogs) {
  framework::AutoHideNotificationDialog* toast = nullptr;
  if (dialogs != nullptr && dialogs->TryShowModalDialogOnce(framework::DialogId::GenericAutoHide, toast) &&
      toast != nullptr)
    toast->SetText(framework::LocalizeExtensions::Localize("AdNetworkError"));
}

}  // namespace screens
