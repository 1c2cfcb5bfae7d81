#pragma once

#include "engine/events/scene_event.h"
#include "engine/scene/component.h"
#include "engine/ui/pointer_events.h"

namespace framework {

// Turns pointer presses on an interface element into down, hold (every frame once held for
// MinDuration) and release events.
class HoldEventTrigger : public engine::Behaviour,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler,
                         public engine::IPointerExitHandler {
 public:
  static constexpr float MinDuration = 0.2f;

  // Content fields.
  engine::SceneEvent _onDown;
  engine::SceneEvent _onHold;
  engine::SceneEvent _onUnhold;

  engine::SceneEvent& OnDown() { return _onDown; }
  engine::SceneEvent& OnHold() { return _onHold; }
  engine::SceneEvent& OnUnhold() { return _onUnhold; }
  bool IsHolding() const { return _hold; }

  bool isPointerDown = false;

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  // Raises OnUnhold even when the pointer was not down.
  void OnPointerExit(engine::PointerEventData& eventData) override;
  void Update() override;

 private:
  void Release();

  bool _hold = false;
  float _timer = 0.f;
};

}  // namespace framework
