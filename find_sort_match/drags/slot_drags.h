#pragma once

#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/math/layer_mask.h"
#include "engine/math/vector2.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/scene/transform.h"
#include "engine/tasks/lifetime.h"
#include "engine/tasks/routine.h"
#include "mechanics/slots/drop_slots.h"
#include "scripting/areas/base_area.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/core/visual_action.h"

// Steps that wait for an object to be dropped into its place and snap it home. The object's own
// selectable and drag component (scene content) move it; these steps watch the selection and the
// object's position. Their finger handlers live for one run, however it ends; no completion flag is
// cleared when a run starts. Snaps are routines of the step's own component, stopped with it.
namespace find_sort_match {

// `inside` = whether `area` holds the object's (x, y), updated only while the area is active.
void TrackInside(scripting::BaseArea& area, const engine::Transform& object, bool& inside);

// The snap's move: the object tweens to `destination` over `seconds` (killed when `owner` ends) with
// its box collider, when it has one, switched off; the collider is handed back so that the caller
// decides whether it comes back on.
engine::Ref<engine::BoxCollider> SlideHome(engine::Transform& object, const engine::Vector3& destination,
                                           float seconds, engine::LifetimeScope& owner);

// Drag the object into its one area: a release inside snaps it to the area's position, and the step
// completes after the snap. The run's end switches boxCollider off.
class DragInOrder : public scripting::VisualAction, public scripting::IMechanic {
 public:
  static constexpr float kHeldScale = 1.05f;
  // How far from its area an object still counts as near enough to be sent back.
  static constexpr float kReturnReach = 5.f;

  engine::Ref<scripting::BaseArea> targetArea;
  engine::Ref<engine::Transform> targetTransform;
  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<engine::Collider> boxCollider;
  float tweenDuration = 0.f;
  std::string nameMusic;

  // Run time.
  engine::Vector2 startPos;
  bool inside = false;
  bool completed = false;
  bool isSnap = false;

  // Sends the object back to where the finger last pressed it, at depth 0, when it lies within
  // kReturnReach of its area in x and y.
  void MoveToStartPotion();

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  engine::Routine Snap();
};

// Sends every listed object back (see DragInOrder::MoveToStartPotion) and completes at once.
class MoveToStartPosition : public scripting::VisualAction {
 public:
  std::vector<engine::Ref<DragInOrder>> gameObjects;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Drag the object onto a free slot of its own group. The step picks the object itself (a 3D ray
// from the finger); carried over the slots it claims every free one it passes, and a release over a
// claimed slot of its group snaps it there and completes the step at once. The collider stays off.
class DragToSelectArea : public scripting::VisualAction, public scripting::IMechanic {
 public:
  static constexpr float kHeldScale = 1.05f;
  static constexpr float kPickRayLength = 60.f;
  static constexpr float kClaimRayLength = 5.f;
  static constexpr float kDropRayLength = 10.f;

  engine::Ref<engine::Transform> targetTransform;
  engine::Ref<engine::SelectableObject> selectable;
  float snapDuration = 0.f;
  std::string startDragSound;
  std::string endDragSound;
  std::string nameMusic;
  engine::LayerMask layerMask;
  engine::LayerMask dragTargetLayerMask;
  // (0, 0): no valid slot known.
  engine::Vector2 dropPos;

  // Run time.
  bool completed = false;
  bool isSnap = false;
  bool isSelected = false;
  engine::Ref<mechanics::TargetArea> currentArea;

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  engine::Routine Snap();
};

// As DragToSelectArea, the touch library's selection picking the object. The step completes after
// the snap; its run's end, cancelled too, switches the selectable off and puts `sprite` into
// spriteRenderer.
class DragInMultiTarget : public scripting::VisualAction, public scripting::IMechanic {
 public:
  static constexpr float kHeldScale = 1.05f;
  static constexpr float kRayLength = 5.f;

  engine::Ref<engine::Transform> targetTransform;
  engine::Ref<engine::SelectableObject> selectable;
  float snapDuration = 0.f;
  std::string pickSound;
  std::string dropSound;
  std::string snapSound;
  engine::LayerMask layerMask;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  engine::AssetRef<engine::Sprite> sprite;

  // Run time.
  engine::Vector2 dropPos;  // (0, 0): none
  bool complete = false;
  bool isSnap = false;
  engine::Ref<mechanics::TargetArea> currentArea;

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  engine::Routine Snap();
};

// Switches every listed selectable off and completes at once.
class DisableLeanSelectible : public scripting::VisualAction {
 public:
  std::vector<engine::Ref<engine::SelectableObject>> leanSelectables;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Follows `target` in x and y every frame, at depth 0.
class SyncPosition : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;

  void Update() override;
};

}  // namespace find_sort_match
