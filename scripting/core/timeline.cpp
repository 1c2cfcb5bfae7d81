/*
 * Runs a level's root step or its reset step on a token from the component's own source, so Cancel
 * reaches a run under way through the token its step was given.
 */
#include "scripting/core/timeline.h"

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(Timeline).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(startingAction));
ENGINE_REGISTER(TimelineReset).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(startingActions));

engine::Task<> Timeline::Play() { co_await ExecuteStep(startingAction, tokenSource.Token(), *this); }

void Timeline::Cancel() { tokenSource.Cancel(); }

engine::Task<> TimelineReset::PlayResets() {
  // Resolved first because the log line reads the step's object; a missing step fails the run
  // before anything is logged.
  VisualAction& step = Require(startingActions, *this);
  engine::Log::Info("timeline reset + " + step.gameObject()->name());
  co_await step.Execute(tokenSource.Token());
}

void TimelineReset::Cancel() { tokenSource.Cancel(); }

}  // namespace scripting
