/*
 * Links scripted steps to player input: one component reacts to an object being selected or let
 * go, the others to a finger landing or lifting in a box area. Subscriptions are made in OnEnable
 * through whileEnabled(). The handlers start a step and forget its task, so a caller neither waits
 * for the step nor learns how it ended.
 */
#include "level_objects/triggers/step_starters.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "level_objects/core/required_fields.h"

namespace level_objects {

ENGINE_REGISTER(ExecuteActionOnSelected)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(selectable, selectedAction, deselectedAction));
ENGINE_REGISTER(BaseStartActionOnFinger).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(action, area));
ENGINE_REGISTER(StartActionOnFingerDown).Base<BaseStartActionOnFinger>();
ENGINE_REGISTER(StartActionOnFingerUp).Base<BaseStartActionOnFinger>();

// ---- ExecuteActionOnSelected

void ExecuteActionOnSelected::OnEnable() {
  if (!CheckRequired(*this, selectable)) return;
  whileEnabled().Listen(selectable->OnSelected, this, &ExecuteActionOnSelected::Selected);
  whileEnabled().Listen(selectable->OnDeselected, this, &ExecuteActionOnSelected::Deselected);
}

void ExecuteActionOnSelected::Selected(engine::SelectableObject*) { Run(true).Forget(); }
void ExecuteActionOnSelected::Deselected(engine::SelectableObject*) { Run(false).Forget(); }

engine::Task<> ExecuteActionOnSelected::Run(bool onSelected) {
  scripting::VisualAction* step = (onSelected ? selectedAction : deselectedAction).get();
  scripting::VisualAction* other = (onSelected ? deselectedAction : selectedAction).get();
  // Each direction has its own flag, so a running selected step blocks a second select but not the
  // deselect that should replace it.
  bool& busy = onSelected ? executingSelected : executingDeselected;
  // A missing step returns before the dispose below, so without a deselectedAction letting go
  // leaves selectedAction running.
  if (step == nullptr || busy) co_return;
  busy = true;
  if (other != nullptr && other->IsExecuting()) other->Dispose();
  // A failure leaves `busy` set (and reaches the unhandled-failure hook): the step is spent.
  engine::Task<> run = step->Execute(engine::CancellationToken::None());
  co_await run;
  // The component can be destroyed while the step runs, and its flag is then left alone.
  if (IsDestroyed()) co_return;
  busy = false;
}

// ---- StartActionOnFinger

void BaseStartActionOnFinger::CheckFields() { CheckRequired(*this, action, area); }

void BaseStartActionOnFinger::StartIfInside(engine::Finger* finger) {
  scripting::VisualAction* step = action.get();
  scripting::BoxArea* box = area.get();
  engine::Camera* camera = engine::Camera::main();
  if (step == nullptr || box == nullptr || camera == nullptr || finger->isOverInterface) return;
  if (!box->ContainsScreenPosition(finger->screenPosition, camera)) return;
  step->Execute(engine::CancellationToken::None()).Forget();
}

void StartActionOnFingerDown::OnEnable() {
  // The check's result is not used: listening starts even with a field unset, and StartIfInside
  // then ignores each event.
  CheckFields();
  whileEnabled().Listen(engine::TouchInput::OnFingerDown,
                        [this](engine::Finger* finger) { StartIfInside(finger); });
}

void StartActionOnFingerUp::OnEnable() {
  CheckFields();
  whileEnabled().Listen(engine::TouchInput::OnFingerUp,
                        [this](engine::Finger* finger) { StartIfInside(finger); });
}

}  // namespace level_objects
