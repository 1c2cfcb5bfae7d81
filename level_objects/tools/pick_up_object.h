#pragma once

#include <optional>
#include <vector>

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/tasks/task.h"
#include "scripting/areas/base_area.h"

namespace level_objects {

class ToolOptionLevelManager;

// An item a tool can pick up: taken when the tool's check point lies in areaToCheck. The item
// carries a selectable. Its place (parent and world position) is recorded at set-up.
struct ObjectCheckArea {
  engine::Ref<scripting::BaseArea> areaToCheck;
  engine::Ref<engine::Transform> objectToPick;
  engine::Vector3 initialPosition;
  engine::Ref<engine::Transform> initialParent;

  void SetUp();
  void ReturnStartPos();
  void ReturnParent();
  engine::Vector3 GetInitialPosition() const { return initialPosition; }
};

// Lets a tool carry an item: while the tool is selected and empty-handed, the first active item
// whose area holds the tool's check point is picked at a fixed step, rides under the tool, and
// becomes the tool the manager judges. Deselecting the tool puts the item back in its place.
class PickUpObject : public engine::Behaviour {
 public:
  engine::Ref<engine::SelectableObject> toolSelectable;
  engine::Vector3 offsetItemPick;
  engine::Ref<engine::Transform> pointCheckInside;
  std::vector<ObjectCheckArea> objectCheckAreas;
  engine::Ref<ToolOptionLevelManager> toolValidate;
  // Run time.
  bool isSelectTool = false;
  std::optional<ObjectCheckArea> currentPickObject;

  void Start() override;
  void FixedUpdate() override;

  void PickUpItem(const ObjectCheckArea& objectCheckArea);
  void ReleaseCurrentToolPickup(bool isReturn);
  // The held item can't be picked again.
  void RemoveCurrentToolPick();
  void OnSelectTool(engine::SelectableObject* selector);
  void OnDeselectTool(engine::SelectableObject* selector);

 private:
  engine::Task<> SetUpNextFrame();
};

}  // namespace level_objects
