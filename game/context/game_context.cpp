/*
 * Brings the game's services up in stages and holds them for the rest of the run. PreInitialize
 * makes what the later stages build on, InitConfigService sets up and fetches the configuration,
 * and InitServices starts the SDKs under time limits before it builds currencies, levels, save and
 * the internet monitor. The stages meet only in the context's members: the rate, hint and level
 * steps use config_ unchecked, so InitConfigService must have assigned it by then. OnDestroy
 * undoes the listeners and the coroutine that point back at the context.
 */
#include "game/context/game_context.h"

#include <utility>

#include "engine/audio/audio_manager.h"
#include "engine/content/assets.h"
#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/runtime/time.h"
#include "engine/storage/player_prefs.h"
#include "engine/tasks/tasks.h"
#include "framework/ads/null_ad_adapters.h"
#include "framework/config/config_blueprint.h"
#include "framework/config/config_cache.h"
#include "framework/config/firebase_config_provider.h"
#include "framework/dialogs/dialog_id.h"
#include "framework/pooling/pool_service.h"
#include "framework/save/convertible_save_manager.h"
#include "framework/services/service_locator.h"
#include "framework/sheets/rsd_converter.h"
#include "game/audio/master_audio_service.h"
#include "game/context/config_keys.h"
#include "game/context/null_boot_services.h"
#include "game/records/records.h"
#include "game/save/game_save.h"
#include "game/vibration/native_vibration.h"
#include "platform/ads/mobile_ads_sdk.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/attribution/attribution_sdk.h"
#include "platform/device/device.h"
#include "platform/social/social_sdk.h"

namespace game {

// None of these four fields is assigned by the boot steps below, so the steps that load or
// initialise them allow for an empty one.
ENGINE_REGISTER(GameContext)
    .Base<framework::BaseContext>()
    .Fields(ENGINE_FIELDS(gameSheetData, localizeData, dialogManager, soundGroups));
ENGINE_REGISTER(FastGame).Base<engine::Behaviour>();

using framework::ServiceLocator;

GameContext::GameContext()
    : addressableRequestFactory_(std::make_shared<framework::AddressableRequestFactory>()),
      gameSession_(std::make_shared<game::GameSession>()) {}

GameContext::~GameContext() = default;

framework::IInternetMonitor* GameContext::InternetMonitor() const { return internetMonitor_.get(); }

// ---- before any scene ----

void GameContext::PreInitialize() {
  BaseContext::PreInitialize();
  gameSession_->RecordSession();
  // The device's culture has to be read before the next line replaces it with the invariant one;
  // ChooseLanguage depends on this flag later.
  isUsingHindiLanguage_ = platform::Device::CurrentCulture().TwoLetterISOLanguageName() == "hi";
  platform::Device::SetCurrentCulture(platform::CultureInfo::InvariantCulture());
  globalAssetLoader_ = std::make_shared<framework::AssetLoader>(addressableRequestFactory_);
  platform::Device::SetTargetFrameRate(60);
  engine::Log::SetEnabled(false);
  platform::Device::SetSleepTimeout(platform::SleepTimeout::NeverSleep);
  // Comes before InitLocalizeService because it makes the sheetSerializer_ passed there.
  InitGameData();
  InitEventBus();
  InitCommandBus();
  InitAudioService();
  InitPoolService();
  InitLocalizeService(sheetSerializer_);
  InitVibrationService();
}

void GameContext::InitGameData() {
  gameData_ = GameData::New();
  auto converter = std::make_shared<framework::RSDConverterAOT>();
  sheetSerializer_ = std::make_shared<framework::RSDSerializerDefaultMini>(converter);
  // Without the asset the boot still goes on: InitLevels then works from an asset with no sheets,
  // where no order address finds its row.
  if (gameSheetData)
    gameSheetData->Init(this, sheetSerializer_);
  else
    engine::Log::Error("GameContext: no gameSheetData, so the level table is empty");
}

void GameContext::InitEventBus() {
  // One bus takes both roles, so whatever is published through eventPublisher_ can reach those who
  // subscribed through eventSubscriber_. The context only points at this shared default bus and
  // does not own it.
  framework::AsyncMessageBus& bus = framework::AsyncMessageBus::Default();
  eventSubscriber_ = &bus;
  eventPublisher_ = &bus;
  ServiceLocator::Register<framework::IAsyncSubscriber>(eventSubscriber_);
  ServiceLocator::Register<framework::IAsyncPublisher>(eventPublisher_);
}

void GameContext::InitCommandBus() {
  commandBus_ = std::make_shared<framework::CommandBus>();
  ServiceLocator::Register<framework::ICommandBus>(commandBus_);
}

void GameContext::InitAudioService() {
  audioService_ = std::make_shared<MasterAudioService>();
  ServiceLocator::Register<framework::IAudioService>(audioService_);
  // The service is already registered at this point, so a missing or unreadable group file costs
  // the sounds but not the lookup of IAudioService.
  if (soundGroups.empty()) return;
  std::string error;
  if (!engine::AudioManager::LoadGroupsFromFile(engine::Assets::FileOf(soundGroups), &error))
    engine::Log::Error("GameContext: the sound groups \"" + soundGroups + "\" can't be loaded: " + error);
}

void GameContext::InitPoolService() {
  ServiceLocator::Register<framework::IPoolService>(std::make_shared<framework::InternalPoolService>());
}

void GameContext::InitLocalizeService(std::shared_ptr<framework::IRSDSerializer> serializer) {
  // A null service is registered so that a lookup still finds one, while localization_ stays null;
  // ChangeLanguage tests for that.
  if (!localizeData) {
    engine::Log::Error("GameContext: no localizeData, so texts are not localised");
    ServiceLocator::Register<framework::ILocalizationService>(
        std::make_shared<framework::NullLocalizationService>());
    return;
  }
  // The asset is initialised before the service is built over it, and ChooseLanguage comes last
  // because it uses localization_ unchecked.
  localizeData->Init(this, std::move(serializer));
  localization_ = std::make_shared<framework::LocalizationService>(*localizeData);
  ServiceLocator::Register<framework::ILocalizationService>(localization_);
  ChooseLanguage();
}

void GameContext::ChooseLanguage() {
  // A Hindi device asks for the first language of the list, which the sheet has no column for.
  const framework::Language requested =
      isUsingHindiLanguage_ ? framework::Language::Afrikaans : platform::Device::Language();
  // On a Hindi device the request is Afrikaans; as the sheet has no such column, SupportLanguage
  // refuses it and English is set. A device language that the sheet supports is kept.
  localization_->SetLanguage(localization_->SupportLanguage(requested) ? requested
                                                                       : framework::Language::English);
}

void GameContext::ChangeLanguage(framework::Language language) {
  if (localization_) localization_->SetLanguage(language);
}

void GameContext::InitVibrationService() {
  vibrationService_ = std::make_shared<NativeVibration>();
  ServiceLocator::Register<framework::IVibrationService>(vibrationService_);
}

// ---- first scene ----

engine::Task<> GameContext::Initialize() {
  engine::Task<> base = BaseContext::Initialize();
  co_await base;
  platform::SocialSdk::Init();
  engine::Task<platform::DependencyStatus> check = platform::AnalyticsSdk::CheckAndFixDependenciesAsync();
  co_await check;
}

void GameContext::OnPause(bool pause) {
  if (pause) {
    // Time is stopped before the event goes out, so a listener to GamePaused already finds the
    // scale at 0. The publisher is null-checked because only InitEventBus sets it.
    engine::Time::SetTimeScale(0.f);
    if (eventPublisher_ != nullptr) eventPublisher_->PublishAsync(GamePaused{}).Forget();
  } else {
    // The scale returns to 1 whatever it was before the pause, so a different scale in use at that
    // moment is not restored.
    engine::Time::SetTimeScale(1.f);
    if (eventPublisher_ != nullptr) eventPublisher_->PublishAsync(GameResumed{}).Forget();
  }
}

// ---- the configuration task ----

engine::Task<> GameContext::InitConfigService() {
  auto provider =
      std::make_shared<framework::FirebaseConfigProvider>(std::make_shared<framework::PlayPrefCache>());
  // Assigned before the first co_await, so other code can reach the provider while this task is
  // still waiting for the defaults or the fetch.
  config_ = provider;
  auto blueprint = std::make_shared<framework::ConfigBlueprint>();
  RegisterGameConfigDefaults(*blueprint);
  // The defaults are awaited before the fetch begins, so the built-in values are in place first.
  engine::Task<> defaults = provider->SetDefaultValues(blueprint);
  co_await defaults;
  framework::IConfigProvider* config = provider.get();
  // The listener holds a plain pointer: a shared_ptr stored in the provider's own event would make
  // the provider keep itself alive. It is added before Fetch so that this first fetch is logged
  // too.
  provider->OnFetchSuccess.Add([config] { LogFetchedConfig(*config); });
  engine::Task<> fetch = provider->Fetch();
  co_await fetch;
  // Parsed after the fetch so that a fetched show_ad_levels counts and not just the default.
  InitShowAdLevelConfig();
}

// ---- the service task ----

engine::Task<bool> GameContext::AwaitSdkStep(engine::Task<> step, const char* name, int timeoutMs) {
  // The step races a timer, and the index of whichever ends first decides: 0 for the step, 1 for
  // the timer. The timer uses unscaled time, so the zero time scale set by OnPause does not hold
  // it up.
  engine::CancellationTokenSource stopTimer;
  engine::Task<> timeout = engine::Tasks::Delay(timeoutMs, engine::DelayType::Unscaled, stopTimer.Token());
  engine::Task<int> first = engine::Tasks::WhenAnyIndex(step, timeout);
  const int index = co_await first;
  // Done on both outcomes: after a win by the step the timer has no more use, and Forget drops its
  // result, cancellation included, since nobody awaits it.
  stopTimer.Cancel();
  timeout.Forget();
  if (index == 0) co_return true;
  // Nothing cancels the late step. It may still end after the boot has moved on and write to the
  // context then, over a fallback the caller has put in.
  step.Forget();
  // Integer division drops the rest, so a limit of 2500 ms is reported as 2 s.
  engine::Log::Error(std::string("[InitServices] ") + name + " has not answered in " +
                     std::to_string(timeoutMs / 1000) + " s; the start-up goes on without it");
  co_return false;
}

engine::Task<> GameContext::InitServices() {
  ServiceStep("InitAnalyticService");
  InitAnalyticService();

  ServiceStep("InitAdmobConsent");
  engine::Task<bool> consent = AwaitSdkStep(InitAdmobConsent(), "InitAdmobConsent");
  if (!co_await consent) {
    // No answer is no consent. Marking the step over ends its wait and makes a late answer moot.
    isAdConsentGranted_ = false;
    isAdmobConsentUpdateCompleted_ = true;
  }

  ServiceStep("InitAttribution");
  platform::AttributionSdk::Initialize();

  // The networks hear the user's answer, never a consent nobody gave.
  ServiceStep("SetMediatedConsent");
  // These calls sit after the consent step, which has settled the flag by now, and before the
  // mobile ads SDK and the ad stack start, so both start with the answer already passed on.
  platform::MediatedNetworks::SetLiftoffGdprStatus(isAdConsentGranted_, "v1.0.0");
  platform::MediatedNetworks::SetConsentMetaData("gdpr.consent", isAdConsentGranted_);
  platform::MediatedNetworks::SetIronSourceConsent(isAdConsentGranted_);

  ServiceStep("InitGoogleMobileAds");
  engine::Task<bool> mobileAds = AwaitSdkStep(InitGoogleMobileAds(), "InitGoogleMobileAds");
  // A timeout puts in the null banner, so later code can call the banner without testing for null.
  if (!co_await mobileAds) collapsibleBanner_ = framework::NullCollapsible::Instance();

  ServiceStep("InitAdsService");
  // The ad stack has a time limit of its own; the two steps before it use the default one.
  engine::Task<bool> adStack = AwaitSdkStep(InitAdsService(), "InitAdsService", kAdStackTimeoutMs);
  if (!co_await adStack) ads_ = NullAdAdapter::Create();
  // Presenters and the scene entry use both: never hand them nothing.
  if (!ads_) ads_ = NullAdAdapter::Create();
  // Covers a step that ended in time but left its field unset; the timeouts are dealt with above.
  if (!collapsibleBanner_) collapsibleBanner_ = framework::NullCollapsible::Instance();

  ServiceStep("InitPlaygapSDK");
  InitPlaygapSDK();

  ServiceStep("Delay");
  engine::Task<> delay = engine::Tasks::Delay(kServiceDelayMs);
  co_await delay;

  ServiceStep("InitCurrencies");
  InitCurrencies();
  ServiceStep("InitDialog");
  InitDialog();
  ServiceStep("InitRateConfig");
  InitRateConfig();
  ServiceStep("InitHintLevelConfig");
  InitHintLevelConfig();
  ServiceStep("InitLevels");
  InitLevels();
  ServiceStep("InitSave");
  InitSave();
  ServiceStep("InitInternetMonitor");
  InitInternetMonitor();
  ServiceStep("InitRemoteMessage");
  InitRemoteMessage();
  // Raised only after the last service is in place; an exception thrown by an earlier step skips
  // it.
  SetIsInitialized(true);
  ServiceStep("IsInitialized");
}

void GameContext::InitAnalyticService() { tracker_ = BootServices::Analytics().CreateTracker(); }

engine::Task<> GameContext::InitAdmobConsent() {
  // The installed start-up writes its results into the context it is given and returns nothing.
  // AwaitSdkStep therefore only learns whether the step ended, and InitServices checks the fields
  // themselves. The two wrappers below work the same way.
  engine::Task<> step = BootServices::AdStartup().InitAdmobConsent(*this);
  co_await step;
}

engine::Task<> GameContext::InitGoogleMobileAds() {
  engine::Task<> step = BootServices::AdStartup().InitGoogleMobileAds(*this);
  co_await step;
}

engine::Task<> GameContext::InitAdsService() {
  engine::Task<> step = BootServices::AdStartup().InitAdsService(*this);
  co_await step;
}

void GameContext::InitPlaygapSDK() {
  // Online is the starting assumption. It is set before the SDK starts, so it cannot overwrite a
  // connection state reported afterwards.
  if (gameData_) gameData_->SetIsConnectedInternet(true);
  BootServices::AdStartup().InitPlaygapSDK(*this);
}

void GameContext::InitCurrencies() {
  currencyRepository_ = CreateGameCurrencies();
  // The consumer receives the manager's pointer before InitDialog has initialised the manager, and
  // receives null when there is none.
  currencyConsumer_ = std::make_shared<LocalCurrencyConsumer>(currencyRepository_, dialogManager.get());
}

void GameContext::InitDialog() {
  framework::DialogManager* dialogs = dialogManager.get();
  // A missing manager leaves DialogManager unregistered and the boot goes on;
  // _ShowRequireInternetDialog tests the pointer again for the same case.
  if (dialogs == nullptr) {
    engine::Log::Error("GameContext: no dialogManager, so no dialog can be shown");
    return;
  }
  dialogs->Initialize();
  ServiceLocator::Register<framework::DialogManager>(dialogs);
}

void GameContext::InitRateConfig() {
  rateConfig_.ParseConfig(config_->GetValue(ConfigKey::RateLevel)->String(), ConfigKey::RateLevel);
}

void GameContext::InitHintLevelConfig() {
  hintLevelConfig_.ParseConfig(config_->GetValue(ConfigKey::HintLevel)->String(), ConfigKey::HintLevel);
}

void GameContext::InitShowAdLevelConfig() {
  showAdLevelConfig_.ParseConfig(config_->GetValue("show_ad_levels")->String(), "show_ad_levels");
}

void GameContext::InitLevels() {
  // An empty asset takes the place of a missing one, so Build gets a valid reference either way.
  static const framework::RSDAsset kNoSheets;
  const framework::RSDAsset& sheets = gameSheetData ? *gameSheetData : kNoSheets;
  try {
    LevelCatalogue catalogue =
        LevelCatalogue::Build(sheets, config_->GetValue(ConfigKey::LevelProduction)->String());
    // Both members are assigned only once Build has returned, so a throw leaves neither changed
    // and the handler below sets the pair.
    levelDatabase_ = catalogue.database;
    levelRepository_ = catalogue.repository;
  } catch (const LevelCatalogueError& e) {
    // The boot goes on without levels: level select shows with nothing to play.
    engine::Log::Error(std::string(e.what()) + "; the game goes on with no level to play");
    PlayerView::Show("The level list is empty: there is no level to play");
    // Empty objects are put in rather than null, so callers can go on asking: LevelNumber() gives
    // 0 and First() gives none.
    levelDatabase_ = std::make_shared<SheetLevelDatabase>(std::vector<std::shared_ptr<SheetLevelData>>{});
    levelRepository_ = std::make_shared<SheetLevelRepository>(
        *levelDatabase_, std::vector<std::shared_ptr<SheetLevelOrderData>>{});
  }
}

void GameContext::InitSave() {
  auto manager = std::make_shared<framework::ConvertibleSaveManager>(this);
  saveManager_ = manager;
  auto saver = std::make_shared<GameSaver>(this);
  auto loader = std::make_shared<GameLoader>(this);
  // The saver and loader are added before LoadPlayerSave, which works through this manager and is
  // handed the same loader.
  manager->AddSaveLoadStrategy(saver, loader);
  LoadPlayerSave(*manager, *loader);
}

void GameContext::InitInternetMonitor() {
  framework::UnityInternetMonitor* monitor = framework::UnityInternetMonitor::New(10, 5);
  internetMonitor_ = monitor;
  // The handle is kept because OnDestroy needs it to take this listener off the monitor again.
  networkListener_ = monitor->OnNetworkStateChanged.Add(this, &GameContext::NetworkStateChanged);
}

void GameContext::InitRemoteMessage() {
  // The messaging events belong to the whole process, so hooking twice would handle each message
  // twice. The flag also tells OnDestroy whether there is anything to remove.
  if (remoteMessageHooked_) return;
  remoteMessageHooked_ = true;
  // The handlers keep a weak reference, so they do not hold the context alive, and lock it before
  // using this. IsDestroyed is tested as well, because a destroyed object can still be referenced
  // elsewhere and would then lock successfully.
  std::weak_ptr<engine::Object> self = WeakFromThis();
  tokenListener_ =
      platform::CloudMessagingSdk::AddTokenReceived([self, this](const platform::TokenReceivedEventArgs& e) {
        if (auto alive = self.lock(); alive && !alive->IsDestroyed()) OnTokenReceived(e);
      });
  messageListener_ = platform::CloudMessagingSdk::AddMessageReceived(
      [self, this](const platform::MessageReceivedEventArgs& e) {
        if (auto alive = self.lock(); alive && !alive->IsDestroyed()) OnMessageReceived(e);
      });
}

void GameContext::OnDestroy() {
  if (remoteMessageHooked_) {
    platform::CloudMessagingSdk::RemoveTokenReceived(tokenListener_);
    platform::CloudMessagingSdk::RemoveMessageReceived(messageListener_);
    remoteMessageHooked_ = false;
  }
  // The pointer is null when the boot ended before InitInternetMonitor or the monitor has already
  // gone.
  if (framework::UnityInternetMonitor* monitor = internetMonitor_.get())
    monitor->OnNetworkStateChanged.Remove(networkListener_);
  // A waiting coroutine would resume and use this context after its delay, so it is killed before
  // the context goes.
  if (showRequireInternetPopupHandler_.IsValid())
    engine::Timing::KillCoroutines(showRequireInternetPopupHandler_);
  BaseContext::OnDestroy();
}

// ---- push messages ----

void GameContext::OnTokenReceived(const platform::TokenReceivedEventArgs& token) {
  engine::PlayerPrefs::SetString("FCMToken", token.Token);
  // Writes the token to storage at once instead of leaving it to a later save.
  engine::PlayerPrefs::Save();
  // The token is a credential of the device: it is kept, never written out.
  engine::Log::Info("Received a registration token");
}

void GameContext::OnMessageReceived(const platform::MessageReceivedEventArgs& e) {
  engine::Log::Info("Received a new message from: " + e.Message.From);
}

// ---- internet ----

bool GameContext::CanMonitorInternet() const {
  // False until both the game data and the configuration exist. After that LevelTop is compared
  // inclusively: with the default of 5, a top level of 4 gives false and 5 gives true.
  if (!gameData_ || !config_) return false;
  return gameData_->LevelTop() >= config_->GetValue("required_internet_level")->Int();
}

void GameContext::NetworkStateChanged(framework::InternetState internetState) {
  // With is_use_playgap on, which is the default, connection changes neither show nor hide the
  // popup.
  if (config_ == nullptr || config_->GetValue(ConfigKey::IsUsePlayGap)->Boolean()) return;
  if (internetState == framework::InternetState::Available) {
    // A connection that returns during the delay cancels the popup: with the default of 7 s, a
    // loss of 3 s shows nothing, while after 10 s the dialog is up and gets hidden below. Clearing
    // the handle matters too, because the Unavailable branch starts a new wait only when the
    // handle is invalid.
    if (showRequireInternetPopupHandler_.IsValid()) {
      engine::Timing::KillCoroutines(showRequireInternetPopupHandler_);
      showRequireInternetPopupHandler_ = {};
    }
    // Hide is called only while the dialog still counts in the sort order; the reference is
    // dropped in either case, ready for the next loss.
    if (framework::BaseModalDialog* dialog = requireInternetDialog_.get())
      if (dialog->IsCountedInSortOrder()) dialog->Hide();
    requireInternetDialog_ = nullptr;
  } else if (internetState == framework::InternetState::Unavailable) {
    // Repeated Unavailable reports find a valid handle and do not start a second wait.
    if (!showRequireInternetPopupHandler_.IsValid())
      showRequireInternetPopupHandler_ = engine::Timing::RunCoroutine(_ShowRequireInternetDialog());
  }
}

engine::Routine GameContext::_ShowRequireInternetDialog() {
  // The delay is read once, when the wait starts. The 7 s used without a configuration equals the
  // registered default.
  const float delay = config_ != nullptr ? config_->GetValue("internet_failed_delay")->Float() : 7.f;
  co_yield engine::Timing::WaitForSeconds(delay);
  // Fetched after the wait, not before it, because the manager may have gone in the meantime.
  framework::DialogManager* dialogs = dialogManager.get();
  if (dialogs == nullptr) co_return;
  framework::NotificationOkDialog* dialog = nullptr;
  // Only a dialog this call has shown is remembered, and that reference is what
  // NetworkStateChanged uses to hide it when the connection returns.
  if (dialogs->TryShowModalDialogOnce(framework::DialogId::RequireInternet, dialog))
    requireInternetDialog_ = dialog;
}

}  // namespace game
