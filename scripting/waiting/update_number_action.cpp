/*
 * A counter step: running it sets the count to initialNumber and waits until isCompleted is set,
 * while calls to the increase and decrease methods move the count and start the steps tied to the
 * number reached.
 */
#include "scripting/waiting/update_number_action.h"

#include <string>

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/log/log.h"
#include "engine/tasks/tasks.h"
#include "engine/core/type_registry.h"

namespace scripting {

ENGINE_REGISTER(UpdateNumberEvent).Fields(ENGINE_FIELDS(numberTriggerEvent, actionTrigger));
ENGINE_REGISTER(UpdateNumberAction)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(initialNumber, maxNumber, updateNumberEvents))
    .Method("IncreaseCurrentNumber", &UpdateNumberAction::IncreaseCurrentNumber)
    .Method("DecreaseCurrentNumber", &UpdateNumberAction::DecreaseCurrentNumber);

engine::Task<> UpdateNumberAction::OnExecuting(engine::CancellationToken token) {
  currentNumber = initialNumber;
  cancellationToken = token;
  co_await engine::Tasks::WaitUntil([this] { return isCompleted; }, token, engine::WaitTiming::FixedUpdate);
}

void UpdateNumberAction::IncreaseCurrentNumber(int amount) {
  engine::Log::Info("increase " + std::to_string(amount));
  // Only the number landed on is matched: going from 2 to 5 in one call starts the steps for 5,
  // not those for 3 or 4.
  currentNumber += amount;
  RaiseNumberEvents();
  // Tested after the events, so a change made by a step they started counts here. A later decrease
  // doesn't clear the flag.
  if (currentNumber >= maxNumber) isCompleted = true;
}

void UpdateNumberAction::DecreaseCurrentNumber(int amount) {
  currentNumber -= amount;
  RaiseNumberEvents();
}

void UpdateNumberAction::RaiseNumberEvents() {
  // A copy: a started step may run far enough to change the count (and this list) at once.
  const std::vector<UpdateNumberEvent> events = updateNumberEvents;
  // Number and token are fixed for the whole loop, so a step that changes the count or restarts
  // this action can't alter which entries match.
  const int reached = currentNumber;
  const engine::CancellationToken token = cancellationToken;
  for (const auto& entry : events) {
    if (entry.numberTriggerEvent != reached) continue;
    if (VisualAction* step = entry.actionTrigger.get()) step->Execute(token).Forget();
  }
}

}  // namespace scripting
