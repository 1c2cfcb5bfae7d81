/*
 * Reorders a row of objects while one of them is dragged sideways. Each finger update finds the
 * dragged object, hands over the slots it has passed, collects the sprites in their new order and
 * moves the slots to fit their widths. The handlers move only slots and assignments; Update makes
 * the objects follow, apart from the one being dragged. startPos is the shared reference point: it
 * starts at the press and advances to each slot centre that is passed.
 */
#include "find_sort_match/row/object_shift.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"

namespace find_sort_match {

ENGINE_REGISTER(ObjectShift)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(dropAreas, selectables, offset, speed, sprites, spriteWidths, dragZoneWidth,
                          startPos, currentPos));

namespace {

// Leaves point untouched when it returns false, so callers keep their previous position.
bool FingerWorldPoint(const engine::Finger* finger, engine::Vector2& point) {
  const engine::Camera* camera = engine::Camera::main();
  if (finger == nullptr || camera == nullptr) return false;
  const engine::Vector3 p =
      camera->ScreenToWorldPoint({finger->screenPosition.x, finger->screenPosition.y, 0.f});
  point = {p.x, p.y};
  return true;
}

}  // namespace

void ObjectShift::OnEnable() {
  whileEnabled().Listen(engine::TouchInput::OnFingerDown, this, &ObjectShift::FingerDownHandler);
  whileEnabled().Listen(engine::TouchInput::OnFingerUpdate, this, &ObjectShift::FingerUpdateHandler);
  whileEnabled().Listen(engine::TouchInput::OnFingerUp, this, &ObjectShift::FingerUpHandler);
}

void ObjectShift::FingerDownHandler(engine::Finger* finger) { FingerWorldPoint(finger, startPos); }

void ObjectShift::FingerUpdateHandler(engine::Finger* finger) {
  bool anySelected = false;
  for (const engine::Ref<engine::SelectableObject>& ref : selectables) {
    engine::SelectableObject* s = ref.get();
    if (s == nullptr || !s->isSelected()) continue;
    // If several selectables are selected at once, the last one in the list becomes the dragged
    // object.
    currentDragObj = s->transform();
    anySelected = true;
  }
  if (!anySelected) return;
  isDragging = true;
  if (!FingerWorldPoint(finger, currentPos)) return;
  SwipeDirection direction = SwipeDirection::StayStill;
  if (currentPos.x > startPos.x) {
    direction = SwipeDirection::Right;
  } else if (currentPos.x < startPos.x) {
    direction = SwipeDirection::Left;
  }
  // The distance covers both axes, measured from the press or from the last slot centre passed.
  // After a handover the finger must therefore get more than 1 unit from that centre before
  // anything changes again.
  if (engine::Vector2::Distance(startPos, currentPos) <= kSwipeThreshold) return;
  isDirty = true;
  moveDestinationLookup.clear();
  // These three run in this order because each uses the result of the one before: the new
  // assignments decide the sprite order, and that order decides the slot positions.
  Reassign(direction);
  CollectSprites();
  Layout();
}

void ObjectShift::Reassign(SwipeDirection direction) {
  if (direction == SwipeDirection::StayStill) return;
  engine::Transform* dragged = currentDragObj.get();
  const int count = static_cast<int>(dropAreas.size());
  const bool right = direction == SwipeDirection::Right;
  for (int k = 0; k < count; ++k) {
    // Walks the way the drag goes, so nearer slots come first and startPos can advance from one to
    // the next.
    const int i = right ? k : count - 1 - k;
    mechanics::DropArea* slot = dropAreas[i].get();
    if (slot == nullptr) continue;
    engine::Transform* held = slot->containedObject.get();
    if (held == dragged) continue;
    const engine::Vector3 at = slot->transform()->position();
    const bool passed =
        right ? (startPos.x < at.x && at.x < currentPos.x) : (currentPos.x < at.x && at.x < startPos.x);
    const int neighbour = right ? i - 1 : i + 1;
    // A passed slot with nothing in it, or with no slot to hand its object to, stays as it is.
    if (!passed || held == nullptr || neighbour < 0 || neighbour >= count ||
        dropAreas[neighbour].get() == nullptr)
      continue;
    // Take slots at -3, -1, 1 and 3 holding A, B, C and D, with A dragged from -3 to 1.5. B is
    // noted for slot 0 and C for slot 1, while slots 1 and 2 are given A. The final loop puts B
    // and C in place, leaving B, C, A, D.
    moveDestinationLookup[held] = neighbour;
    startPos = {at.x, at.y};
    slot->containedObject = dragged;
  }
  // The map's order does not matter, because each passed slot names a different neighbour.
  for (const auto& [object, index] : moveDestinationLookup) dropAreas[index]->containedObject = object;
}

void ObjectShift::CollectSprites() {
  sprites.clear();
  laid_.clear();
  for (const engine::Ref<mechanics::DropArea>& ref : dropAreas) {
    mechanics::DropArea* slot = ref.get();
    engine::Transform* held = slot != nullptr ? slot->containedObject.get() : nullptr;
    engine::SpriteRenderer* r =
        held != nullptr ? held->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (r == nullptr) continue;
    sprites.emplace_back(r);
    // Pushed together with the sprite, so that the same index in sprites and laid_ means the same
    // slot.
    laid_.push_back(slot);
  }
}

void ObjectShift::Layout() {
  spriteWidths.clear();
  dragZoneWidth = 0.f;
  for (const engine::Ref<engine::SpriteRenderer>& r : sprites) {
    const float width = r.get() != nullptr ? r->bounds().extents.x * 2.f : 0.f;
    spriteWidths.push_back(width);
    dragZoneWidth += width;
  }
  // Must come before the next line, where size() - 1 would wrap around for an empty list.
  if (spriteWidths.empty()) return;
  dragZoneWidth += offset * static_cast<float>(spriteWidths.size() - 1);
  float x = 0.f;
  for (std::size_t i = 0; i < spriteWidths.size() && i < laid_.size(); ++i) {
    // Widths 2, 1 and 3 with an offset of 0.2 make a zone of 6.4. The centres land at -2.2, -0.5
    // and 1.7, so the row spans -3.2 to 3.2.
    x = i == 0 ? spriteWidths[0] / 2.f - dragZoneWidth / 2.f
               : x + offset + spriteWidths[i] / 2.f + spriteWidths[i - 1] / 2.f;
    engine::Transform* slot = laid_[i]->transform();
    slot->SetPosition({x, slot->position().y, 0.f});
  }
}

void ObjectShift::SetSlotsPosition() {
  CollectSprites();
  Layout();
}

// Reads the slots' current positions, so call it after SetSlotsPosition when both are to take
// effect at once.
void ObjectShift::SetObjectPos() {
  for (const engine::Ref<mechanics::DropArea>& ref : dropAreas) {
    mechanics::DropArea* slot = ref.get();
    engine::Transform* held = slot != nullptr ? slot->containedObject.get() : nullptr;
    if (held == nullptr) continue;
    held->SetPosition({slot->transform()->position().x, held->position().y, 0.f});
  }
}

void ObjectShift::Update() {
  const float step = speed * engine::Time::deltaTime();
  const engine::Transform* dragged = currentDragObj.get();
  for (const engine::Ref<mechanics::DropArea>& ref : dropAreas) {
    mechanics::DropArea* slot = ref.get();
    engine::Transform* held = slot != nullptr ? slot->containedObject.get() : nullptr;
    // The dragged object is skipped so that this glide does not pull against the drag; after the
    // release it glides to its slot like the others.
    if (held == nullptr || (isDragging && held == dragged)) continue;
    const engine::Vector3 p = held->position();
    const engine::Vector3 goal(slot->transform()->position().x, p.y, p.z);
    // The step is a distance per frame: a speed of 15 at 0.02 seconds gives 0.3 units. MoveTowards
    // stops at the goal, so a long frame does not overshoot.
    held->SetPosition(engine::Vector3::MoveTowards(p, goal, step));
  }
}

void ObjectShift::FingerUpHandler(engine::Finger*) {
  isDragging = false;
  if (!isDirty) return;
  isDirty = false;
  startPos = {0.f, 0.f};
}

}  // namespace find_sort_match
