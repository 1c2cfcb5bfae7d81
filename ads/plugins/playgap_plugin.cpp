/*
 * Connects the mediated ads to the offline-ads service so that one can stand in for the other.
 * Install attaches to events of both sides, and the network reports drive most of the work: they
 * store the connection state in GameData, start mediated loads or ask for the offline banner. Each
 * banner is taken down by a sign of life from the other, a mediated load or an offline impression.
 * A failed offline banner starts a delayed retry, and rewards waiting to be claimed are announced
 * through the Messenger.
 */
#include "ads/plugins/playgap_plugin.h"

#include <cmath>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/tasks/tasks.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "game/currency/currency.h"

namespace ads {

ENGINE_REGISTER(PlaygapPlugin).Base<AdPolicyPlugin>().Fields(ENGINE_FIELDS(playgapAdsDelayTime));

engine::Task<> PlaygapPlugin::Install() {
  // Only the mediated listeners depend on the facade; the offline ones below are attached in any
  // case.
  if (framework::IAdAdapter* ads = Ads()) {
    whileInstalled_.Listen(ads->Banner()->OnLoadSucceeded, this, &PlaygapPlugin::BannerLoadSucceedHandler);
    whileInstalled_.Listen(ads->Interstitial()->OnShowFailed, this,
                           &PlaygapPlugin::InterstitialAdsShowFailedHandler);
  }
  // The SDK keeps its observer for the launch; it holds the plugin weakly, so a plugin gone with
  // its scene is not called.
  engine::Ref<PlaygapPlugin> self(this);
  OfflineAds().ObserveNetwork([self](bool connected) {
    if (PlaygapPlugin* plugin = self.get()) plugin->PlaygapObserveNetworkHandler(connected);
  });
  game::IOfflineAds& offline = OfflineAds();
  whileInstalled_.Listen(offline.OnUserClaimedRewards, this, &PlaygapPlugin::OnUserClaimRewardsPlayGap);
  whileInstalled_.Listen(offline.OnBannerShowFailed, this, &PlaygapPlugin::PlaygapBannerShowFailedHandler);
  whileInstalled_.Listen(offline.OnBannerShowImpression, this,
                         &PlaygapPlugin::PlaygapBannerShowImpressionHandler);
  co_return;
}

engine::Task<> PlaygapPlugin::Uninstall() {
  whileInstalled_.End();
  co_return;
}

void PlaygapPlugin::PlaygapObserveNetworkHandler(bool isConnected) {
  game::GameContext* context = gameContext.get();
  const bool initialized = context != nullptr && context->IsInitialized();
  // Stored before any ad call, so that handlers raised by those calls already read the new state.
  if (game::GameData* data = context != nullptr ? context->GameData() : nullptr)
    data->SetIsConnectedInternet(isConnected);
  if (isConnected) {
    if (framework::IAdAdapter* ads = Ads()) {
      ads->Interstitial()->Load();
      ads->RewardVideo()->Load();
      // The offline banner is not hidden here: it stays until BannerLoadSucceedHandler reports
      // that its replacement has loaded.
      ads->Banner()->Load(framework::AdPlacement(kBannerPlacement), framework::BannerSize::Adaptive,
                          framework::BannerPosition::Bottom);
    }
  } else {
    OfflineAds().ShowBanner();
  }
  // Rewards are offered only once the context is initialised; a connection reported earlier passes
  // without the prompt.
  if (initialized && isConnected) TryToShowClaimRewardsPlayGap();
}

void PlaygapPlugin::TryToShowClaimRewardsPlayGap() {
  const game::IOfflineAds::Rewards rewards = OfflineAds().CheckRewards();
  // An absent list and an empty one are treated alike: nothing is announced.
  if (rewards.unclaimed && !rewards.unclaimed->empty())
    framework::Messenger::Broadcast(framework::MessageNames::OnShowClaimBannerPlaygap);
}

void PlaygapPlugin::OnUserClaimRewardsPlayGap(const std::vector<std::string>& rewardsId) {
  // Each id is worth one hint, whatever its text, and repeated ids count separately: three ids add
  // 3 hints and broadcast 3. An empty list adds 0 and broadcasts nothing.
  const int count = static_cast<int>(rewardsId.size());
  game::GameContext* context = gameContext.get();
  if (game::CurrencyRepository* currencies = context != nullptr ? context->CurrencyRepository() : nullptr)
    currencies->AddAmount(game::CurrencyType::Hint, static_cast<float>(count), true);
  else
    engine::Log::Error("No currency repository on " + name() + ": claimed rewards are not added");
  if (count > 0) framework::Messenger::Broadcast(framework::MessageNames::ClaimRewardPlaygap, count);
}

void PlaygapPlugin::BannerLoadSucceedHandler(const framework::AdPlacement&) { OfflineAds().HideBanner(); }

void PlaygapPlugin::PlaygapBannerShowImpressionHandler(const std::string& info) {
  // Hidden on the impression and not when the offline banner is requested, so the mediated one
  // stays up until its replacement is really on screen.
  if (framework::IAdAdapter* ads = Ads()) ads->Banner()->Hide();
  engine::Log::Error("Playgap banner show impression: " + info);
}

void PlaygapPlugin::PlaygapBannerShowFailedHandler(const std::string& error) {
  engine::Log::Error("Playgap banner show failed: " + error);
  // Nobody awaits the retry. If it fails too, this handler runs again, so attempts go on at the
  // same interval until one succeeds or the plugin is destroyed.
  ShowBannerLater().Forget();
}

engine::Task<> PlaygapPlugin::ShowBannerLater() {
  // Rounded to whole milliseconds, so 5 s gives 5000, and a float product just below a whole
  // number does not lose a millisecond.
  const int ms = static_cast<int>(std::lround(playgapAdsDelayTime * 1000.f));
  // Ends with the plugin: a retry never outlives its component.
  engine::Task<> wait = engine::Tasks::Delay(ms, engine::DelayType::Scaled, untilDestroyed().Token());
  co_await wait;
  ShowPlaygapBannerAds();
}

void PlaygapPlugin::ShowPlaygapBannerAds() { OfflineAds().ShowBanner(); }

void PlaygapPlugin::InterstitialAdsShowFailedHandler(const framework::AdPlacement&,
                                                     const framework::AdError&) {
  game::GameContext* context = gameContext.get();
  game::GameData* data = context != nullptr ? context->GameData() : nullptr;
  if (data != nullptr && data->IsConnectedInternet()) OfflineAds().ShowInterstitial();
}

}  // namespace ads
