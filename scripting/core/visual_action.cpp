/*
 * Drives a step through enter, work and exit, keeping two state flags and raising the matching
 * events on the way. The engine's Awake and OnDestroy are routed to OnInitializing and Dispose,
 * which derived steps override instead.
 */
#include "scripting/core/visual_action.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace scripting {

ENGINE_REGISTER(VisualAction).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(onEnter, onExit));
engine::Task<> VisualAction::Execute(engine::CancellationToken token) {
  co_await OnEnter(token);
  co_await OnExecuting(token);
  co_await OnExit(token);
}

void VisualAction::Dispose() {
  onEnter.ClearAll();
  onExit.ClearAll();
}

void VisualAction::Awake() { OnInitializing().Forget(); }

void VisualAction::OnDestroy() { Dispose(); }

engine::Task<> VisualAction::OnInitializing() { return engine::Task<>::CompletedTask(); }

void VisualAction::MarkEntered() {
  // The flags change before the event is raised, so an onEnter listener already sees the step as
  // executing.
  completed_ = false;
  isExecuting_ = true;
  onEnter.Invoke();
}

engine::Task<> VisualAction::OnEnter(engine::CancellationToken) {
  MarkEntered();
  return engine::Task<>::CompletedTask();
}

engine::Task<> VisualAction::OnExit(engine::CancellationToken) {
  // Set before onExit is raised, so a listener that restarts the step through StartVisualAction is
  // not turned away as if it were still executing.
  completed_ = true;
  isExecuting_ = false;
  onExit.Invoke();
  return engine::Task<>::CompletedTask();
}

engine::Task<> VisualAction::OnReset(engine::CancellationToken) {
  MarkEntered();
  return engine::Task<>::CompletedTask();
}

std::vector<engine::Ref<VisualAction>> VisualAction::GetAllChildActions() const {
  std::vector<engine::Ref<VisualAction>> out;
  engine::Transform* t = transform();
  for (int i = 0; i < t->childCount(); ++i) {
    engine::GameObject* child = t->GetChild(i)->gameObject();
    // Tests the child's own flag only, so children are still gathered while an ancestor is
    // inactive.
    if (!child->activeSelf()) continue;
    if (auto* step = child->GetComponent<VisualAction>()) out.emplace_back(step);
  }
  return out;
}

}  // namespace scripting
