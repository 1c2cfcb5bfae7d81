#pragma once

#include <functional>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class Graphic;
class Canvas;
class Button;
class Toggle;
class InputField;

// A graphic under a screen point.
struct RaycastResult {
  Graphic* graphic = nullptr;
  GameObject* gameObject = nullptr;
  Canvas* canvas = nullptr;
  int sortingOrder = 0;
  int depth = 0;      // draw position inside its canvas: larger draws later, on top
  int raycaster = 0;  // which enabled raycaster found it, in the order they were enabled
};

// Routes pointers to interface objects: down, up, click (down and up on the same handler),
// enter and exit. A scene may carry one as a component; the routing works without it too.
class EventSystem : public Behaviour {
 public:
  static EventSystem* current();
  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* go) { selected_ = go; }

  // Pointer simulation (the input layer and tests). Each returns the object that handled it.
  static GameObject* PointerDown(const Vector2& screenPoint, int pointerId = 0);
  static GameObject* PointerMove(const Vector2& screenPoint, int pointerId = 0);
  static GameObject* PointerUp(const Vector2& screenPoint, int pointerId = 0);
  // Is a pointer that went down still held?
  static bool IsPointerDown(int pointerId = 0);
  // How far (screen pixels) a pointer moves from its press before it drags; a drag is no click.
  static float DragThreshold();
  static void SetDragThreshold(float pixels);
  static void Reset();

  EventSystem();

 private:
  Ref<GameObject> selected_;
};

// Placed beside an EventSystem by scenes; pointers are routed by EventSystem itself.
class StandaloneInputModule : public Behaviour {};

// The interface facility's entry points for the input layer and tests.
class UI {
 public:
  // Every raycast target under the point, topmost first: higher canvas order first, then what
  // draws later. Only screen-space canvases with an enabled GraphicRaycaster take part; graphics
  // under a canvas group that lets raycasts through are skipped.
  static std::vector<RaycastResult> RaycastAll(const Vector2& screenPoint);
  // Is the point over something of the interface that catches the pointer?
  static bool IsPointerOverInterface(const Vector2& screenPoint);
  // The hit test in the form the touch facility takes.
  static std::function<bool(Vector2)> HitTest();
  // Makes the hit test the touch facility's over-interface test and routes every finger through
  // the event system. Done at start-up; doing it again changes nothing.
  static void ConnectFingers();

  // A click on the control itself (no raycast): the same checks as a pointer click. False when
  // the control did not take it.
  static bool Click(Button* button);
  static bool Click(Toggle* toggle);
  static bool Click(InputField* field);
  // A pointer down and up at the point; the object whose click handler ran, or null.
  static GameObject* ClickAt(const Vector2& screenPoint, int pointerId = 0);
};

}  // namespace engine
