#pragma once

#include <memory>

#include "engine/core/ref.h"
#include "engine/tasks/task.h"
#include "framework/plugins/plugin.h"
#include "framework/presentation/base_scene_presenter.h"

namespace game {

class GameContext;
class GameScene;

// The game scene's presenter: runs the splash while the context's two start-up tasks run,
// announces the end of the boot and creates the nine screen presenters.
class GamePresenter : public framework::BaseScenePresenterOf<GameScene> {
 public:
  static constexpr const char* kPresenterId = "default";

  // Completes when the splash has finished, BootGameCompleted is published and the screens exist.
  engine::Task<> StartLoadingScene();
  // Creates and registers the nine screen presenters, none shown.
  void InitPresenters(GameContext& context);

  // The first registered presenter that is a T (a role interface or a class).
  template <typename T>
  T* FindPresenter() const {
    for (const auto& presenter : Presenters())
      if (auto* found = dynamic_cast<T*>(presenter.get())) return found;
    return nullptr;
  }

  GameContext* Context() const;
};

// Installs and begins the plugins on its object and below once the context is initialised; ends
// then uninstalls them when destroyed, unless persistent.
class GamePluginInstaller : public framework::MonoPluginInstaller {
 public:
  // Content fields.
  engine::Ref<GameContext> gameContext;
  bool persistent = false;

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Task<> InstallWhenReady();
  engine::Task<> Shutdown();
};

}  // namespace game
