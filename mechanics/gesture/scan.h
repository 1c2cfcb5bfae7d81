#pragma once

#include "engine/content/asset.h"
#include "engine/core/ref.h"
#include "engine/events/scene_event.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tasks/cancellation.h"
#include "mechanics/drag/draggable.h"
#include "scripting/areas/base_area.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/core/visual_action.h"

namespace mechanics {

// Hands the player a scanner to drag: released over the target, the target is occupied and the
// step's object (the scanner with it) hides; released elsewhere, the scanner stays where it was let
// go and the player may pick it up again. Each run spawns a fresh scanner under the step and
// despawns the one the previous run left. The flag is never cleared, so a run after a success ends
// at its first frame. A cancelled run leaves the step cancelled.
class Scan : public scripting::VisualAction, public scripting::IMechanic {
 public:
  engine::Ref<scripting::BaseArea> target;
  engine::Ref<scripting::VisualAction> startDragAction;  // at each pick-up
  engine::Ref<scripting::VisualAction> endDragAction;    // at each release outside the target
  // Must carry a SelectableObject and a Draggable on its root.
  engine::AssetRef<engine::GameObject> scannerPrefab;
  engine::Vector3 scannerStartingPosition;  // local, under the step's object
  engine::SceneEvent startDrag;
  engine::SceneEvent onCompleted;
  engine::SceneEvent endDrag;
  engine::Vector2 checkPos;  // handed to the target's Occupy

  bool IsComplete() const { return complete; }
  bool Inside() const { return inside; }
  engine::Transform* Scanner() const { return scannerTrans.get(); }

  // Spawns the scanner through the pool under the step, its drag switched off until picked up.
  void CreateScanner();

  void SelectHandler(engine::SelectableObject* select);
  void DeselectHandler(engine::SelectableObject* select);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

  bool complete = false;
  bool inside = false;
  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<Draggable> draggable;
  engine::Ref<engine::Transform> trans;
  engine::Vector3 startingPos;
  engine::CancellationToken cancellationToken;
  engine::Ref<engine::Transform> scannerTrans;

 private:
  void DespawnScanner();
  void StartSubStep(const engine::Ref<scripting::VisualAction>& step);
};

}  // namespace mechanics
