/*
 * Lets a selected tool carry one item at a time. While the tool is selected, each physics step
 * tests a check point against the areas in the list; the first match is parented to this object,
 * selected and handed to the manager. Deselecting the tool deselects the item and returns it to
 * the parent and position recorded at set-up. currentPickObject links these steps: while it is
 * set, no other item can be taken.
 */
#include "level_objects/tools/pick_up_object.h"

#include <algorithm>

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/tasks.h"
#include "level_objects/tools/tool_option_level_manager.h"

namespace level_objects {

ENGINE_REGISTER(ObjectCheckArea)
    .Fields(ENGINE_FIELDS(areaToCheck, objectToPick, initialPosition, initialParent));
ENGINE_REGISTER(PickUpObject)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(toolSelectable, offsetItemPick, pointCheckInside, objectCheckAreas, toolValidate))
    .Method("RemoveCurrentToolPick", &PickUpObject::RemoveCurrentToolPick);

// ---- ObjectCheckArea

void ObjectCheckArea::SetUp() {
  // Overwrites whatever initialPosition and initialParent held before, unless there is no item.
  engine::Transform* item = objectToPick.get();
  if (item == nullptr) return;
  initialPosition = item->position();
  initialParent = item->parent();
}

void ObjectCheckArea::ReturnStartPos() {
  if (engine::Transform* item = objectToPick.get()) item->SetPosition(initialPosition);
}

void ObjectCheckArea::ReturnParent() {
  if (engine::Transform* item = objectToPick.get()) item->SetParent(initialParent.get());
}

// ---- PickUpObject

void PickUpObject::Start() { SetUpNextFrame().Forget(); }

engine::Task<> PickUpObject::SetUpNextFrame() {
  // Ends cancelled, doing nothing, when the component goes first.
  engine::Task<> frame = engine::Tasks::NextFrame(destroyCancellationToken());
  co_await frame;
  if (IsDestroyed()) co_return;
  if (engine::SelectableObject* tool = toolSelectable.get()) {
    untilDestroyed().Listen(tool->OnSelected, this, &PickUpObject::OnSelectTool);
    untilDestroyed().Listen(tool->OnDeselected, this, &PickUpObject::OnDeselectTool);
  } else {
    engine::Log::Error(GetType().name() + " on \"" + name() + "\": no toolSelectable, nothing is picked");
  }
  // Runs one frame after Start, so items placed during that first frame are recorded where they
  // ended up. Iterating by reference keeps the values in the list, from which PickUpItem later
  // copies them.
  for (ObjectCheckArea& area : objectCheckAreas) area.SetUp();
}

void PickUpObject::OnSelectTool(engine::SelectableObject*) { isSelectTool = true; }

void PickUpObject::FixedUpdate() {
  if (!isSelectTool || currentPickObject) return;
  const engine::Transform* point = pointCheckInside.get();
  if (point == nullptr) return;
  const engine::Vector3 at = point->position();
  // List order decides between overlapping areas: if the point lies in the second and third, the
  // second entry's item is taken.
  for (const ObjectCheckArea& area : objectCheckAreas) {
    const engine::Transform* item = area.objectToPick.get();
    scripting::BaseArea* check = area.areaToCheck.get();
    if (item == nullptr || check == nullptr || !item->gameObject()->activeInHierarchy()) continue;
    if (!check->ContainsWorldSpace({at.x, at.y})) continue;
    PickUpItem(area);
    return;
  }
}

void PickUpObject::PickUpItem(const ObjectCheckArea& objectCheckArea) {
  engine::Transform* item = objectCheckArea.objectToPick.get();
  if (item == nullptr) return;
  // Stored before the item is moved, so an item without a SelectableObject still follows the tool
  // and is still put back on release. It is a copy, which keeps the return data usable after
  // RemoveCurrentToolPick erases the entry.
  currentPickObject = objectCheckArea;
  item->SetParent(transform());
  item->SetLocalPosition(offsetItemPick);
  engine::SelectableObject* itemSelectable = item->gameObject()->GetComponent<engine::SelectableObject>();
  if (itemSelectable == nullptr) {
    engine::Log::Error(GetType().name() + " on \"" + name() + "\": the picked item \"" + item->name() +
                       "\" has no SelectableObject");
    return;
  }
  itemSelectable->SetSelfSelected(true);
  // From now on the item is the tool the manager judges.
  if (ToolOptionLevelManager* manager = toolValidate.get()) manager->SetSelectedTool(itemSelectable);
}

void PickUpObject::OnDeselectTool(engine::SelectableObject*) {
  // Cleared first, so that once the item is released the next physics step does not pick it up
  // again.
  isSelectTool = false;
  if (currentPickObject)
    if (engine::Transform* item = currentPickObject->objectToPick.get())
      if (auto* itemSelectable = item->gameObject()->GetComponent<engine::SelectableObject>())
        itemSelectable->SetSelfSelected(false);
  ReleaseCurrentToolPickup(true);
}

void PickUpObject::ReleaseCurrentToolPickup(bool isReturn) {
  if (!currentPickObject) return;
  // The parent goes back before the position, so that changing parents cannot shift the item from
  // its start. With isReturn false it stays where it was let go, under its old parent.
  currentPickObject->ReturnParent();
  if (isReturn) currentPickObject->ReturnStartPos();
  currentPickObject.reset();
}

void PickUpObject::RemoveCurrentToolPick() {
  if (!currentPickObject) return;
  const engine::Transform* held = currentPickObject->objectToPick.get();
  // Removes every entry for the held item, not just the matched one: of three entries, two naming
  // it, one remains. The item stays in hand until release and cannot be picked up again
  // afterwards.
  std::erase_if(objectCheckAreas, [held](const ObjectCheckArea& a) { return a.objectToPick.get() == held; });
}

}  // namespace level_objects
