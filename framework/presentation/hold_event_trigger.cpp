/*
 * Tells a hold from a short press by adding up frame times while the pointer is down. Pointer down
 * restarts the count, and up or exit ends it.
 */
#include "framework/presentation/hold_event_trigger.h"

#include "engine/core/type_registry.h"
#include "engine/runtime/time.h"

namespace framework {

ENGINE_REGISTER(HoldEventTrigger)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(_onDown, _onHold, _onUnhold));

void HoldEventTrigger::OnPointerDown(engine::PointerEventData&) {
  isPointerDown = true;
  _hold = false;
  _timer = 0.f;
  _onDown.Invoke();
}

void HoldEventTrigger::OnPointerUp(engine::PointerEventData&) { Release(); }

void HoldEventTrigger::OnPointerExit(engine::PointerEventData&) { Release(); }

void HoldEventTrigger::Release() {
  isPointerDown = false;
  _hold = false;
  _timer = 0.f;
  _onUnhold.Invoke();
}

void HoldEventTrigger::Update() {
  if (!isPointerDown) return;
  if (!_hold) {
    _timer += engine::Time::deltaTime();
    // With 0.08 s frames the timer reads 0.08, 0.16, then 0.24, so the third Update raises the
    // first hold event.
    if (_timer >= MinDuration) _hold = true;
  }
  if (_hold) _onHold.Invoke();
}

}  // namespace framework
