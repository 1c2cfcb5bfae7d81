#include "scripting/signals/signal_steps.h"

#include "engine/content/content_fields.h"
#include "engine/content/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/tasks/tasks.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "platform/analytics/analytics_sdk.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(PlayAgain, "PlayAgain", "scripting::PlayAgain").Base<VisualAction>();
ENGINE_REGISTER(IncreaseHintStage, "IncreaseHintStage", "scripting::IncreaseHintStage").Base<VisualAction>();
ENGINE_REGISTER(ShowCorrectIcon, "ShowCorrectIcon", "scripting::ShowCorrectIcon").Base<VisualAction>();
ENGINE_REGISTER(TurnOffTimer, "TurnOffTimer", "scripting::TurnOffTimer").Base<VisualAction>();
ENGINE_REGISTER(StageTracking, "StageTracking", "scripting::StageTracking")
    .Base<VisualAction>()
    .Field("eventName", &StageTracking::eventName)
    .Field("value", &StageTracking::value);
ENGINE_REGISTER(TrackingParameter, "TrackingParameter", "scripting::TrackingParameter")
    .Field("propertyName", &TrackingParameter::propertyName)
    .Field("value", &TrackingParameter::value)
    .Field("typeOfValue", &TrackingParameter::typeOfValue);
ENGINE_FIELD_JSON_RECORD(TrackingParameter);
ENGINE_REGISTER(TrackingAction, "TrackingAction", "scripting::TrackingAction")
    .Base<VisualAction>()
    .Field("level_event", &TrackingAction::level_event)
    .Field("trackingParameters", &TrackingAction::trackingParameters);
ENGINE_REGISTER(LogAction, "LogAction", "scripting::LogAction")
    .Base<VisualAction>()
    .Field("eventName", &LogAction::eventName)
    .Field("isEnd", &LogAction::isEnd);
ENGINE_REGISTER(ContinueIfSelect, "ContinueIfSelect", "scripting::ContinueIfSelect")
    .Base<VisualAction>()
    .Field("selectable", &ContinueIfSelect::selectable);
ENGINE_REGISTER(DeselectLeanSelectable, "DeselectLeanSelectable", "scripting::DeselectLeanSelectable")
    .Base<VisualAction>()
    .Field("selectable", &DeselectLeanSelectable::selectable)
    .Method("SetLeanSelectable", &DeselectLeanSelectable::SetLeanSelectable);
ENGINE_REGISTER(DeselectLeanSelectableFromGameObjectData, "DeselectLeanSelectableFromGameObjectData",
                "scripting::DeselectLeanSelectableFromGameObjectData")
    .Base<VisualAction>()
    .Field("data", &DeselectLeanSelectableFromGameObjectData::data);

namespace {

engine::Task<> Done() { return engine::Task<>::CompletedTask(); }

}  // namespace

engine::Task<> PlayAgain::OnExecuting(engine::CancellationToken) {
  framework::Messenger::Broadcast(framework::MessageNames::PlayAgain);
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
  return engine::Task<>::FromException(NotImplementedException());
}

engine::Task<> LogAction::OnExecuting(engine::CancellationToken) {
  if (!OnTriggered.IsEmpty()) OnTriggered.Invoke(this, isEnd);
  return Done();
}

engine::Task<> ContinueIfSelect::OnExecuting(engine::CancellationToken token) {
  Require(selectable, *this, "selectable");
  co_await engine::Tasks::WaitUntil([this] { return Require(selectable, *this, "selectable").isSelected(); },
                                    token);
}

engine::Task<> DeselectLeanSelectable::OnExecuting(engine::CancellationToken) {
  Require(selectable, *this, "selectable").Deselect();
  return Done();
}

engine::Task<> DeselectLeanSelectableFromGameObjectData::OnExecuting(engine::CancellationToken) {
  if (auto* found = RequireHeld(data, *this, "data").GetComponent<engine::SelectableObject>())
    found->Deselect();
  return Done();
}

}  // namespace scripting
