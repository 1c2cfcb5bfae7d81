#pragma once

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "find_sort_match/premium/completion_visuals.h"
#include "scripting/areas/base_area.h"
#include "scripting/core/visual_action.h"

// Premium pieces that answer touches directly, through the touch facility's global finger events
// and selectables rather than through a step of the script.
namespace find_sort_match {

// The sprite renderer on the object of the nearest 3D collider that the main camera's ray through
// the finger meets (default layers, unlimited length); null without a camera, a hit or a sprite.
engine::SpriteRenderer* SpriteUnderFinger(const engine::Finger* finger);

// While enabled, every finger down anywhere casts a ray from the main camera through the finger;
// the sprite renderer on the object of the collider it hits gets targetOrder. Nothing needs to be
// selected; a miss, or a hit object without a sprite renderer, changes nothing.
class ChangeOrderLayer : public engine::Behaviour {
 public:
  int targetOrder = 0;

  void OnEnable() override;
  void FingerDownHandler(engine::Finger* finger);
};

// While enabled, shows go as long as selectable is held: from the first finger update of the hold
// (when go is inactive) to the finger up. An empty go or selectable does nothing.
class ChangeStateAfterSelect : public engine::Behaviour {
 public:
  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<engine::GameObject> go;

  void OnEnable() override;
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);
};

// Ends at the first finger that goes down inside targetArea (its press position, through the
// main camera); a finger moved in later does not count. Nothing clears `completed`, so a second
// run ends at its first test.
class FingerDownToChangeState : public scripting::VisualAction {
 public:
  engine::Ref<scripting::BaseArea> targetArea;

  bool completed = false;  // run time

  void FingerDownHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// From its start, waits until the selectable on its own object is selected, then gives
// spriteRenderer the enabled state `enable`, once. Without a selectable on its object it logs an
// error and does nothing.
class TapToEnableSpriteRenderer : public WaitThenAct {
 public:
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  bool enable = true;

  engine::Ref<engine::SelectableObject> selectable;  // run time, taken at the start

 protected:
  void BeforeWait() override;
  bool Holds() const override;
  void Act() override;
};

}  // namespace find_sort_match
