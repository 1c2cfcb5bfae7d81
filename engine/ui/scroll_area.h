#pragma once

#include "engine/core/ref.h"
#include "engine/events/event.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/pointer_events.h"

namespace engine {

enum class ScrollAxis { Horizontal = 0, Vertical = 1 };

// A viewport (its own rectangle) over a larger content rectangle that a dragging pointer moves
// along one axis. The position is the distance the content has moved from its start, in canvas
// units, kept between 0 and the content's overhang; switched off, it takes no drags.
// Horizontal content starts at the left edge, vertical content at the top edge.
class ScrollArea : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  ScrollAxis axis() const { return axisField; }
  void SetAxis(ScrollAxis a);
  RectTransform* content() const { return contentField.get(); }
  void SetContent(RectTransform* c);

  // The viewport's and the content's lengths along the axis, and how far the content can move.
  float ViewportLength() const;
  float ContentLength() const;
  float Range() const;

  float Position() const { return position_; }
  // Clamped to [0, Range()]; raises the change events when the position moves.
  void SetPosition(float position);
  // 0 at the start, 1 at the end; Unity-style vertical reads 1 at the top (the start).
  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(float normalized);
  // Lays the content out again at the kept position (after the content was resized).
  void Refresh();

  // Canvas units per second along the axis at the last drag move, towards the list's end.
  float Velocity() const { return velocity_; }
  bool IsDragging() const { return dragging_; }

  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnDisable() override;

  // The normalised position after every move.
  Event<Vector2> onValueChanged;
  Event<> OnDragBegan;
  // With the release velocity (see Velocity).
  Event<float> OnDragEnded;

  // Content fields.
  ScrollAxis axisField = ScrollAxis::Horizontal;  // "axis"
  Ref<RectTransform> contentField;                // "content"

 private:
  void Place();
  float Scale() const;

  float position_ = 0.f;
  float velocity_ = 0.f;
  int lastMoveFrame_ = 0;
  bool dragging_ = false;
};

}  // namespace engine
