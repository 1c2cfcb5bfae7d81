#pragma once

#include "engine/scene/component.h"
#include "engine/core/ref.h"
#include "engine/tasks/cancellation.h"
#include "engine/tasks/task.h"
#include "scripting/core/visual_action.h"

namespace scripting {

// A level's root step and the cancellation source of its run. The source is made once: after
// Cancel every later Play runs the root with a cancelled token (each level start spawns a fresh
// level instance, hence a fresh timeline).
class Timeline : public engine::Behaviour {
 public:
  engine::Ref<VisualAction> startingAction;
  engine::CancellationTokenSource tokenSource;

  // Runs the root step and ends as it ended: normally, failed or cancelled.
  engine::Task<> Play();
  void Cancel();
};

// Runs the step that puts a level back in place when it is played again.
class TimelineReset : public engine::Behaviour {
 public:
  // One step, despite the name.
  engine::Ref<VisualAction> startingActions;
  engine::CancellationTokenSource tokenSource;

  engine::Task<> PlayResets();
  void Cancel();
};

}  // namespace scripting
