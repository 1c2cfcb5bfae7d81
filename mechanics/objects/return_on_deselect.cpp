/*
 * Polls a plug step on each update and tweens a loose plug back to its recorded position, with a
 * flag that holds off further returns until the current one ends.
 */
#include "mechanics/objects/return_on_deselect.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"

namespace mechanics {

ENGINE_REGISTER(ReturnOnDeselect).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(dragObject, dragTransform));

void ReturnOnDeselect::OnEnable() {
  if (const engine::Transform* t = dragTransform.get()) startpos = t->position();
}

void ReturnOnDeselect::Update() {
  const DragToPlug* plug = dragObject.get();
  if (plug == nullptr || dragTransform.get() == nullptr) return;
  if (plug->moved && !plug->selected && !plug->startSnap && !moving) StartCoroutine(Return());
}

engine::Routine ReturnOnDeselect::Return() {
  moving = true;
  engine::Tweens::Move(dragTransform.get(), startpos, kReturnDuration).SetEase(engine::Ease::OutQuart);
  co_yield engine::WaitForSeconds{kReturnDuration};
  moving = false;
  // Cleared together with moving, with no wait between, so Update cannot see a finished return as
  // a fresh move.
  if (DragToPlug* plug = dragObject.get()) plug->moved = false;
}

}  // namespace mechanics
