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

// What each null screen does in its role for the game scene: each call is logged. A screen the
// scene calls nothing of has an empty role of its own, so that every screen is its own class.
struct NullGameplayRole : IGameplayScreen {
  void PlayBgMusic(const std::string& name) override;
  void FadeBackground(float, float) override {}
};
struct NullSettingRole {};
struct NullPauseRole {};
struct NullSelectLevelRole : ISelectLevelScreen {};
struct NullWinRole {};
struct NullTimerRole : ITimerScreen {
  void ShowTimer() override {}
  void StartTimer(int seconds) override;
  void StopTimer() override {}
};
struct NullLoseRole : ILoseScreen {
  int GetCurrentLevelLoseCount() const override { return 0; }
};
struct NullResultRole : IResultScreen {};
struct NullUnlockLevelRole {};

// One class per screen, so each registers under its own type and "default".
template <typename Role>
class NullScreen final : public NullScreenPresenter, public Role {
 public:
  using NullScreenPresenter::NullScreenPresenter;
};
using NullGameplayScreen = NullScreen<NullGameplayRole>;
using NullSettingScreen = NullScreen<NullSettingRole>;
using NullPauseScreen = NullScreen<NullPauseRole>;
using NullSelectLevelScreen = NullScreen<NullSelectLevelRole>;
using NullWinScreen = NullScreen<NullWinRole>;
using NullTimerScreen = NullScreen<NullTimerRole>;
using NullLoseScreen = NullScreen<NullLoseRole>;
using NullResultScreen = NullScreen<NullResultRole>;
using NullUnlockLevelScreen = NullScreen<NullUnlockLevelRole>;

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

// The screens of a game without a screens library. Not final: a factory that brings some screens
// of its own can take the null ones for the rest.
class NullScreenPresenterFactory : public IScreenPresenterFactory {
 public:
  Presenter SplashViewPresenter(Scene scenePresenter, Root transform, GameContext& context) override;
  Presenter GameplayViewPresenter(Scene scenePresenter, Root transform, GameContext& context) override;
  Presenter SettingViewPresenter(Scene scenePresenter, Root transform, GameContext& context) override;
  Presenter PauseViewPresenter(Scene scenePresenter, Root transform, GameContext& context) override;
  Presenter SelectLevelPresenter(Scene scenePresenter, Root transform, GameContext& context) override;
  Presenter WinViewPresenter(Scene scenePresenter, Root transform, GameContext& context) override;
  Presenter TimerViewPresenter(Scene scenePresenter, Root transform, GameContext& context) override;
  Presenter LoseViewPresenter(Scene scenePresenter, Root transform, GameContext& context) override;
  Presenter ResultViewPresenter(Scene scenePresenter, Root transform, GameContext& context) override;
  Presenter UnlockLevelPresenter(Scene scenePresenter, Root transform, GameContext& context) override;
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
