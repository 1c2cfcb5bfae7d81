#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/math/layer_mask.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/tasks/routine.h"
#include "engine/tasks/task.h"
#include "scripting/core/visual_action.h"

// Draw-order reactions of level objects: a held object comes to the front, a dropped one goes back
// to its own order or takes the order of the place it was dropped on. None is a step of the script;
// each hooks its events while enabled.
namespace level_objects {

// Sets spriteRenderer's order to targetLayer when content calls ChangeToTargetLayer.
class ChangeLayer : public engine::Behaviour {
 public:
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  int targetLayer = 0;

  void ChangeToTargetLayer();
};

// A drop place: an object released over it takes orderLayer.
class OrderLayer : public engine::Behaviour {
 public:
  int orderLayer = 0;
};

// Gives the renderer back its start order (or snapOrder) once the step completes. The wait is the
// component's own: it ends with the step's completion or with this component.
class RestoreOrderLayer : public engine::Behaviour {
 public:
  // Empty: the first step on this object or a parent.
  engine::Ref<scripting::VisualAction> action;
  // Empty: the renderer on this object.
  engine::Ref<engine::Renderer> renderer;
  int startOrder = 0;
  bool canSnapOrder = false;
  int snapOrder = 0;

  void Start() override;

 private:
  engine::Task<> RestoreWhenCompleted();
};

// When selectable's object is let go, the sprite on this object takes the order of the drop place
// (an OrderLayer) under it.
class RestoreOrderLayerMultiTarget : public engine::Behaviour {
 public:
  static constexpr float kDropRayLength = 5.f;

  engine::Ref<engine::SelectableObject> selectable;
  engine::LayerMask layerMask;

  void OnEnable() override;
  void FingerUpHandler(engine::Finger* finger);
};

// Every finger down hands the next order of a counter to the sprite touched through the main
// camera, so each newly touched object draws above those touched before it until the counter
// wraps back to defaultOrderIndex.
class UpdateOrderLayer : public engine::Behaviour {
 public:
  static constexpr int kDefaultStart = 5;
  static constexpr int kWrapAt = 40;

  int defaultOrderIndex = 0;
  // Run time: the order last handed out.
  int orderIndex = 0;

  void OnEnable() override;
  void FingerDownHandler(engine::Finger* finger);
};

// targetRenderer draws at orderTarget while selectable is held and at its enable-time order after.
class ChangeOrderLayerAfterSelect : public engine::Behaviour {
 public:
  static constexpr int kHeldOrder = 50;

  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<engine::Renderer> targetRenderer;
  int orderTarget = kHeldOrder;
  // Run time.
  int initialOrder = 0;

  void SetSelectable(engine::SelectableObject* value) { selectable = value; }
  void SetRenderer(engine::Renderer* value) { targetRenderer = value; }
  void SetOrderTarget(int value) { orderTarget = value; }

  void OnEnable() override;
  void OnSelected(engine::SelectableObject* selected);
  void OnDeselected(engine::SelectableObject* deselected);

 private:
  engine::Routine RaiseAtEndOfFrame();
};

// One renderer and the order it takes while its object is held.
struct RendererOrderObject {
  engine::Ref<engine::Renderer> renderer;
  int orderTarget = 0;
};

// The several-renderer form: any finger down raises every entry to its orderTarget when, at the
// end of that frame, selectable is held; the deselect puts back the orders recorded at enable.
class ChangeOrderLayerOfMultiRendererAfterSelect : public engine::Behaviour {
 public:
  engine::Ref<engine::SelectableObject> selectable;
  std::vector<RendererOrderObject> rendererOrderObjects;
  // Run time: entry i is rendererOrderObjects[i]'s order at the last enable.
  std::vector<int> initialOrders;

  void SetLeanSelectable(engine::SelectableObject* value) { selectable = value; }
  void SetRendererObjects(std::vector<RendererOrderObject> value) { rendererOrderObjects = std::move(value); }

  void OnEnable() override;
  void FingerDownHandler(engine::Finger* finger);
  void OnDeselected(engine::SelectableObject* deselected);

 private:
  engine::Routine RaiseAtEndOfFrame();
};

}  // namespace level_objects
