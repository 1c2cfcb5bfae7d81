/*
 * Answers whether objects have reached their places. The area tests work on two levels: the outer
 * condition asks each area, and the area reads the inside flag of each of its items, both through
 * AllOf and so both stopping at the first failure. IsFingerUp and IsInsideSpriteMask work from
 * touch events instead, which update a stored flag between polls.
 */
#include "find_sort_match/conditions/placement_conditions.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/render/renderer.h"

namespace find_sort_match {

using scripting::VisualCondition;

ENGINE_REGISTER(IsInsideArea).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(dragToAreas));
ENGINE_REGISTER(IsAllInsideCorrectArea).Base<VisualCondition>().Fields(ENGINE_FIELDS(areas));
ENGINE_REGISTER(IsInsideAreaPhysic).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(items));
ENGINE_REGISTER(IsAllInsideCorrectAreaPhysic).Base<VisualCondition>().Fields(ENGINE_FIELDS(areas));
ENGINE_REGISTER(IsAllTransform).Base<VisualCondition>().Fields(ENGINE_FIELDS(finalForm));
ENGINE_REGISTER(IsFingerUp).Base<VisualCondition>();
ENGINE_REGISTER(IsInsideSpriteMask).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(spriteMask, selectable));

bool IsInsideArea::CheckDraggableObjectIsInside() {
  // The flag is read as it stands; nothing is measured here. An area with no entries passes.
  return AllOf(dragToAreas, "dragToAreas", *this, fault_,
               [](const mechanics::DragInWithoutSnap& drag) { return drag.inside; });
}

bool IsAllInsideCorrectArea::Check() {
  // A missing item is reported by the area that lists it, so fault_ here only speaks for empty
  // entries of areas.
  return AllOf(areas, "areas", *this, fault_,
               [](IsInsideArea& area) { return area.CheckDraggableObjectIsInside(); });
}

bool IsInsideAreaPhysic::Check() {
  return AllOf(items, "items", *this, fault_, [](const PhysicDrag& drag) { return drag.inside; });
}

bool IsAllInsideCorrectAreaPhysic::Check() {
  // Same two-level scheme as IsAllInsideCorrectArea, with the areas reading PhysicDrag items.
  return AllOf(areas, "areas", *this, fault_, [](IsInsideAreaPhysic& area) { return area.Check(); });
}

bool IsAllTransform::Check() {
  // Looks at the object's own switch, so a form that is on under a switched-off parent still
  // counts.
  return AllOf(finalForm, "finalForm", *this, fault_,
               [](const engine::GameObject& form) { return form.activeSelf(); });
}

// ---- IsFingerUp

void IsFingerUp::OnEnable() {
  whileEnabled().Listen(engine::TouchInput::OnFingerDown, this, &IsFingerUp::FingerDownHandler);
  whileEnabled().Listen(engine::TouchInput::OnFingerUp, this, &IsFingerUp::FingerUpHandler);
}

// One flag serves all fingers, so the latest down or up event decides it.
void IsFingerUp::FingerDownHandler(engine::Finger*) { isFingerDown = true; }

void IsFingerUp::FingerUpHandler(engine::Finger*) { isFingerDown = false; }

// ---- IsInsideSpriteMask

void IsInsideSpriteMask::OnEnable() {
  whileEnabled().Listen(engine::TouchInput::OnFingerUpdate, this, &IsInsideSpriteMask::FingerUpdateHandler);
  whileEnabled().Listen(engine::TouchInput::OnFingerUp, this, &IsInsideSpriteMask::FingerUpHandler);
}

void IsInsideSpriteMask::FingerUpdateHandler(engine::Finger*) {
  const engine::SelectableObject* held = selectable.get();
  // While the object is not selected the flag keeps its last value, so the result of a drag can
  // still be read after the release.
  if (held == nullptr || !held->isSelected()) return;
  const engine::SpriteMask* mask = spriteMask.get();
  if (mask == nullptr) {
    // Report returns false on repeated calls too, so the flag is cleared every time although the
    // error is logged once.
    isInsideMask = fault_.Report(*this, "spriteMask is empty");
    return;
  }
  // The object's own picture, not the mask when the mask sits on the same object.
  const engine::Renderer* own = nullptr;
  // A SpriteMask is itself a renderer and may come first in the list, where its bounds would
  // trivially intersect themselves. The first other renderer is taken.
  for (const engine::Renderer* r : gameObject()->GetComponents<engine::Renderer>())
    if (r != mask) {
      own = r;
      break;
    }
  if (own == nullptr) {
    isInsideMask = fault_.Report(*this, "no renderer on its object");
    return;
  }
  // Bounding boxes are compared, not the mask's shape, and a partial overlap is enough.
  isInsideMask = mask->bounds().Intersects(own->bounds());
}

void IsInsideSpriteMask::FingerUpHandler(engine::Finger*) {
  engine::SelectableObject* held = selectable.get();
  // Deselecting makes later updates return early, which freezes isInsideMask at its value from the
  // last update.
  if (held != nullptr && held->isSelected()) held->Deselect();
}

}  // namespace find_sort_match
