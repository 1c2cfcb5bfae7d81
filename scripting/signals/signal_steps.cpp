/*
 * Turns sequence steps into signals for the rest of the game: a messenger broadcast, an analytics
 * event, a trigger callback or a change of selection. Listeners of a broadcast run inside the
 * call, which PlayAgain relies on when it tests its token straight afterwards. ContinueIfSelect is
 * the one step that suspends, and TrackingAction returns a failed task.
 */
#include "scripting/signals/signal_steps.h"

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/tasks/tasks.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "platform/analytics/analytics_sdk.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(PlayAgain).Base<VisualAction>();
ENGINE_REGISTER(IncreaseHintStage).Base<VisualAction>();
ENGINE_REGISTER(ShowCorrectIcon).Base<VisualAction>();
ENGINE_REGISTER(TurnOffTimer).Base<VisualAction>();
ENGINE_REGISTER(StageTracking).Base<VisualAction>().Fields(ENGINE_FIELDS(eventName, value));
// Registered without a base because it is a plain row of trackingParameters and not a step.
ENGINE_REGISTER(TrackingParameter).Fields(ENGINE_FIELDS(propertyName, value, typeOfValue));
ENGINE_REGISTER(TrackingAction).Base<VisualAction>().Fields(ENGINE_FIELDS(level_event, trackingParameters));
ENGINE_REGISTER(LogAction).Base<VisualAction>().Fields(ENGINE_FIELDS(eventName, isEnd));
ENGINE_REGISTER(ContinueIfSelect).Base<VisualAction>().Fields(ENGINE_FIELDS(selectable));
ENGINE_REGISTER(DeselectLeanSelectable)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(selectable))
    .Method("SetLeanSelectable", &DeselectLeanSelectable::SetLeanSelectable);
ENGINE_REGISTER(DeselectLeanSelectableFromGameObjectData).Base<VisualAction>().Fields(ENGINE_FIELDS(data));

namespace {

engine::Task<> Done() { return engine::Task<>::CompletedTask(); }

}  // namespace

// Not a coroutine, so the cancellation exception leaves the call itself and is not stored in the
// returned task.
engine::Task<> PlayAgain::OnExecuting(engine::CancellationToken token) {
  framework::Messenger::Broadcast(framework::MessageNames::PlayAgain);
  // The replay has cancelled the run this step belongs to (its level goes at the end of the
  // frame): the run ends here rather than going on in a level that is being taken down.
  token.ThrowIfCancellationRequested();
  return Done();
}

engine::Task<> IncreaseHintStage::OnExecuting(engine::CancellationToken) {
  framework::Messenger::Broadcast(framework::MessageNames::UpdateHintStage);
  return Done();
}

engine::Task<> ShowCorrectIcon::OnExecuting(engine::CancellationToken) {
  framework::Messenger::Broadcast(framework::MessageNames::ShowCorrectIcon);
  return Done();
}

engine::Task<> TurnOffTimer::OnExecuting(engine::CancellationToken) {
  framework::Messenger::Broadcast(framework::MessageNames::TurnOffTimer);
  return Done();
}

engine::Task<> StageTracking::OnExecuting(engine::CancellationToken) {
  const std::vector<platform::Param> params{platform::Param("step_info", value)};
  platform::AnalyticsSdk::LogEvent(eventName, params);
  return Done();
}

engine::Task<> TrackingAction::OnExecuting(engine::CancellationToken) {
  // The failure travels inside the task: the call returns normally and the exception appears when
  // the task is awaited.
  return engine::Task<>::FromException(NotImplementedException());
}

engine::Task<> LogAction::OnExecuting(engine::CancellationToken) {
  // Handlers run before the step counts as completed.
  if (!OnTriggered.IsEmpty()) OnTriggered.Invoke(this, isEnd);
  return Done();
}

engine::Task<> ContinueIfSelect::OnExecuting(engine::CancellationToken token) {
  // Checked before the wait so that an empty reference fails immediately and not at the first
  // test.
  Require(selectable, *this);
  // The reference is resolved again at each test, so a selectable that goes away during the wait
  // fails the step instead of being read. The lambda holds this, so the step must stay alive until
  // the wait ends.
  co_await engine::Tasks::WaitUntil([this] { return Require(selectable, *this).isSelected(); }, token);
}

engine::Task<> DeselectLeanSelectable::OnExecuting(engine::CancellationToken) {
  Require(selectable, *this).Deselect();
  return Done();
}

engine::Task<> DeselectLeanSelectableFromGameObjectData::OnExecuting(engine::CancellationToken) {
  // The component is looked up on each run, so the step acts on the object that data holds at that
  // moment.
  if (auto* found = RequireHeld(data, *this).GetComponent<engine::SelectableObject>()) found->Deselect();
  return Done();
}

}  // namespace scripting
