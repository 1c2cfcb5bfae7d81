#pragma once

#include <vector>

#include "engine/events/event.h"
#include "engine/scene/component.h"

namespace engine {

class Finger;

// Something the player can pick: selection by finger selects the object under a finger that goes
// down, and game code can select it itself. Events are raised synchronously, only on a change.
// A disabled (or inactive) selectable cannot be selected, and is deselected when disabled.
class SelectableObject : public Behaviour {
 public:
  ~SelectableObject() override;

  Event<SelectableObject*> OnSelected;
  Event<SelectableObject*> OnDeselected;
  static Event<SelectableObject*> OnAnySelected;
  static Event<SelectableObject*> OnAnyDeselected;

  bool isSelected() const { return selected_; }
  // Selects without touching other selections; `finger` is the one that drags it (null: the finger
  // being raised, if any). False when it cannot be selected.
  bool Select(Finger* finger = nullptr);
  // Deselects every other selectable first.
  bool SelectExclusive(Finger* finger = nullptr);
  void Deselect();
  // Self-selection: game code picking the object (for example after its own hit test).
  bool selfSelected() const { return selected_; }
  void SetSelfSelected(bool selected);
  // The finger that selected it while that finger is on the screen or lifting this frame.
  Finger* selectingFinger() const { return finger_; }

  static void DeselectAll();
  static bool IsAnySelected();
  static std::vector<SelectableObject*> selected();
  static const std::vector<SelectableObject*>& instances();

  void OnEnable() override;
  void OnDisable() override;

  // The finger is going away.
  static void ForgetFinger(const Finger* finger);

 private:
  bool selected_ = false;
  Finger* finger_ = nullptr;
};

}  // namespace engine
