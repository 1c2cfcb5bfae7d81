/*
 * Brings up the ad services in separate steps that the boot calls: consent, the mobile ads SDK,
 * the ad stack and the offline-ads SDK. Each step stores the game context, which the event
 * handlers use later and test for null. The consent step must finish before the ad stack is built,
 * because the stack passes the recorded answer to the mediation and attribution SDKs. The stack
 * wraps each main format in decorators, puts it on a shared facade, and then subscribes handlers
 * that place ads and publish load, impression and show-failure records.
 */
#include "ads/boot/ad_startup.h"

#include <fmt/format.h>

#include <cmath>
#include <functional>
#include <random>
#include <utility>

#include "ads/admob/admob_banner.h"
#include "ads/admob/app_open_ad_manager.h"
#include "ads/admob/collapsible_banner_adapter.h"
#include "ads/amazon/amazon_adapter.h"
#include "ads/amazon/amazon_banner.h"
#include "ads/amazon/amazon_interstitial.h"
#include "ads/amazon/amazon_reward_video.h"
#include "ads/decorators/attribution_loggers.h"
#include "ads/decorators/auto_request.h"
#include "ads/decorators/load_timers.h"
#include "ads/decorators/request_strategy.h"
#include "ads/decorators/revenue_loggers.h"
#include "ads/decorators/throttle_interstitial_by_cooldown.h"
#include "ads/editor/editor_ad_adapters.h"
#include "ads/max/max_adapter.h"
#include "ads/max/max_app_open.h"
#include "ads/max/max_mrec.h"
#include "engine/log/log.h"
#include "engine/render/screen.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/tasks/tasks.h"
#include "framework/ads/null_ad_adapters.h"
#include "game/context/config_keys.h"
#include "game/context/null_boot_services.h"
#include "game/records/records.h"
#include "platform/ads/mediation_sdk.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/attribution/attribution_sdk.h"
#include "platform/device/device.h"

namespace ads {
namespace {

using framework::AdError;
using framework::AdPlacement;
using framework::AdReward;
using framework::ImpressionData;
using platform::ConsentService;
using platform::ConsentStatus;

// One back-off per format, never shared.
std::shared_ptr<IRequestStrategy> NewCooldown() { return std::make_shared<ExponentialCooldown>(999, 2); }

// Consent counts only when the user gave it, or when none is asked of them.
bool ConsentGranted() {
  const ConsentStatus status = ConsentService::Status();
  // Any other status gives false, and so does Obtained when the user's answer was a refusal.
  return status == ConsentStatus::NotRequired ||
         (status == ConsentStatus::Obtained && ConsentService::ConsentGiven());
}

// Once the boot has gone on without the consent answer, a late one changes nothing.
game::GameContext* StillWaiting(const engine::Ref<game::GameContext>& context) {
  // Null covers both a destroyed context and a step already marked complete, so callers need a
  // single test before touching the context.
  game::GameContext* alive = context.get();
  return alive != nullptr && !alive->IsAdmobConsentUpdateCompleted() ? alive : nullptr;
}

}  // namespace

MrecPosition MrecPositionOnScreen(int screenWidthPx, int screenHeightPx, float density, float width,
                                  float height) {
  // Pixels become density-independent units first. A 1080 by 1920 screen at density 2.75 is about
  // 392.7 by 698.2; for a 300 by 250 ad, x is 46.4 rounded up to 47, and y is 698.2 - 250 - 100 =
  // 348.2 rounded up to 349. That centres the ad and leaves about 100 units below it. The density
  // must be positive, which CalculateMrecPos checks.
  const float w = static_cast<float>(screenWidthPx) / density;
  const float h = static_cast<float>(screenHeightPx) / density;
  return {static_cast<int>(std::ceil((w - width) * 0.5f)), static_cast<int>(std::ceil(h - height - 100.f))};
}

AdStartup::AdStartup(std::shared_ptr<PlaygapOfflineAds> offlineAds, std::optional<AdSettings> settings)
    : offlineAds_(std::move(offlineAds)), settings_(std::move(settings)) {}

const AdSettings& AdStartup::Settings() {
  // Loaded on first use unless the constructor was given settings, then kept. The returned
  // reference points into this object, so it must not outlive it.
  if (!settings_) settings_ = AdSettings::Load();
  return *settings_;
}

bool AdStartup::ConfigBool(const char* key, bool fallback) const {
  game::GameContext* context = context_.get();
  // The fallback stands in for a missing context or config only; once there is a config, its value
  // decides. Callers must have set context_ first, or they get the fallback.
  if (context == nullptr || context->Config() == nullptr) return fallback;
  return context->Config()->GetValue(key)->Boolean();
}

void AdStartup::EndHandlers() {
  // Subscriptions end before the context is cleared. A handler called after that finds a null
  // context and publishes nothing.
  handlers_.End();
  context_ = nullptr;
}

std::string AdStartup::NewGuid() {
  std::random_device device;
  // Two 32-bit draws make one 64-bit seed, so the generator does not start from only 32 bits of
  // randomness.
  std::mt19937_64 engine((static_cast<std::uint64_t>(device()) << 32) ^ device());
  std::uint64_t high = engine();
  std::uint64_t low = engine();
  // Version 4, variant 10xx.
  high = (high & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
  low = (low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
  // With high 0x0123456789ABCDEF and low 0xFEDCBA9876543210, the masks above give
  // 0x0123456789AB4DEF and 0xBEDCBA9876543210, printed as 01234567-89ab-4def-bedc-ba9876543210.
  // The zero padding keeps the groups at 8, 4, 4, 4 and 12 digits.
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", high >> 32, (high >> 16) & 0xFFFF, high & 0xFFFF,
                     low >> 48, low & 0xFFFFFFFFFFFFull);
}

// ---- consent ----

engine::Task<> AdStartup::InitAdmobConsent(game::GameContext& context) {
  context_ = &context;
  // Refused until proven otherwise: an error, or a wait ended from elsewhere, leaves the answer at
  // false.
  context.SetIsAdConsentGranted(false);
  // The callbacks can arrive after the context has been destroyed, so they hold this checked
  // reference instead of the plain one.
  engine::Ref<game::GameContext> ref(&context);
  platform::ConsentRequestParameters parameters;
  parameters.TagForUnderAgeOfConsent = false;
  ConsentService::Update(parameters, [ref](std::optional<platform::FormError> error) {
    if (game::GameContext* waiting = StillWaiting(ref)) OnConsentInfoUpdated(*waiting, error);
  });
  // A destroyed context also counts as completed; otherwise this wait would never end. There is no
  // deadline here, so the wait relies on the callbacks or other code setting the completed flag.
  std::function<bool()> completed = [ref] {
    game::GameContext* alive = ref.get();
    return alive == nullptr || alive->IsAdmobConsentUpdateCompleted();
  };
  engine::Task<> wait = engine::Tasks::WaitUntil(completed);
  co_await wait;
}

void AdStartup::OnConsentInfoUpdated(game::GameContext& context,
                                     const std::optional<platform::FormError>& consentError) {
  if (consentError) {
    engine::Log::Error("[UMP] " + consentError->Message);
    // No form is shown after a failed update. The step is still marked complete so that the boot
    // can go on, with consent left at false.
    context.SetIsAdmobConsentUpdateCompleted(true);
    return;
  }
  engine::Ref<game::GameContext> ref(&context);
  ConsentService::LoadAndShowConsentFormIfRequired([ref](std::optional<platform::FormError> formError) {
    // Checked again because the form may stay open for a long time, during which the boot can go
    // on or the context can be destroyed.
    game::GameContext* waiting = StillWaiting(ref);
    if (waiting == nullptr) return;
    if (formError)
      engine::Log::Error("[UMP] " + formError->Message);
    else
      waiting->SetIsAdConsentGranted(ConsentGranted());
    // Set last: it releases the wait in InitAdmobConsent, and the consent answer must already be
    // in place when the boot moves on. A form error also gets here, with consent still false.
    waiting->SetIsAdmobConsentUpdateCompleted(true);
  });
}

// ---- the mobile ads SDK ----

engine::Task<> AdStartup::InitGoogleMobileAds(game::GameContext& context) {
  context_ = &context;
  if (platform::Device::IsEditor()) {
    // The editor gets the do-nothing banner and never starts the SDK, so there is no answer to
    // wait for.
    context.SetCollapsibleBanner(framework::NullCollapsible::Instance());
    co_return;
  }
  // Shared with the SDK callback, so the flag stays valid even if this coroutine is gone when the
  // answer arrives.
  auto initialized = std::make_shared<bool>(false);
  platform::MobileAdsSdk::Initialize(
      [initialized](const platform::InitializationStatus&) { *initialized = true; });
  // The banner adapter is put on the context before the SDK has answered, so code running during
  // the wait below already finds one.
  if (ConfigBool("show_collap_ad", true))
    context.SetCollapsibleBanner(
        std::make_shared<CollapsibleBannerAdapter>(Settings().AdmobCollapsibleUnitId, context.Config()));
  else
    context.SetCollapsibleBanner(framework::NullCollapsible::Instance());
  // Only the SDK's callback ends this wait; the status it carries is not examined.
  std::function<bool()> answered = [initialized] { return *initialized; };
  engine::Task<> wait = engine::Tasks::WaitUntil(answered);
  co_await wait;
}

// ---- user ids ----

engine::Task<> AdStartup::SetMediationUserId() {
  // One new id per call, given to both SDKs so that their data can be matched on it.
  const std::string attributionId = NewGuid();
  platform::AttributionSdk::SetCustomUserId(attributionId);
  platform::AnalyticsSdk::SetUserProperty("attribution_id", attributionId);

  struct Answer {
    bool answered = false;
    platform::SdkResult result;
    std::string id;
  };
  // Held jointly with the callback: an answer that comes after the deadline writes into this
  // object, not into a finished coroutine's locals.
  auto answer = std::make_shared<Answer>();
  platform::AnalyticsSdk::GetAnalyticsInstanceIdAsync(
      [answer](const platform::SdkResult& result, const std::string& id) {
        *answer = {true, result, id};
      });
  // Unscaled time keeps the deadline running while the game is paused or slowed. At 5000 ms, a
  // wait begun at 12.0 s gives up at the first check from 17.0 s on.
  const double deadline = engine::Time::unscaledTimeAsDouble() + kInstanceIdTimeoutMs / 1000.0;
  std::function<bool()> answeredOrLate = [answer, deadline] {
    return answer->answered || engine::Time::unscaledTimeAsDouble() >= deadline;
  };
  engine::Task<> wait = engine::Tasks::WaitUntil(answeredOrLate);
  co_await wait;
  // Neither id is written out: both name the player.
  if (!answer->answered) {
    engine::Log::Error(
        "SetMediationUserId: the analytics SDK gave no instance id within 5 s; the mediation SDK keeps the "
        "device identifier");
    co_return;
  }
  // Read only once an answer is known to have come, since before that the result is just its
  // default value.
  if (!answer->result) {
    engine::Log::Error("SetMediationUserId: the analytics SDK could not give its instance id: " +
                       answer->result.message);
    co_return;
  }
  platform::MediationSdk::SetUserId(answer->id);
}

// ---- the ad stack ----

engine::Task<> AdStartup::InitAdsService(game::GameContext& context) {
  // Drops the subscriptions of an earlier run, so that a second call does not publish each event
  // twice.
  handlers_.End();
  context_ = &context;
  if (platform::Device::IsEditor()) {
    // The editor uses a shared debug facade and returns before SubscribeHandlers, so these
    // handlers publish no records there.
    const std::shared_ptr<framework::IAdAdapter>& debug = framework::DebugAdAdapter::Instance();
    debug->SetInterstitial(std::make_shared<LogLtvInterstitial>(EditorInterstitialAdapter::Instance()));
    debug->SetRewardVideo(std::make_shared<LogLtvRewardVideo>(FreeRewardVideoAdapter::Instance()));
    context.SetAds(debug);
    co_return;
  }
  // A copy: the stack is built from the values this boot read, whatever happens across its waits.
  const AdSettings settings = Settings();
  // Tested after each wait below, because the context may be destroyed meanwhile and the plain
  // reference would then dangle.
  engine::Ref<game::GameContext> ref(&context);

  // Awaited before the mediation SDK is initialised, so the user id is set by then whenever one
  // was obtained in time.
  engine::Task<> userIds = SetMediationUserId();
  co_await userIds;
  if (ref.get() == nullptr) co_return;

  // The flags follow the user's answer to the consent step.
  const bool granted = context.IsAdConsentGranted();
  // The consent flags go in before Initialize, so the SDK starts with the user's choice.
  // Do-not-sell is the exact opposite: granted gives true and false, refused gives false and true.
  platform::MediationSdk::SetHasUserConsent(granted);
  platform::MediationSdk::SetDoNotSell(!granted);
  if (granted)
    platform::AttributionSdk::TrackingOptIn();
  else
    platform::AttributionSdk::TrackingOptOut();

  auto max = std::make_shared<MaxAdapter>(settings.MaxSdkKey, platform::Device::DeviceUniqueIdentifier());
  std::shared_ptr<framework::IAdAdapter> facade =
      std::make_shared<AmazonMaxAdapter>(settings.AmazonAppId, max);
  // The facade goes on the context before it is initialised and before its formats are set.
  // CreateMrecWithCustomPosition later reaches it through the context.
  context.SetAds(facade);
  engine::Task<> initialize = facade->Initialize();
  co_await initialize;
  if (ref.get() == nullptr) co_return;

  AppOpenAdManager::Instance().LoadAd();
  // Read after the waits, so it takes the config value current at this point, or the default when
  // there is no config.
  const float interval =
      context.Config() != nullptr
          ? context.Config()->GetValue(ThrottleInterstitialByCooldown::kIntervalKey)->Float()
          : ThrottleInterstitialByCooldown::kDefaultIntervalSeconds;
  engine::Log::Error(std::string("use admob banner: ") +
                     (ConfigBool("use_admob_banner", false) ? "True" : "False"));

  if (ConfigBool("use_admob_banner", false)) {
    // Decorators wrap from the inside out: the adapter first, then the load timer, then the
    // revenue logger, with the auto-request wrapper outermost. A call from the facade passes
    // through them in the opposite order.
    std::shared_ptr<framework::IBannerAdapter> banner =
        std::make_shared<AdmobBanner>(settings.AdmobBannerUnitId);
    banner = std::make_shared<LogBannerStartLoadingTime>(banner);
    banner = std::make_shared<FirebaseMeasureRevenueBanner>(banner);
    facade->SetBanner(std::make_shared<AutoRequestBanner>(NewCooldown(), banner));
  } else {
    // This variant takes separate tablet and phone slots for its bids, and it has no revenue
    // decorator of its own, unlike the branch above.
    std::shared_ptr<framework::IBannerAdapter> banner = std::make_shared<AmazonMaxBanner>(
        settings.AmazonBannerTabletSlotId, settings.AmazonBannerPhoneSlotId, settings.MaxBannerUnitId);
    banner = std::make_shared<LogBannerStartLoadingTime>(banner);
    facade->SetBanner(std::make_shared<AutoRequestBanner>(NewCooldown(), banner));
  }

  std::shared_ptr<framework::IInterstitialAdapter> interstitial = std::make_shared<AmazonMaxInterstitial>(
      settings.AmazonInterstitialSlotId, settings.MaxInterstitialUnitId);
  interstitial = std::make_shared<LogInterstitialStartLoadingTime>(interstitial);
  interstitial = std::make_shared<SingularLogInterstitial>(interstitial);
  interstitial = std::make_shared<AutoRequestInterstitial>(NewCooldown(), interstitial);
  // The cooldown wrapper is outermost, so it sees calls from the facade before the auto-request
  // wrapper and the loggers do.
  facade->SetInterstitial(
      std::make_shared<ThrottleInterstitialByCooldown>(interstitial, interval, context.GameDataShared()));

  CreateMrecWithCustomPosition(context);

  facade->SetAppOpen(std::make_shared<MaxAppOpen>(settings.MaxAppOpenUnitId));

  std::shared_ptr<framework::IRewardVideoAdapter> rewardVideo =
      std::make_shared<AmazonMaxRewardVideo>(settings.AmazonVideoSlotId, settings.MaxRewardedUnitId);
  rewardVideo = std::make_shared<LogRewardStartLoadingTime>(rewardVideo);
  rewardVideo = std::make_shared<SingularLogRewardVideo>(rewardVideo);
  facade->SetRewardVideo(std::make_shared<AutoRequestRewardVideo>(NewCooldown(), rewardVideo));

  // Must come after the banner, interstitial, MREC and rewarded slots are filled: it subscribes to
  // the adapters the facade holds now, and replacing one later would leave its new events unheard.
  SubscribeHandlers(*facade);

  // The other formats are not loaded explicitly here; this unit is the one mediation format
  // without an auto-request wrapper.
  facade->AppOpen()->Load();
  platform::AnalyticsSdk::LogEvent("init_ads_completed");
  if (framework::IAsyncPublisher* publisher = context.EventPublisher())
    publisher->PublishAsync(InitAdCompleted{}).Forget();
}

void AdStartup::CreateMrecWithCustomPosition(game::GameContext& context) {
  auto mrec = std::make_shared<MaxMrec>(Settings().MaxMrecUnitId, kMrecX, kMrecY);
  // The context keeps the bare adapter while the facade gets the wrapped one. Both lead to the
  // same MaxMrec object.
  context.SetMaxMrec(mrec);
  std::shared_ptr<framework::IMrecAdapter> logged = std::make_shared<LogMrecStartLoadingTime>(mrec);
  context.Ads()->SetMrec(std::make_shared<AutoRequestMrec>(NewCooldown(), logged));
}

void AdStartup::CalculateMrecPos(const std::string& id, framework::IMrecAdapter& mrecAdapter) {
  const float density = platform::MediationSdk::GetScreenDensity();
  // Written as a negation so that NaN is turned away too, along with zero and negative values,
  // before the density is used as a divisor.
  if (!(density > 0.f)) {
    engine::Log::Error(
        fmt::format("CalculateMrecPos: the screen density {} is not positive; the MREC stays put", density));
    return;
  }
  game::GameContext* context = context_.get();
  float width = kMrecWidth;
  float height = kMrecHeight;
  // The first successful load is placed by the constant size, because MrecPositionHandler sets
  // this flag only after calling here. Later loads use the size the SDK actually laid out.
  if (context != nullptr && context->isMrecFirstSuccessLoad()) {
    const platform::MediationRect layout = platform::MediationSdk::GetMRecLayout(id);
    width = layout.width;
    height = layout.height;
  }
  const MrecPosition at =
      MrecPositionOnScreen(engine::Screen::width(), engine::Screen::height(), density, width, height);
  mrecAdapter.SetPosition(at.x, at.y);
}

void AdStartup::SubscribeHandlers(framework::IAdAdapter& ads) {
  // These are the outermost wrappers, so the handlers hear events as the whole decorator chain
  // passes them on.
  const std::shared_ptr<framework::IBannerAdapter> banner = ads.Banner();
  const std::shared_ptr<framework::IInterstitialAdapter> interstitial = ads.Interstitial();
  const std::shared_ptr<framework::IRewardVideoAdapter> rewardVideo = ads.RewardVideo();
  const std::shared_ptr<framework::IMrecAdapter> mrec = ads.Mrec();

  // The lambdas capture a bare this, so every subscription must go through handlers_, which
  // EndHandlers and the next InitAdsService clear.
  handlers_.Listen(banner->OnLoadSucceeded, [this](AdPlacement) { ShowBanner(); });

  // One handler serves all four formats, because the impression data names its own format.
  // App-open impressions are not subscribed here.
  auto impression = [this](ImpressionData data) { AdsImpressionHandler(data); };
  handlers_.Listen(banner->OnImpressionSuccess, impression);
  handlers_.Listen(interstitial->OnImpressionSuccess, impression);
  handlers_.Listen(rewardVideo->OnImpressionSuccess, impression);
  handlers_.Listen(mrec->OnImpressionSuccess, impression);

  handlers_.Listen(mrec->OnLoadSucceeded, [this] { MrecPositionHandler(); });

  handlers_.Listen(banner->OnLoadSucceeded, [this](AdPlacement p) { BannerLoadSucceededHandler(p); });
  handlers_.Listen(banner->OnLoadFailed, [this](AdError e) { BannerLoadFailedHandler(e); });
  handlers_.Listen(interstitial->OnLoadSucceeded, [this] { InterstitialOnLoadSucceededHandler(); });
  handlers_.Listen(interstitial->OnLoadFailed, [this](AdError e) { InterstitialOnLoadFailedHandler(e); });
  handlers_.Listen(rewardVideo->OnLoadSucceeded, [this] { RewardVideoOnLoadSucceededHandler(); });
  handlers_.Listen(rewardVideo->OnLoadFailed, [this](AdError e) { RewardVideoOnLoadFailedHandler(e); });
  handlers_.Listen(mrec->OnLoadSucceeded, [this] { MrecOnLoadSucceededHandler(); });
  handlers_.Listen(mrec->OnLoadFailed, [this](AdError e) { MrecOnLoadFailedHandler(e); });

  // Show failures are recorded for these two formats only.
  handlers_.Listen(rewardVideo->OnShowFailed,
                   [this](AdReward r, AdError e) { RewardShowFailedHandler(r, e); });
  handlers_.Listen(interstitial->OnShowFailed,
                   [this](AdPlacement p, AdError e) { InterstitialShowFailedHandler(p, e); });
}

void AdStartup::ShowBanner() {
  game::GameContext* context = context_.get();
  if (context == nullptr || context->Ads() == nullptr) return;
  context->Ads()->Banner()->Show();
  game::PlayerView::Show(
      fmt::format("Bottom banner shown at {:.2f} s", engine::Time::unscaledTimeAsDouble()));
}

void AdStartup::MrecPositionHandler() {
  game::GameContext* context = context_.get();
  if (context == nullptr || context->Ads() == nullptr) return;
  CalculateMrecPos(Settings().MaxMrecUnitId, *context->Ads()->Mrec());
  // Set after the position is worked out; doing it earlier would make the first load ask for the
  // measured layout as well.
  context->SetIsMrecFirstSuccessLoad(true);
}

// ---- records ----

template <typename Record>
void AdStartup::Publish(const Record& record) {
  game::GameContext* context = context_.get();
  // Without a context or publisher the record is dropped silently, so the ad handlers keep working
  // after EndHandlers. Publishing is not awaited, and callers learn nothing of its outcome.
  if (context == nullptr || context->EventPublisher() == nullptr) return;
  context->EventPublisher()->PublishAsync(record).Forget();
}

void AdStartup::AdsImpressionHandler(const ImpressionData& impressionData) {
  // Each paid impression is reported twice: to the attribution SDK as revenue, and to the game's
  // publisher as a record with count 1.
  platform::AttributionSdk::AdRevenue({kRevenueNetwork, kRevenueCurrency, impressionData.Revenue, ""});
  Publish(game::AdsImpression(framework::ToString(impressionData.AdFormat), kAdPlatform,
                              impressionData.AdNetwork, "", 1, impressionData.Revenue));
}

void AdStartup::InterstitialShowFailedHandler(const AdPlacement& placement, const AdError&) {
  // A failed show uses the same record type as an impression, told apart by a count of 0 and
  // revenue of 0.0.
  Publish(game::AdsImpression("Interstitial", kAdPlatform, "", placement.location, 0, 0.0));
}

void AdStartup::RewardShowFailedHandler(const AdReward&, const AdError&) {
  // This event brings a reward but no placement, so the fixed placement name is used instead of a
  // location.
  Publish(game::AdsImpression("RewardedVideo", kAdPlatform, "", kPlacement, 0, 0.0));
}

void AdStartup::LogAdsRequested(const std::string& adFormat, const std::string& placement, int value) {
  // The value is 1 for a load that succeeded and 0 for one that failed, so the sum over the
  // records is the number of successful loads.
  Publish(game::AdsRequested(adFormat, kAdPlatform, "", placement, value));
}

void AdStartup::BannerLoadSucceededHandler(const AdPlacement&) { LogAdsRequested("Banner", kPlacement, 1); }
void AdStartup::BannerLoadFailedHandler(const AdError&) { LogAdsRequested("Banner", kPlacement, 0); }
void AdStartup::InterstitialOnLoadSucceededHandler() { LogAdsRequested("Interstitial", kPlacement, 1); }
void AdStartup::InterstitialOnLoadFailedHandler(const AdError&) {
  LogAdsRequested("Interstitial", kPlacement, 0);
}
void AdStartup::RewardVideoOnLoadSucceededHandler() { LogAdsRequested("RewardedVideo", kPlacement, 1); }
void AdStartup::RewardVideoOnLoadFailedHandler(const AdError&) {
  LogAdsRequested("RewardedVideo", kPlacement, 0);
}
void AdStartup::MrecOnLoadSucceededHandler() { LogAdsRequested("Mrec", kPlacement, 1); }
void AdStartup::MrecOnLoadFailedHandler(const AdError&) { LogAdsRequested("Mrec", kPlacement, 0); }

// ---- the offline-ads SDK ----

void AdStartup::InitPlaygapSDK(game::GameContext& context) {
  context_ = &context;
  // Set before the early return below, so it applies in the editor and with the offline ads
  // switched off as well.
  if (game::GameData* data = context.GameData()) data->SetIsConnectedInternet(true);
  if (platform::Device::IsEditor() || !ConfigBool(game::ConfigKey::IsUsePlayGap, true)) return;
  // Not awaited: the answer comes through the service's own initialisation handler.
  offlineAds_->InitializeFromSettings(Settings());
}

// ---- installation ----

std::shared_ptr<AdStartup> AdStartup::Create(std::shared_ptr<PlaygapOfflineAds> offlineAds) {
  // A weak pointer, so the reset hook does not keep an instance alive after its owners have let it
  // go.
  static std::weak_ptr<AdStartup> latest;
  // The static initialiser runs once, so repeated calls to Create add a single reset hook. The
  // hook looks up latest when it fires and therefore reaches the newest instance, if that one
  // still exists.
  static const bool hooked = [] {
    engine::Runtime::AddReset(engine::ResetStage::Services, [] {
      if (auto alive = latest.lock()) alive->EndHandlers();
    });
    return true;
  }();
  (void)hooked;
  auto startup = std::make_shared<AdStartup>(std::move(offlineAds));
  latest = startup;
  return startup;
}

}  // namespace ads
