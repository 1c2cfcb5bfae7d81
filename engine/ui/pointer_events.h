#pragma once

#include "engine/math/vector2.h"

namespace engine {

class GameObject;

// One pointer's state as the interface sees it.
struct PointerEventData {
  int pointerId = 0;
  Vector2 position;
  Vector2 pressPosition;
  Vector2 delta;
  GameObject* pointerEnter = nullptr;     // the handler object the pointer is over
  GameObject* pointerPress = nullptr;     // the object that took the press
  GameObject* rawPointerPress = nullptr;  // the object hit at the press
  GameObject* hit = nullptr;              // the top object under the pointer now
  GameObject* pointerDrag = nullptr;      // the drag handler object found at the press
  int clickCount = 0;
  bool eligibleForClick = false;
  bool dragging = false;  // moved past the drag threshold since the press
  bool used = false;

  void Use() { used = true; }
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

// Drags: begin once the pointer has moved past the event system's threshold from where it went
// down, then a drag on every move (position and delta), and an end when it lifts.
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine
