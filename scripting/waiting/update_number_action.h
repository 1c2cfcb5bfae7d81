#pragma once

#include <vector>

#include "engine/core/type_info.h"
#include "engine/core/ref.h"
#include "engine/tasks/cancellation.h"
#include "scripting/core/visual_action.h"

namespace scripting {

// A step to start when the count reaches a number.
struct UpdateNumberEvent {
  int numberTriggerEvent = 0;
  engine::Ref<VisualAction> actionTrigger;
};

// Counts up to `maxNumber`, fed by content events; starts the steps of the numbers it passes
// through without waiting for them. Completion is tested once per physics step, and once reached
// it stays reached: a later run ends at the first physics step.
class UpdateNumberAction : public VisualAction {
 public:
  int initialNumber = 0;
  int maxNumber = 0;
  std::vector<UpdateNumberEvent> updateNumberEvents;
  int currentNumber = 0;
  bool isCompleted = false;
  // The token of the current run, handed to the number events' steps (empty before any run).
  engine::CancellationToken cancellationToken;

  // Bound to scene events in content.
  void IncreaseCurrentNumber(int amount);
  void DecreaseCurrentNumber(int amount);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  void RaiseNumberEvents();
};

}  // namespace scripting
