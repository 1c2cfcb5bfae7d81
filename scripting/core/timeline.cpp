#include "scripting/core/timeline.h"

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(Timeline, "Timeline", "scripting::Timeline")
    .Base<engine::Behaviour>()
    .Field("startingAction", &Timeline::startingAction);
ENGINE_REGISTER(TimelineReset, "TimelineReset", "scripting::TimelineReset")
    .Base<engine::Behaviour>()
    .Field("startingActions", &TimelineReset::startingActions);

engine::Task<> Timeline::Play() {
  co_await ExecuteStep(startingAction, tokenSource.Token(), *this, "startingAction");
}

void Timeline::Cancel() { tokenSource.Cancel(); }

engine::Task<> TimelineReset::PlayResets() {
  VisualAction& step = Require(startingActions, *this, "startingActions");
  engine::Log::Info("timeline reset + " + step.gameObject()->name());
  co_await step.Execute(tokenSource.Token());
}

void TimelineReset::Cancel() { tokenSource.Cancel(); }

}  // namespace scripting
