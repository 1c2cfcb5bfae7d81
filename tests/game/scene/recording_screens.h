/*
 * Stands in for the gameplay, timer and lose screens so that a test can read which requests the
 * scene made. The factory builds recording presenters, whose methods append text lines to the one
 * list behind ScreenCalls(); the lose screen instead answers with a count a test can set. Nothing
 * here empties the list, so a test has to clear it before the part it checks.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/context/boot_services.h"
#include "game/context/null_boot_services.h"

namespace scene_test {

// What the scene asked of the screens, in order.
inline std::vector<std::string>& ScreenCalls() {
  // A static local of an inline function: one list for the whole program, whichever source file
  // calls it.
  static std::vector<std::string> calls;
  return calls;
}

class RecordingGameplay final : public game::NullScreenPresenter, public game::IGameplayScreen {
 public:
  using NullScreenPresenter::NullScreenPresenter;
  void PlayBgMusic(const std::string& name) override { ScreenCalls().push_back("PlayBgMusic " + name); }
  void FadeBackground(float alpha, float seconds) override {
    // std::to_string prints six decimals, so an alpha of 0.5 over 1 second reads "FadeBackground
    // 0.500000 1.000000".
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
  // Set by the test; zero means no losses on the current level.
  int loseCount = 0;
};

// The null screens, with recording gameplay, timer and lose screens in their place.
class RecordingScreens final : public game::NullScreenPresenterFactory {
 public:
  // Each call builds a new presenter, but their lines all land in the same list.
  Presenter GameplayViewPresenter(Scene s, Root r, game::GameContext&) override {
    return std::make_shared<RecordingGameplay>(s, r, "GameplayViewPresenter");
  }
  Presenter TimerViewPresenter(Scene s, Root r, game::GameContext&) override {
    return std::make_shared<RecordingTimer>(s, r, "TimerViewPresenter");
  }
  Presenter LoseViewPresenter(Scene s, Root r, game::GameContext&) override {
    return std::make_shared<RecordingLose>(s, r, "LoseViewPresenter");
  }
};

}  // namespace scene_test
