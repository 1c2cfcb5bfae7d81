/*
 * Decides when ads are loaded and shown, in five plugins over one base that reaches the ad facade,
 * the event bus and the configuration. Listeners attached in Install or Begin are dropped in the
 * matching Uninstall or End. The end of boot drives the first loads and the app-open ad, ad events
 * drive the reloads and the win screen, and a resume of the game drives the ad on return. In that
 * last plugin the ad events only raise resumeFromAds_, which the next resume reads and clears.
 */
#include "ads/plugins/ad_policy_plugins.h"

#include "ads/admob/app_open_ad_manager.h"
#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/tasks/tasks.h"
#include "game/context/config_keys.h"
#include "game/context/game_session.h"
#include "screens/win/win_view_presenter.h"

namespace ads {

ENGINE_REGISTER(AdPolicyPlugin).Base<framework::MonoPlugin>().Fields(ENGINE_FIELDS(gameContext));
ENGINE_REGISTER(LoadFirstAdsPlugin).Base<AdPolicyPlugin>();
ENGINE_REGISTER(ReloadAdsPlugin).Base<AdPolicyPlugin>();
ENGINE_REGISTER(ShowAdLevelCompletePlugin).Base<AdPolicyPlugin>().Fields(ENGINE_FIELDS(scenePresenter));
ENGINE_REGISTER(ShowOpenAdAfterBootPlugin).Base<AdPolicyPlugin>();
ENGINE_REGISTER(ShowOpenAdOnResumePlugin).Base<AdPolicyPlugin>();

// ---- the base ----

framework::IAdAdapter* AdPolicyPlugin::Ads() const {
  // The reference is resolved at every call and the result is not kept, so callers see null once
  // the context is gone and must test for it each time.
  game::GameContext* context = gameContext.get();
  framework::IAdAdapter* ads = context != nullptr ? context->Ads().get() : nullptr;
  if (ads == nullptr) engine::Log::Error("No game context ad facade on " + name());
  return ads;
}

framework::IAsyncSubscriber* AdPolicyPlugin::Subscriber() const {
  game::GameContext* context = gameContext.get();
  framework::IAsyncSubscriber* subscriber = context != nullptr ? context->EventSubscriber() : nullptr;
  if (subscriber == nullptr) engine::Log::Error("No game context event subscriber on " + name());
  return subscriber;
}

bool AdPolicyPlugin::ConfigBool(const char* key, bool fallback) const {
  game::GameContext* context = gameContext.get();
  framework::IConfigProvider* config = context != nullptr ? context->Config().get() : nullptr;
  // The fallback covers two cases: no configuration at all, and a configuration that returns no
  // value for the key. Without a configuration, IsShowAOA therefore reads as true and
  // use_inter_aoa as false.
  if (config == nullptr) return fallback;
  std::unique_ptr<framework::IConfigValue> value = config->GetValue(key);
  return value != nullptr ? value->Boolean() : fallback;
}

// ---- first loads ----

LoadFirstAdsPlugin::LoadFirstAdsPlugin() : disposeBag_(std::make_shared<framework::DisposableBag>()) {}

engine::Task<> LoadFirstAdsPlugin::Install() {
  // Without a bus nothing is subscribed and the plugin stays idle; Install still completes
  // normally.
  if (framework::IAsyncSubscriber* subscriber = Subscriber()) {
    disposeBag_->Add(subscriber->Subscribe(this, &LoadFirstAdsPlugin::InitAdsCompletedHandler));
    disposeBag_->Add(subscriber->Subscribe(this, &LoadFirstAdsPlugin::BootGameCompleted));
    disposeBag_->Add(subscriber->Subscribe(this, &LoadFirstAdsPlugin::LevelCompletedHandler));
  }
  co_return;
}

engine::Task<> LoadFirstAdsPlugin::Uninstall() {
  // Ends all the subscriptions made in Install together, since each of them was put in this bag.
  disposeBag_->Dispose();
  co_return;
}

engine::Task<> LoadFirstAdsPlugin::InitAdsCompletedHandler(InitAdCompleted, engine::CancellationToken) {
  co_return;
}

engine::Task<> LoadFirstAdsPlugin::LevelCompletedHandler(game::LevelCompleted, engine::CancellationToken) {
  co_return;
}

engine::Task<> LoadFirstAdsPlugin::BootGameCompleted(game::BootGameCompleted,
                                                     engine::CancellationToken token) {
  // Each of the three loads tests the facade for itself, so a facade missing now skips the MREC
  // only, and the interstitial is still tried after the first wait.
  if (framework::IAdAdapter* ads = Ads()) ads->Mrec()->Load();
  // Scaled time follows the game's time scale: at half speed this gap lasts six real seconds, and
  // while the scale is zero it does not advance. The handler's token goes to both waits, so
  // cancelling it reaches whichever one is running.
  engine::Task<> first = engine::Tasks::Delay(kLoadGapMs, engine::DelayType::Scaled, token);
  co_await first;
  // The facade is read again after each wait: the plugin or the context may be gone by then.
  if (framework::IAdAdapter* ads = Ads()) ads->Interstitial()->Load();
  engine::Task<> second = engine::Tasks::Delay(kLoadGapMs, engine::DelayType::Scaled, token);
  co_await second;
  if (framework::IAdAdapter* ads = Ads()) ads->RewardVideo()->Load();
}

// ---- reload after a failed show ----

engine::Task<> ReloadAdsPlugin::Install() {
  // The listeners belong to the ad objects that exist at this moment. If there is no facade yet,
  // none are attached and failed shows are not followed by a load from here.
  if (framework::IAdAdapter* ads = Ads()) {
    whileInstalled_.Listen(ads->RewardVideo()->OnShowFailed, this,
                           &ReloadAdsPlugin::RewardAdsShowFailedHandler);
    whileInstalled_.Listen(ads->Interstitial()->OnShowFailed, this,
                           &ReloadAdsPlugin::InterAdsShowFailedHandler);
  }
  co_return;
}

engine::Task<> ReloadAdsPlugin::Uninstall() {
  whileInstalled_.End();
  co_return;
}

void ReloadAdsPlugin::RewardAdsShowFailedHandler(const framework::AdReward&, const framework::AdError&) {
  // The facade is looked up again instead of being kept from Install, because the context may have
  // gone since then. One failure asks for one load of the same format.
  if (framework::IAdAdapter* ads = Ads()) ads->RewardVideo()->Load();
}

void ReloadAdsPlugin::InterAdsShowFailedHandler(const framework::AdPlacement&, const framework::AdError&) {
  if (framework::IAdAdapter* ads = Ads()) ads->Interstitial()->Load();
}

// ---- the win screen after an interstitial ----

engine::Task<> ShowAdLevelCompletePlugin::Begin() {
  // Listening starts in Begin and not in Install, so an interstitial that closes before the plugin
  // has begun does not bring up the win screen.
  if (framework::IAdAdapter* ads = Ads()) {
    whileBegun_.Listen(ads->Interstitial()->OnClosed, this,
                       &ShowAdLevelCompletePlugin::InterstitialClosedHandler);
    // A failed show leads to the same place as a closed ad; without this listener the player would
    // get no win screen from here when the ad could not be shown.
    whileBegun_.Listen(ads->Interstitial()->OnShowFailed, this,
                       &ShowAdLevelCompletePlugin::InterstitialShowFailedHandler);
  }
  co_return;
}

engine::Task<> ShowAdLevelCompletePlugin::End() {
  whileBegun_.End();
  co_return;
}

void ShowAdLevelCompletePlugin::InterstitialClosedHandler(const framework::AdPlacement&) { ShowWinScreen(); }

void ShowAdLevelCompletePlugin::InterstitialShowFailedHandler(const framework::AdPlacement&,
                                                              const framework::AdError&) {
  ShowWinScreen();
}

void ShowAdLevelCompletePlugin::ShowWinScreen() {
  framework::BaseScenePresenter* scene = scenePresenter.get();
  if (scene == nullptr) {
    engine::Log::Error("No scene presenter on " + name());
    return;
  }
  // The presenter is looked up under the name "default". A scene that has no such win presenter is
  // passed over silently, while a missing scene is logged above.
  if (auto* win = scene->GetViewPresenter<screens::WinViewPresenter>("default")) win->Show();
}

// ---- the app-open ad after boot ----

engine::Task<> ShowOpenAdAfterBootPlugin::Install() {
  if (framework::IAsyncSubscriber* subscriber = Subscriber())
    bootGameCompletedEventHandler_ =
        subscriber->Subscribe(this, &ShowOpenAdAfterBootPlugin::BootGameCompletedHandler);
  co_return;
}

engine::Task<> ShowOpenAdAfterBootPlugin::Uninstall() {
  if (bootGameCompletedEventHandler_) bootGameCompletedEventHandler_->Dispose();
  // Dropping the handle makes a second Uninstall harmless and leaves the field free for the next
  // Install.
  bootGameCompletedEventHandler_.reset();
  co_return;
}

engine::Task<> ShowOpenAdAfterBootPlugin::BootGameCompletedHandler(game::BootGameCompleted,
                                                                   engine::CancellationToken) {
  game::GameContext* context = gameContext.get();
  // A missing context or session counts like a first session: when it cannot be told that the
  // player has been here before, no ad is shown.
  if (context == nullptr || context->GameSession() == nullptr || context->GameSession()->IsFirstSession())
    co_return;
  // Shown by default: only a configuration value of false switches it off. The test comes before
  // Ads(), so a switched-off ad does not log a missing facade.
  if (!ConfigBool(game::ConfigKey::IsShowAOA, true)) co_return;
  framework::IAdAdapter* ads = Ads();
  // An ad that is not ready at this moment is skipped, not waited for.
  if (ads == nullptr || !ads->AppOpen()->IsReady()) co_return;
  ads->AppOpen()->Show(framework::AdPlacement(kPlacement));
}

// ---- the ad on return to the app ----

engine::Task<> ShowOpenAdOnResumePlugin::Install() {
  if (framework::IAdAdapter* ads = Ads()) {
    adEvents_.Listen(ads->Interstitial()->OnShowSucceeded, this,
                     &ShowOpenAdOnResumePlugin::InterstitialShowSuccessHandler);
    adEvents_.Listen(ads->RewardVideo()->OnVideoOpened, this,
                     &ShowOpenAdOnResumePlugin::RewardVideoShowSuccessHandler);
    adEvents_.Listen(ads->Banner()->OnClicked, this, &ShowOpenAdOnResumePlugin::BannerClickHandler);
    adEvents_.Listen(ads->Mrec()->OnClicked, this, &ShowOpenAdOnResumePlugin::MrecClickHandler);
    // Expanding the MREC counts as a click on it, so both events share one handler.
    adEvents_.Listen(ads->Mrec()->OnExpanded, this, &ShowOpenAdOnResumePlugin::MrecClickHandler);
  }
  // This event is static and does not come from the facade, so it is attached even when Ads() gave
  // null above.
  adEvents_.Listen(AppOpenAdManager::OnAdShown(), this, &ShowOpenAdOnResumePlugin::AdShownHandler);
  if (framework::IAsyncSubscriber* subscriber = Subscriber())
    gameResumeEventHandler_ = subscriber->Subscribe(this, &ShowOpenAdOnResumePlugin::GameResumedHandler);
  co_return;
}

engine::Task<> ShowOpenAdOnResumePlugin::Uninstall() {
  if (gameResumeEventHandler_) gameResumeEventHandler_->Dispose();
  gameResumeEventHandler_.reset();
  adEvents_.End();
  co_return;
}

void ShowOpenAdOnResumePlugin::InterstitialShowSuccessHandler(const framework::AdPlacement&) {
  resumeFromAds_ = true;
}
void ShowOpenAdOnResumePlugin::RewardVideoShowSuccessHandler(const framework::AdReward&) {
  resumeFromAds_ = true;
}
void ShowOpenAdOnResumePlugin::BannerClickHandler(const framework::AdPlacement&) { resumeFromAds_ = true; }
void ShowOpenAdOnResumePlugin::MrecClickHandler(const framework::AdPlacement&) { resumeFromAds_ = true; }
void ShowOpenAdOnResumePlugin::AdShownHandler() { resumeFromAds_ = true; }

engine::Task<> ShowOpenAdOnResumePlugin::GameResumedHandler(game::GameResumed, engine::CancellationToken) {
  game::GameContext* context = gameContext.get();
  if (context != nullptr && context->GameSession() != nullptr && context->GameSession()->SessionCount() > 0 &&
      game::GameData::CanShowResumeAds())
    ShowResumeAds();
  // Cleared after every resume, whether or not an ad was tried, and only after ShowResumeAds has
  // read it. A banner click thus suppresses one ad: the first resume after it shows nothing, the
  // second may show one again.
  resumeFromAds_ = false;
  co_return;
}

void ShowOpenAdOnResumePlugin::ShowResumeAds() {
  if (resumeFromAds_) return;
  framework::IAdAdapter* ads = Ads();
  if (ads == nullptr) return;
  if (ConfigBool(kUseInterAoaKey, false)) {
    if (ads->Interstitial()->IsReady())
      ads->Interstitial()->Show(framework::AdPlacement(kInterstitialPlacement));
    // With the key on, the interstitial is the only candidate: when it is not ready nothing is
    // shown, and the app-open ad does not step in.
    return;
  }
  if (ads->AppOpen()->IsReady()) ads->AppOpen()->Show(framework::AdPlacement(kAppOpenPlacement));
}

}  // namespace ads
