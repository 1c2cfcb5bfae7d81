#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/context/boot_services.h"
#include "game/context/null_boot_services.h"

namespace scene_test {

// What the scene asked of the screens, in order.
inline std::vector<std::string>& ScreenCalls() {
  static std::vector<std::string> calls;
  return calls;
}

class RecordingGameplay final : public game::NullScreenPresenter, public game::IGameplayScreen {
 public:
  using NullScreenPresenter::NullScreenPresenter;
  void PlayBgMusic(const std::string& name) override { ScreenCalls().push_back("PlayBgMusic " + name); }
  void FadeBackground(float alpha, float seconds) override {
    ScreenCalls().push_back("FadeBackground " + std::to_string(alpha) + " " + std::to_string(seconds));
  }
};

class RecordingTimer final : public game::NullScreenPresenter, public game::ITimerScreen {
 public:
  using NullScreenPresenter::NullScreenPresenter;
  void ShowTimer() override { ScreenCalls().push_back("ShowTimer"); }
  void StartTimer(int seconds) override { ScreenCalls().push_back("StartTimer " + std::to_string(seconds)); }
  void StopTimer() override { ScreenCalls().push_back("StopTimer"); }
};

class RecordingLose final : public game::NullScreenPresenter, public game::ILoseScreen {
 public:
  using NullScreenPresenter::NullScreenPresenter;
  int GetCurrentLevelLoseCount() const override { return loseCount; }
  int loseCount = 0;
};

// The null screens, with recording gameplay, timer and lose screens in their place.
class RecordingScreens final : public game::IScreenPresenterFactory {
 public:
  Presenter SplashViewPresenter(Scene s, Root r, Sp<game::IGameSession> session) override {
    return null_.SplashViewPresenter(s, r, std::move(session));
  }
  Presenter GameplayViewPresenter(Scene s, Root r, game::GameData*, Sp<framework::IAdAdapter>,
                                  framework::DialogManager*, Sp<game::CurrencyRepository>,
                                  Sp<game::ICurrencyConsumer>, Sp<game::ILevelRepository>,
                                  framework::IAsyncSubscriber*, Sp<game::IAnalyticTracker>,
                                  Sp<framework::ISaveManager>, Sp<framework::IAssetLoader>,
                                  framework::IAudioService*, Sp<framework::IConfigProvider>,
                                  framework::IAsyncPublisher*) override {
    return std::make_shared<RecordingGameplay>(s, r, "GameplayViewPresenter");
  }
  Presenter SettingViewPresenter(Scene s, Root r, framework::IAudioService* a, game::GameData* d,
                                 Sp<framework::ISaveManager> m, framework::IVibrationService* v,
                                 Sp<framework::IAdAdapter> ad, framework::IAsyncPublisher* p) override {
    return null_.SettingViewPresenter(s, r, a, d, std::move(m), v, std::move(ad), p);
  }
  Presenter PauseViewPresenter(Scene s, Root r, framework::IAudioService* a, game::GameData* d,
                               Sp<framework::ISaveManager> m, framework::IVibrationService* v,
                               Sp<framework::IAdAdapter> ad, framework::DialogManager* dm,
                               framework::IAsyncPublisher* p) override {
    return null_.PauseViewPresenter(s, r, a, d, std::move(m), v, std::move(ad), dm, p);
  }
  Presenter SelectLevelPresenter(Scene s, Root r, Sp<game::ILevelRepository> l, game::GameData* d,
                                 framework::DialogManager* dm, framework::IAudioService* a,
                                 Sp<framework::IAdAdapter> ad, framework::IAsyncPublisher* p) override {
    return null_.SelectLevelPresenter(s, r, std::move(l), d, dm, a, std::move(ad), p);
  }
  Presenter WinViewPresenter(Scene s, Root r, game::GameData* d, Sp<framework::IAdAdapter> ad,
                             framework::DialogManager* dm, Sp<game::ICurrencyConsumer> c,
                             Sp<framework::ICollapsible> b, Sp<framework::IConfigProvider> cp,
                             game::LevelConfig* lc, framework::IAsyncPublisher* p) override {
    return null_.WinViewPresenter(s, r, d, std::move(ad), dm, std::move(c), std::move(b), std::move(cp), lc,
                                  p);
  }
  Presenter TimerViewPresenter(Scene s, Root r, framework::IAudioService*, framework::DialogManager*,
                               Sp<framework::IAdAdapter>, game::GameData*, Sp<framework::ISaveManager>,
                               framework::IAsyncPublisher*) override {
    return std::make_shared<RecordingTimer>(s, r, "TimerViewPresenter");
  }
  Presenter LoseViewPresenter(Scene s, Root r, game::GameData*, Sp<framework::IAdAdapter>,
                              framework::DialogManager*, Sp<framework::ICollapsible>,
                              Sp<framework::IConfigProvider>, framework::IAsyncPublisher*) override {
    return std::make_shared<RecordingLose>(s, r, "LoseViewPresenter");
  }
  Presenter ResultViewPresenter(Scene s, Root r, framework::IAudioService* a) override {
    return null_.ResultViewPresenter(s, r, a);
  }
  Presenter UnlockLevelPresenter(Scene s, Root r, game::GameData* d, Sp<framework::IAdAdapter> ad,
                                 Sp<game::ILevelRepository> l, framework::IAudioService* a,
                                 framework::IAsyncPublisher* p, framework::DialogManager* dm) override {
    return null_.UnlockLevelPresenter(s, r, d, std::move(ad), std::move(l), a, p, dm);
  }

 private:
  game::NullScreenPresenterFactory null_;
};

}  // namespace scene_test
