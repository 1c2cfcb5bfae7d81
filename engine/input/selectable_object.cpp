/*
 * Keeps track of which enabled objects are selected and by which finger, and tells listeners when
 * that changes. Enabling puts an object in one shared list and disabling deselects it and takes it
 * out; the static queries and DeselectAll work from that list. State is changed before events are
 * raised, so a listener that asks sees the new state.
 */
#include "engine/input/selectable_object.h"

#include <algorithm>

#include "engine/core/type_registry.h"
#include "engine/input/touch.h"
#include "engine/runtime/runtime.h"

namespace engine {

Event<SelectableObject*> SelectableObject::OnAnySelected;
Event<SelectableObject*> SelectableObject::OnAnyDeselected;

namespace {

std::vector<SelectableObject*>& All() {
  static std::vector<SelectableObject*> list;
  return list;
}

const bool kReset = [] {
  Runtime::AddReset(ResetStage::Services, [] {
    All().clear();
    SelectableObject::OnAnySelected.Clear();
    SelectableObject::OnAnyDeselected.Clear();
  });
  return true;
}();

}  // namespace

ENGINE_REGISTER(SelectableObject).Base<Behaviour>();

// Erasing again after OnDisable is harmless, and without it an object destroyed while listed would
// leave a dangling pointer.
SelectableObject::~SelectableObject() { std::erase(All(), this); }

void SelectableObject::OnEnable() {
  (void)kReset;
  if (std::find(All().begin(), All().end(), this) == All().end()) All().push_back(this);
}

void SelectableObject::OnDisable() {
  // Deselected before it leaves the list, so listeners still find it among instances().
  Deselect();
  std::erase(All(), this);
}

bool SelectableObject::Select(Finger* finger) {
  if (!isActiveAndEnabled()) return false;
  if (finger == nullptr) finger = TouchInput::currentFinger();
  // An object already selected takes over the new finger without raising events again. With no
  // finger given or current, it keeps the one it had.
  if (finger != nullptr) finger_ = finger;
  if (selected_) return true;
  selected_ = true;
  // Listeners may deselect it again or destroy things; the events run over their own snapshots.
  OnSelected.Invoke(this);
  OnAnySelected.Invoke(this);
  return true;
}

bool SelectableObject::SelectExclusive(Finger* finger) {
  if (!isActiveAndEnabled()) return false;
  // selected() returns a copy, so handlers that enable or disable objects do not disturb this
  // loop.
  for (SelectableObject* s : selected())
    if (s != this) s->Deselect();
  return Select(finger);
}

void SelectableObject::Deselect() {
  finger_ = nullptr;
  if (!selected_) return;
  // Cleared before the events, so a listener that calls Deselect again returns early instead of
  // recursing.
  selected_ = false;
  OnDeselected.Invoke(this);
  OnAnyDeselected.Invoke(this);
}

void SelectableObject::SetSelfSelected(bool selected) {
  if (selected)
    Select();
  else
    Deselect();
}

void SelectableObject::DeselectAll() {
  for (SelectableObject* s : selected()) s->Deselect();
}

bool SelectableObject::IsAnySelected() {
  return std::any_of(All().begin(), All().end(), [](SelectableObject* s) { return s->selected_; });
}

std::vector<SelectableObject*> SelectableObject::selected() {
  std::vector<SelectableObject*> out;
  for (SelectableObject* s : All())
    if (s->selected_) out.push_back(s);
  return out;
}

const std::vector<SelectableObject*>& SelectableObject::instances() { return All(); }

// The selection itself stays. DragTranslate then finds no selecting finger and follows those that
// did not start over the interface.
void SelectableObject::ForgetFinger(const Finger* finger) {
  for (SelectableObject* s : All())
    if (s->finger_ == finger) s->finger_ = nullptr;
}

}  // namespace engine
