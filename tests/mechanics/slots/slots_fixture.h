#pragma once

#include <string>
#include <vector>

#include "engine/input/selectable_object.h"
#include "engine/physics/physics2d.h"
#include "mechanics/drag/draggable.h"
#include "mechanics/slots/drop_slots.h"
#include "tests/mechanics/objects/objects_fixture.h"

namespace mechanics_test {

// Drop slots on their own layer, and labelled objects that selection by finger picks and a drag
// component moves with the finger.
class SlotsTest : public ObjectsTest {
 protected:
  static constexpr int kSlotLayer = 8;
  static constexpr int kSlotMask = 1 << kSlotLayer;

  mechanics::TargetArea* Slot(const std::string& name, const Vector3& at, const std::string& group,
                              bool empty = true) {
    GameObject* go = Node(name);
    go->SetLayer(kSlotLayer);
    go->transform()->SetPosition(at);
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize({1.f, 1.f});
    box->SetIsTrigger(true);
    auto* slot = go->AddComponent<mechanics::TargetArea>();
    slot->areaGroup = group;
    slot->isEmpty = empty;
    return slot;
  }

  // Down at the world point, then each point of `path` held for two frames (the steps see where the
  // drag component put the object a frame later), then up unless held.
  void Carry(const Vector3& at, const std::vector<Vector3>& path = {}, bool lift = true) {
    fingers->Down(0, ScreenOf(at));
    Step();
    for (const Vector3& p : path) {
      fingers->Move(0, ScreenOf(p));
      Step(2);
    }
    if (!lift) return;
    fingers->Up(0);
    Step();
  }

  // A unit box with a selectable, a drag component and a label.
  GameObject* Labelled(const std::string& name, const Vector3& at, const std::string& label) {
    GameObject* go = Pickable(name, at);
    go->AddComponent<mechanics::Draggable>();
    go->AddComponent<mechanics::DragTarget>()->label = label;
    return go;
  }
};

}  // namespace mechanics_test
