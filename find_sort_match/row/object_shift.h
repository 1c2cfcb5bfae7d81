#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/math/vector2.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "mechanics/slots/drop_slots.h"

namespace find_sort_match {

// A horizontal row of slots, left to right in dropAreas. While one of the row's objects is dragged
// sideways (by its own drag component), each slot centre it passes hands that slot to it and moves
// the passed object one slot toward its old place; the slots are laid out side by side by their
// objects' widths, centred on world x 0, and every object glides to its slot. Works whenever
// enabled. A slot without an object or a sprite renderer is left out of the reassignment and the
// layout, and a passed slot whose neighbour lies outside the row is not reassigned.
class ObjectShift : public engine::Behaviour {
 public:
  enum class SwipeDirection { Left = 0, Right = 1, Up = 2, Down = 3, StayStill = 4 };

  // Moves of this much or less from the reference point change nothing.
  static constexpr float kSwipeThreshold = 1.f;

  std::vector<engine::Ref<mechanics::DropArea>> dropAreas;
  std::vector<engine::Ref<engine::SelectableObject>> selectables;
  float offset = 0.2f;
  float speed = 15.f;
  std::vector<engine::Ref<engine::SpriteRenderer>> sprites;
  std::vector<float> spriteWidths;
  float dragZoneWidth = 0.f;
  engine::Vector2 startPos;
  engine::Vector2 currentPos;

  // Run time.
  engine::Ref<engine::Transform> currentDragObj;
  bool isDirty = false;
  bool isDragging = false;
  std::unordered_map<engine::Transform*, int> moveDestinationLookup;

  ObjectShift() { moveDestinationLookup.reserve(5); }

  void OnEnable() override;
  void Update() override;

  // Lays the slots out at once (from the slots' objects as they are now).
  void SetSlotsPosition();
  // Puts every slot's object at its slot's x at once, y kept, z 0.
  void SetObjectPos();

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 private:
  // Assigns currentDragObj to every slot it passed between startPos and currentPos, walking in
  // `direction`, and the passed objects to their neighbours' slots.
  void Reassign(SwipeDirection direction);
  // Rebuilds `sprites` from the slots' objects, in slot order; laid_ gets the slots they belong to.
  void CollectSprites();
  void Layout();

  std::vector<mechanics::DropArea*> laid_;
};

}  // namespace find_sort_match
