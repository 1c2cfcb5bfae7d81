#pragma once

#include <functional>

#include "engine/tasks/cancellation.h"
#include "engine/tasks/task.h"
#include "scripting/core/visual_action.h"

namespace mechanics {

// What the run's cancellation does to a wait: leave the step cancelled (the cancellation goes on
// out of the run, so the step does not exit), or end the wait quietly so that the step exits as
// completed. The step itself going away always ends the wait cancelled.
enum class OnCancel { Leave, Exit };

// The one wait of the gesture steps: until `flag` is set by an input handler, tested once per frame,
// cancellable by `token`. A step whose level goes away while it waits ends its run cancelled, so
// neither the poll nor the rest of the script outlives the level. What the run hooked for the wait
// goes in its run-local scope (scripting::StepScope), which unhooks however the wait ends.
engine::Task<> WaitForFlag(const bool& flag, const scripting::VisualAction& step,
                           engine::CancellationToken token, OnCancel onCancel = OnCancel::Leave);

// The same wait for a completion test that is not a flag (an animation that has played out).
engine::Task<> WaitForCondition(std::function<bool()> done, const scripting::VisualAction& step,
                                engine::CancellationToken token, OnCancel onCancel = OnCancel::Leave);

}  // namespace mechanics
