#pragma once

#include <memory>
#include <string>

#include "engine/content/asset.h"
#include "engine/core/ref.h"
#include "engine/tasks/routine.h"
#include "engine/tasks/task.h"
#include "framework/ads/ad_adapters.h"
#include "framework/assets/asset_loader.h"
#include "framework/config/config_provider.h"
#include "framework/context/base_context.h"
#include "framework/dialogs/dialog_manager.h"
#include "framework/dialogs/modal_dialogs.h"
#include "framework/events/command_bus.h"
#include "framework/localization/localization_service.h"
#include "framework/network/internet_monitor.h"
#include "framework/save/save_manager.h"
#include "framework/sheets/rsd_asset.h"
#include "framework/sheets/rsd_serializer.h"
#include "game/catalogue/level_config.h"
#include "game/catalogue/level_database.h"
#include "game/catalogue/level_repository.h"
#include "game/context/boot_services.h"
#include "game/context/game_session.h"
#include "game/currency/currency.h"
#include "game/progress/game_data.h"
#include "game/services/game_context_services.h"
#include "platform/messaging/cloud_messaging_sdk.h"

namespace game {

// The game's application context: creates every service, owns it for the life of the process and
// runs the start-up behind the splash (the configuration task and the service task).
class GameContext : public framework::BaseContext, public IGameContextServices {
 public:
  // How long the start-up waits for an ad SDK step before it goes on without it (unscaled time).
  static constexpr int kSdkStepTimeoutMs = 10000;
  // The ad stack's own waits end by themselves (the analytics instance id after 5 s, the mediation
  // SDK after 10 s); this guard outlasts them together, so a silent SDK never costs the stack.
  static constexpr int kAdStackTimeoutMs = 30000;
  // The service task's pause before the synchronous steps (scaled time).
  static constexpr int kServiceDelayMs = 3000;

  using PlayGapAdPlacement = game::PlayGapAdPlacement;

  GameContext();
  ~GameContext() override;

  // ---- Content fields.
  engine::AssetRef<framework::RSDAsset> gameSheetData;
  engine::AssetRef<framework::RSDAsset> localizeData;
  engine::Ref<framework::DialogManager> dialogManager;
  // The sound groups the audio manager plays; a content address.
  std::string soundGroups = "audio/SoundGroups";

  // ---- Services (each null until its step has run).
  framework::IAsyncSubscriber* EventSubscriber() const override { return eventSubscriber_; }
  framework::IAsyncPublisher* EventPublisher() const override { return eventPublisher_; }
  framework::IAudioService* AudioService() const override { return audioService_.get(); }
  framework::IVibrationService* VibrationService() const override { return vibrationService_.get(); }
  game::GameData* GameData() const override { return gameData_.get(); }
  game::CurrencyRepository* CurrencyRepository() const override { return currencyRepository_.get(); }
  game::ILevelRepository* LevelRepository() const override { return levelRepository_.get(); }

  const std::shared_ptr<game::GameData>& GameDataShared() const { return gameData_; }
  const std::shared_ptr<game::CurrencyRepository>& CurrencyRepositoryShared() const {
    return currencyRepository_;
  }
  const std::shared_ptr<ILevelRepository>& LevelRepositoryShared() const { return levelRepository_; }
  const std::shared_ptr<ICurrencyConsumer>& CurrencyConsumer() const { return currencyConsumer_; }
  const std::shared_ptr<IGameSession>& GameSession() const { return gameSession_; }
  const std::shared_ptr<framework::ISaveManager>& SaveManager() const { return saveManager_; }
  framework::DialogManager* DialogManager() const { return dialogManager.get(); }
  const std::shared_ptr<framework::IAssetLoader>& GlobalAssetLoader() const { return globalAssetLoader_; }
  const std::shared_ptr<framework::IConfigProvider>& Config() const { return config_; }
  const std::shared_ptr<framework::IAdAdapter>& Ads() const { return ads_; }
  void SetAds(std::shared_ptr<framework::IAdAdapter> ads) { ads_ = std::move(ads); }
  const std::shared_ptr<IAnalyticTracker>& Tracker() const { return tracker_; }
  LevelConfig& RateConfig() { return rateConfig_; }
  LevelConfig& HintLevelConfig() { return hintLevelConfig_; }
  LevelConfig& ShowAdLevelConfig() { return showAdLevelConfig_; }
  const std::shared_ptr<ILevelDatabase>& LevelDatabase() const { return levelDatabase_; }
  framework::IInternetMonitor* InternetMonitor() const;
  framework::ICommandBus* CommandBus() const { return commandBus_.get(); }
  const std::shared_ptr<framework::ICollapsible>& CollapsibleBanner() const { return collapsibleBanner_; }
  void SetCollapsibleBanner(std::shared_ptr<framework::ICollapsible> banner) {
    collapsibleBanner_ = std::move(banner);
  }
  bool IsAdmobConsentUpdateCompleted() const { return isAdmobConsentUpdateCompleted_; }
  void SetIsAdmobConsentUpdateCompleted(bool completed) { isAdmobConsentUpdateCompleted_ = completed; }
  // The user's answer as the consent step found it: true when they consented or no consent is
  // required. A refusal, an error or no answer leaves it false. Every ad SDK's consent flags
  // follow it.
  bool IsAdConsentGranted() const { return isAdConsentGranted_; }
  void SetIsAdConsentGranted(bool granted) { isAdConsentGranted_ = granted; }
  // The MREC adapter under its decorators, as the ad stack made it.
  const std::shared_ptr<framework::IMrecAdapter>& maxMrec() const { return maxMrec_; }
  void SetMaxMrec(std::shared_ptr<framework::IMrecAdapter> mrec) { maxMrec_ = std::move(mrec); }
  // True once the first MREC load has been positioned.
  bool isMrecFirstSuccessLoad() const { return isMrecFirstSuccessLoad_; }
  void SetIsMrecFirstSuccessLoad(bool loaded) { isMrecFirstSuccessLoad_ = loaded; }

  // "required_internet_level" reached by the top level.
  bool CanMonitorInternet() const;

  // ---- The start-up (started by the boot presenter).
  engine::Task<> InitConfigService();
  engine::Task<> InitServices();

  // ---- Set-up steps.
  void InitGameData();
  void InitEventBus();
  void InitCommandBus();
  void InitAudioService();
  void InitPoolService();
  void InitLocalizeService(std::shared_ptr<framework::IRSDSerializer> serializer);
  void InitVibrationService();
  void InitAnalyticService();
  void InitCurrencies();
  void InitDialog();
  void InitRateConfig();
  void InitHintLevelConfig();
  void InitShowAdLevelConfig();
  void InitLevels();
  void InitSave();
  void InitInternetMonitor();
  void InitRemoteMessage();

  // ---- The ad start-up steps (the ad stack's own, through BootServices).
  engine::Task<> InitAdmobConsent();
  engine::Task<> InitGoogleMobileAds();
  engine::Task<> InitAdsService();
  void InitPlaygapSDK();

  void ChangeLanguage(framework::Language language);
  void NetworkStateChanged(framework::InternetState internetState);
  void OnTokenReceived(const platform::TokenReceivedEventArgs& token);
  void OnMessageReceived(const platform::MessageReceivedEventArgs& e);

  // The require-internet dialog while it is shown (null once it has gone), and the routine.
  framework::BaseModalDialog* RequireInternetDialog() const { return requireInternetDialog_.get(); }
  const engine::CoroutineHandle& ShowRequireInternetPopupHandler() const {
    return showRequireInternetPopupHandler_;
  }

  void OnDestroy() override;

  // Raised with the name of each step of the service task as it starts ("IsInitialized" at the end).
  engine::Event<const std::string&> OnServiceStep;

 protected:
  void PreInitialize() override;
  void OnPause(bool pause) override;
  engine::Task<> Initialize() override;

 private:
  engine::Routine _ShowRequireInternetDialog();
  // The step, or a time-out of `timeoutMs` of unscaled time; false (with an error line) on the
  // time-out.
  engine::Task<bool> AwaitSdkStep(engine::Task<> step, const char* name, int timeoutMs = kSdkStepTimeoutMs);
  void ChooseLanguage();
  void ServiceStep(const char* name) { OnServiceStep.Invoke(name); }

  std::shared_ptr<framework::IAssetRequestFactory> addressableRequestFactory_;
  std::shared_ptr<game::CurrencyRepository> currencyRepository_;
  std::shared_ptr<ILevelRepository> levelRepository_;
  std::shared_ptr<IGameSession> gameSession_;
  std::shared_ptr<framework::ISaveManager> saveManager_;
  std::shared_ptr<ICurrencyConsumer> currencyConsumer_;
  std::shared_ptr<framework::IAssetLoader> globalAssetLoader_;
  std::shared_ptr<framework::IConfigProvider> config_;
  std::shared_ptr<game::GameData> gameData_;
  std::shared_ptr<framework::IAudioService> audioService_;
  std::shared_ptr<framework::IAdAdapter> ads_;
  std::shared_ptr<IAnalyticTracker> tracker_;
  LevelConfig rateConfig_;
  LevelConfig hintLevelConfig_;
  LevelConfig showAdLevelConfig_;
  std::shared_ptr<framework::IVibrationService> vibrationService_;
  std::shared_ptr<ILevelDatabase> levelDatabase_;
  engine::Ref<framework::UnityInternetMonitor> internetMonitor_;
  std::shared_ptr<framework::IRSDSerializer> sheetSerializer_;
  bool isUsingHindiLanguage_ = false;
  std::shared_ptr<framework::ICommandBus> commandBus_;
  framework::IAsyncPublisher* eventPublisher_ = nullptr;
  framework::IAsyncSubscriber* eventSubscriber_ = nullptr;
  std::shared_ptr<framework::ICollapsible> collapsibleBanner_;
  bool isAdmobConsentUpdateCompleted_ = false;
  bool isAdConsentGranted_ = false;
  std::shared_ptr<framework::IMrecAdapter> maxMrec_;
  bool isMrecFirstSuccessLoad_ = false;
  // A handle, so a dialog the player has closed (and the pool destroyed) reads as gone.
  engine::Ref<framework::BaseModalDialog> requireInternetDialog_;
  engine::CoroutineHandle showRequireInternetPopupHandler_;
  std::shared_ptr<framework::LocalizationService> localization_;
  engine::ListenerToken tokenListener_{};
  engine::ListenerToken messageListener_{};
  bool remoteMessageHooked_ = false;
  engine::ListenerToken networkListener_{};
};

// A scene component with nothing to do.
class FastGame final : public engine::Behaviour {};

}  // namespace game
