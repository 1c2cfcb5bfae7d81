#pragma once

#include "engine/core/ref.h"
#include "engine/events/event.h"
#include "engine/input/touch.h"
#include "engine/tasks/routine.h"
#include "scripting/areas/base_area.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/core/visual_action.h"
#include "scripting/sorting/sorting_order.h"

namespace mechanics {

// Done at a swipe in the given direction that starts inside the area (it may end anywhere). The
// last swipe of a frame decides: a wrong one clears what a right one set. A cancelled run leaves
// the step cancelled.
class Swipe : public scripting::VisualAction, public scripting::IMechanic {
 public:
  engine::Ref<scripting::BaseArea> startingArea;
  scripting::SwipeDirection direction = scripting::SwipeDirection::Up;

  engine::Event<> OnSwipeComplete;  // once, when a run ends by the right swipe

  bool IsComplete() const { return complete; }

  void FingerSwipeHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

  bool complete = false;
};

// Done when the device is shaken harder than accelerationMagnitude (in g; a device at rest reads
// about 1), with a plain device vibration. A cancelled run ends quietly.
class ShakeDevice : public scripting::VisualAction, public scripting::IMechanic {
 public:
  float accelerationMagnitude = 0.f;

  bool IsComplete() const { return complete; }
  const engine::CoroutineHandle& Watcher() const { return handle_; }

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

  bool complete = false;

 private:
  engine::Routine WatchAcceleration();
  engine::CoroutineHandle handle_;
};

}  // namespace mechanics
