#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/math/vector3.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/tasks/routine.h"
#include "engine/tween/ease.h"

namespace engine {
class GameObject;
}

namespace mechanics {

// The pick-up and release feel of a level object driven by its selectable: while held its
// renderers draw on the "PickUp" layer, scaled and tilted; released, they go back to "Default" and
// their start scale and angle, and the object may move back to its start point. With exactly two
// renderers the second is the look while held.
//
// Hooks (finger down, update and up; selected and deselected) live while the component is enabled
// and not paused.
class DragObject : public engine::Behaviour {
 public:
  static constexpr const char* kHeldLayer = "PickUp";
  static constexpr const char* kRestLayer = "Default";
  static constexpr int kDefaultDrawOrder = 50;

  engine::Ref<engine::SelectableObject> selectable;
  std::vector<engine::Ref<engine::SpriteRenderer>> spriteRenderers{engine::Ref<engine::SpriteRenderer>()};
  float selectDuration = 0.5f;
  float releaseDuration = 0.5f;
  int selectEase = static_cast<int>(engine::Ease::Linear);
  int releaseEase = static_cast<int>(engine::Ease::Linear);
  float scaleAfterSelect = 0.f;
  float rotateAfterSelect = 0.f;
  bool returnOnDeselect = false;
  engine::Ref<engine::Transform> startPoint;
  bool changeAfterReturn = false;

  // Run time: one entry per renderer present at the first enabling (local Euler angles in
  // degrees, each 0..360, and local scale).
  std::vector<engine::Vector3> startRotations;
  std::vector<engine::Vector3> startScales;
  bool firstEnabled = false;

  void Pause();
  void Resume();
  void SetStartPosition(engine::Transform* point);
  void RemoveSpriteRenderer(int index);
  void SetSpriteRenderer(engine::SpriteRenderer* renderer);
  void SetDefaultParams(engine::GameObject* defaultStartPos);

  void SelectHandler(engine::SelectableObject* select);
  void DeselectHandler(engine::SelectableObject* select);
  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

  void OnEnable() override;

 private:
  void SetBoxColliderEnabled(bool enabled);
  // The held look (second renderer) or the resting one (first), with exactly two renderers.
  void ShowHeldLook(bool held);
  engine::Routine DeselectAtEndOfFrame();
  engine::Routine Release();

  bool paused_ = false;
};

}  // namespace mechanics
