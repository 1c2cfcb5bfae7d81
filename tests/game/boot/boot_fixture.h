#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/testing/world_test.h"
#include "framework/events/disposable.h"
#include "game/context/boot_services.h"
#include "game/context/game_context.h"
#include "game/scene/game_presenter.h"

namespace boot_test {

// The shipped game scene, booted in virtual time with the shipped content.
class BootTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the start scene; the context wakes and starts.
  void LoadGame();
  // LoadGame, then steps until the boot presenter has published BootGameCompleted.
  void Boot(int maxFrames = 60 * 30);
  game::GameContext* Context() const;
  game::GamePresenter* Presenter() const;
  bool BootCompleted() const { return bootCompletedCount > 0; }
  // The service steps as they started, each with its frame.
  std::vector<std::pair<std::string, int>> steps;
  int StepFrame(const std::string& name) const;
  std::vector<std::string> StepNames() const;

  int bootCompletedCount = 0;
  int bootCompletedFrame = -1;

 private:
  std::shared_ptr<framework::IDisposable> bootSubscription_;
  std::shared_ptr<game::IAdStartup> previousStartup_;
};

}  // namespace boot_test
