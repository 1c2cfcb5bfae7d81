/*
 * Runs a scene's life cycle over its root presenter: Initialize stores the context and lets
 * Execute through, Enter sets up the presenter and runs the hooks, and Exit undoes this. A missing
 * presenter is skipped at each step.
 */
#include "framework/presentation/base_scene_controller.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/tasks/routine.h"
#include "framework/messaging/messenger.h"
#include "framework/presentation/base_scene_presenter.h"

namespace framework {

ENGINE_REGISTER(BaseSceneController).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(_scenePresenter));

void BaseSceneController::Initialize(BaseContext* context) {
  context_ = context;
  isInitialized_ = true;
}

void BaseSceneController::Enter() {
  if (BaseScenePresenter* presenter = ScenePresenter()) presenter->Initialize(this);
  AfterPresenterInitialization();
  OnEnter();
  // Set last, so IsEnter() is still false inside the hooks.
  isEnter_ = true;
}

void BaseSceneController::Exit(bool reload) {
  (void)reload;
  // Cleared first, so an Execute arriving while the presenters exit does nothing.
  isInitialized_ = false;
  isEnter_ = false;
  if (BaseScenePresenter* presenter = ScenePresenter()) presenter->Exit();
  // Follows the presenters' exit, so routines they start while exiting are killed too.
  engine::Timing::KillCoroutines();
  Messenger::Cleanup(false);
}

void BaseSceneController::Execute() {
  if (!isInitialized_) return;
  if (BaseScenePresenter* presenter = ScenePresenter()) presenter->Execute();
}

void BaseSceneController::Focus() {
  if (BaseScenePresenter* presenter = ScenePresenter()) presenter->Focus();
}

void BaseSceneController::Unfocus() {
  if (BaseScenePresenter* presenter = ScenePresenter()) presenter->Unfocus();
}

}  // namespace framework
