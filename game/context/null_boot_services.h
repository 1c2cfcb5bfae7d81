#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/events/event.h"
#include "game/context/boot_services.h"

namespace game {

// What a player would see happen during the boot, one line per moment; the headless game
// prints these lines.
class PlayerView {
 public:
  static engine::Event<const std::string&>& Lines();
  static void Show(const std::string& line) { Lines().Invoke(line); }
};

// A screen presenter with no views: it logs that it was made.
class NullScreenPresenter : public framework::BaseViewPresenter {
 public:
  NullScreenPresenter(framework::BaseScenePresenter* scenePresenter, engine::Transform* transform,
                      std::string screen);
  const std::string& Screen() const { return screen_; }

 protected:
  void AddViews() override {}
  void AddChildren() override {}

 private:
  std::string screen_;
};

// The role a null screen plays for the game scene (none by default): each call is logged.
template <int N>
struct NullScreenRole {};
template <>
struct NullScreenRole<1> : IGameplayScreen {
  void PlayBgMusic(const std::string& name) override;
  void FadeBackground(float, float) override {}
};
template <>
struct NullScreenRole<4> : ISelectLevelScreen {};
template <>
struct NullScreenRole<6> : ITimerScreen {
  void ShowTimer() override {}
  void StartTimer(int seconds) override;
  void StopTimer() override {}
};
template <>
struct NullScreenRole<7> : ILoseScreen {
  int GetCurrentLevelLoseCount() const override { return 0; }
};
template <>
struct NullScreenRole<8> : IResultScreen {};

// One class per screen, so each registers under its own type and "default".
template <int N>
class NullScreen final : public NullScreenPresenter, public NullScreenRole<N> {
 public:
  using NullScreenPresenter::NullScreenPresenter;
};

// The splash with no view: its progress runs the splash's timing and is told to the player.
class NullSplashViewPresenter final : public NullScreenPresenter, public ISplashPresenter {
 public:
  NullSplashViewPresenter(framework::BaseScenePresenter* scenePresenter, engine::Transform* transform,
                          std::shared_ptr<IGameSession> gameSession);

  engine::Task<> Load(engine::Task<> initConfigTask, engine::Task<> initializeTask,
                      GameContext& context) override;

  float Progress() const { return progress_; }

 protected:
  void OnShow() override;

 private:
  engine::Task<> Stretch(float from, float to, float seconds);

  std::shared_ptr<IGameSession> gameSession_;
  float progress_ = 0.f;
};

class NullScreenPresenterFactory final : public IScreenPresenterFactory {
 public:
  Presenter SplashViewPresenter(Scene scenePresenter, Root transform, Sp<IGameSession> gameSession) override;
  Presenter GameplayViewPresenter(Scene, Root, GameData*, Sp<framework::IAdAdapter>,
                                  framework::DialogManager*, Sp<CurrencyRepository>, Sp<ICurrencyConsumer>,
                                  Sp<ILevelRepository>, framework::IAsyncSubscriber*, Sp<IAnalyticTracker>,
                                  Sp<framework::ISaveManager>, Sp<framework::IAssetLoader>,
                                  framework::IAudioService*, Sp<framework::IConfigProvider>,
                                  framework::IAsyncPublisher*) override;
  Presenter SettingViewPresenter(Scene, Root, framework::IAudioService*, GameData*,
                                 Sp<framework::ISaveManager>, framework::IVibrationService*,
                                 Sp<framework::IAdAdapter>, framework::IAsyncPublisher*) override;
  Presenter PauseViewPresenter(Scene, Root, framework::IAudioService*, GameData*, Sp<framework::ISaveManager>,
                               framework::IVibrationService*, Sp<framework::IAdAdapter>,
                               framework::DialogManager*, framework::IAsyncPublisher*) override;
  Presenter SelectLevelPresenter(Scene, Root, Sp<ILevelRepository>, GameData*, framework::DialogManager*,
                                 framework::IAudioService*, Sp<framework::IAdAdapter>,
                                 framework::IAsyncPublisher*) override;
  Presenter WinViewPresenter(Scene, Root, GameData*, Sp<framework::IAdAdapter>, framework::DialogManager*,
                             Sp<ICurrencyConsumer>, Sp<framework::ICollapsible>,
                             Sp<framework::IConfigProvider>, LevelConfig*,
                             framework::IAsyncPublisher*) override;
  Presenter TimerViewPresenter(Scene, Root, framework::IAudioService*, framework::DialogManager*,
                               Sp<framework::IAdAdapter>, GameData*, Sp<framework::ISaveManager>,
                               framework::IAsyncPublisher*) override;
  Presenter LoseViewPresenter(Scene, Root, GameData*, Sp<framework::IAdAdapter>, framework::DialogManager*,
                              Sp<framework::ICollapsible>, Sp<framework::IConfigProvider>,
                              framework::IAsyncPublisher*) override;
  Presenter ResultViewPresenter(Scene, Root, framework::IAudioService*) override;
  Presenter UnlockLevelPresenter(Scene, Root, GameData*, Sp<framework::IAdAdapter>, Sp<ILevelRepository>,
                                 framework::IAudioService*, framework::IAsyncPublisher*,
                                 framework::DialogManager*) override;
};

class NullSequenceActionLogger final : public ISequenceActionLogger {
 public:
  void SetActions(const std::vector<engine::Ref<scripting::VisualAction>>&) override {}
  void ClearActions() override {}
  std::vector<std::string> GetSequenceAction() const override { return {}; }
};

class NullAnalyticsFactory final : public IAnalyticsFactory {
 public:
  std::shared_ptr<IAnalyticTracker> CreateTracker() override;
  std::shared_ptr<ISequenceActionLogger> CreateSequenceActionLogger() override;
};

// Each step logs what it was asked and completes at once; the facade and the collapsible banner
// are the null ones.
class NullAdStartup final : public IAdStartup {
 public:
  engine::Task<> InitAdmobConsent(GameContext& context) override;
  engine::Task<> InitGoogleMobileAds(GameContext& context) override;
  engine::Task<> InitAdsService(GameContext& context) override;
  void InitPlaygapSDK(GameContext& context) override;
};

// No offline-ads SDK: every call is logged and nothing follows; the banner it cannot show is told
// to the player.
class NullOfflineAds final : public IOfflineAds {
 public:
  void Initialize(const std::string& apiKey) override;
  void CreateBanner() override;
  void ShowBanner() override;
  void HideBanner() override;
  void ShowInterstitial() override;
  void ShowRewarded() override;
  void ObserveNetwork(std::function<void(bool connected)> observer) override;
  Rewards CheckRewards() override { return {}; }
  void ClaimRewards() override;
};

// No app-open ad manager: no ad is ever on screen, and the resume switch is only logged.
class NullAppOpenAds final : public IAppOpenAds {
 public:
  bool IsShowingAd() const override { return false; }
  void SetResumeFromAds(bool value) override;
};

}  // namespace game
