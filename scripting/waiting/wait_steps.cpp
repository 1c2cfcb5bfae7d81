/*
 * Steps that hold the script until a delay has passed or a condition is true. The condition waits
 * hand WaitUntil a predicate that reads the step's fields afresh at each test, and some then await
 * a follow-up action with the same token. A cancelled wait therefore doesn't reach its follow-up.
 */
#include "scripting/waiting/wait_steps.h"

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/tasks/tasks.h"
#include "framework/services/service.h"
#include "framework/services/service_locator.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(WaitCondition).Base<VisualAction>().Fields(ENGINE_FIELDS(condition));
ENGINE_REGISTER(WaitMs).Base<VisualAction>().Fields(ENGINE_FIELDS(ms));
ENGINE_REGISTER(WaitMsPlaySound).Base<VisualAction>().Fields(ENGINE_FIELDS(ms, soundFx));
ENGINE_REGISTER(ContinueWhenGameObjectActive)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(gameObjectToCheck, targetStatusOfGameObject));
ENGINE_REGISTER(WaitAllConditionCompleted).Base<VisualAction>().Fields(ENGINE_FIELDS(condition, action));
ENGINE_REGISTER(WaitAnyCondition)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(condition, touchCondition, action));

engine::Task<> WaitCondition::OnExecuting(engine::CancellationToken token) {
  // Checked before waiting, so an unset condition is reported by the step itself at the start of
  // the run.
  Require(condition, *this);
  // Read through the reference at every test: a destroyed condition fails the wait clearly.
  co_await engine::Tasks::WaitUntil([this] { return Require(condition, *this).Check(); }, token);
}

engine::Task<> WaitMs::OnExecuting(engine::CancellationToken token) {
  try {
    // Only cancellation is caught; another error still leaves the step.
    co_await engine::Tasks::Delay(ms, engine::DelayType::Scaled, token);
  } catch (const engine::OperationCanceledException&) {
    // Swallowed: a cancelled pause simply ends.
  }
}

engine::Task<> WaitMsPlaySound::OnExecuting(engine::CancellationToken token) {
  // Cancellation isn't caught here, unlike in WaitMs, so a cancelled delay leaves before the sound
  // is played.
  co_await engine::Tasks::Delay(ms, engine::DelayType::Scaled, token);
  // Taken at the moment of use, as every locator service is.
  if (auto* audio = framework::ServiceLocator::GetService<framework::IAudioService>()) {
    audio->PlaySound(soundFx);
  } else {
    engine::Log::Error(GetType().name() + " on \"" + name() + "\": no audio service to play \"" + soundFx +
                       "\"");
  }
}

engine::Task<> ContinueWhenGameObjectActive::OnExecuting(engine::CancellationToken token) {
  Require(gameObjectToCheck, *this);
  co_await engine::Tasks::WaitUntil(
      [this] { return Require(gameObjectToCheck, *this).activeSelf() == targetStatusOfGameObject; }, token);
}

// The list is read at every test, so a condition added during a wait counts from the next one.
void WaitAllConditionCompleted::AddCondition(VisualCondition* check) { condition.emplace_back(check); }

engine::Task<> WaitAllConditionCompleted::OnExecuting(engine::CancellationToken token) {
  co_await engine::Tasks::WaitUntil(
      [this] {
        // Stops at the first condition that fails, so later ones aren't checked in that test. An
        // empty list passes at once.
        for (const auto& entry : condition)
          if (!Require(entry, *this).Check()) return false;
        return true;
      },
      token);
  // The action is optional; when set, the step ends only after it has.
  if (action.get() != nullptr) co_await action->Execute(token);
}

// One condition has to pass together with touchCondition, if that is set. The touch is checked
// only after a condition has passed, and again for the next passing one if it fails. An empty list
// never passes, so the wait then ends only through its token.
bool WaitAnyCondition::Passes() {
  for (const auto& entry : condition) {
    if (!Require(entry, *this).Check()) continue;
    VisualCondition* touch = touchCondition.get();
    if (touch == nullptr || touch->Check()) return true;
  }
  return false;
}

engine::Task<> WaitAnyCondition::OnExecuting(engine::CancellationToken token) {
  co_await engine::Tasks::WaitUntil([this] { return Passes(); }, token);
  if (action.get() != nullptr) co_await action->Execute(token);
}

}  // namespace scripting
