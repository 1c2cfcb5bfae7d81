#pragma once

#include <functional>

#include "engine/events/subscription.h"
#include "engine/tasks/cancellation.h"
#include "engine/tasks/task.h"
#include "scripting/core/visual_action.h"

namespace mechanics {

// The one wait of the gesture steps: until `flag` is set by an input handler, tested once per frame,
// cancellable by `token`. A step whose level goes away while it waits ends its run cancelled, so
// neither the poll nor the rest of the script outlives the level.
engine::Task<> WaitForFlag(const bool& flag, const scripting::VisualAction& step,
                           engine::CancellationToken token);

// WaitForFlag, then `hooks` disposed however the wait ended; a cancellation or failure goes on out
// of the run after the unhooking.
engine::Task<> WaitForFlagThenUnhook(const bool& flag, const scripting::VisualAction& step,
                                     engine::CancellationToken token, engine::SubscriptionBag& hooks);

// The same wait for a completion test that is not a flag (an animation that has played out).
engine::Task<> WaitForCondition(std::function<bool()> done, const scripting::VisualAction& step,
                                engine::CancellationToken token);

}  // namespace mechanics
