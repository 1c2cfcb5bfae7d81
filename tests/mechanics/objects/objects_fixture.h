#pragma once

#include <string>

#include "engine/input/selectable_object.h"
#include "engine/physics/physics2d.h"
#include "engine/render/renderer.h"
#include "tests/mechanics/tap/tap_fixture.h"

namespace mechanics_test {

// Level objects that selection by finger picks: a unit 2D box and a selectable.
class ObjectsTest : public TapTest {
 protected:
  GameObject* Pickable(const std::string& name, const Vector3& at) {
    GameObject* go = Node(name);
    go->transform()->SetPosition(at);
    go->AddComponent<engine::BoxCollider2D>()->SetSize({1.f, 1.f});
    go->AddComponent<engine::SelectableObject>();
    return go;
  }
  engine::SpriteRenderer* Look(const std::string& name, GameObject* parent) {
    return Node(name, parent)->AddComponent<engine::SpriteRenderer>();
  }
  // Down at the world point in the next frame; a move a frame through `path`; up unless held.
  void Press(const Vector3& at, const std::vector<Vector3>& path = {}, bool lift = true) {
    fingers->Down(0, ScreenOf(at));
    Step();
    for (const Vector3& p : path) {
      fingers->Move(0, ScreenOf(p));
      Step();
    }
    if (!lift) return;
    fingers->Up(0);
    Step();
  }
};

}  // namespace mechanics_test
