/*
 * Turns a single scroll distance into the anchored position of a content rectangle. Drags,
 * normalized positions and Refresh all go through SetPosition, which clamps, places the content
 * and raises onValueChanged if the distance moved. SetAxis and SetContent only call Place, which
 * can clamp the distance but raises nothing. The range is measured from the rectangles at each
 * use, so a resize counts from the next placement on.
 */
#include "engine/ui/scroll_area.h"

#include <algorithm>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

ENGINE_REGISTER(ScrollArea)
    .Base<Behaviour>()
    .Field("axis", &ScrollArea::axisField)
    .Field("content", &ScrollArea::contentField)
    .Method("SetNormalizedPosition", &ScrollArea::SetNormalizedPosition);

void ScrollArea::SetAxis(ScrollAxis a) {
  axisField = a;
  Place();
}

void ScrollArea::SetContent(RectTransform* c) {
  contentField = c;
  Place();
}

float ScrollArea::ViewportLength() const {
  auto* rt = dynamic_cast<RectTransform*>(transform());
  if (rt == nullptr) return 0.f;
  const Rect r = rt->rect();
  return axisField == ScrollAxis::Horizontal ? r.width : r.height;
}

float ScrollArea::ContentLength() const {
  RectTransform* c = contentField.get();
  if (c == nullptr) return 0.f;
  const Rect r = c->rect();
  return axisField == ScrollAxis::Horizontal ? r.width : r.height;
}

// A content of 900 in a viewport of 600 can move 300. A content of 400 gives 0 rather than -200,
// which keeps the clamps valid and pins short content at the start.
float ScrollArea::Range() const { return std::max(0.f, ContentLength() - ViewportLength()); }

void ScrollArea::SetPosition(float position) {
  const float clamped = std::clamp(position, 0.f, Range());
  // Compared before the store, so a drag pushing against either end raises no event.
  const bool moved = clamped != position_;
  position_ = clamped;
  Place();
  if (moved) onValueChanged.Invoke(normalizedPosition());
}

Vector2 ScrollArea::normalizedPosition() const {
  const float range = Range();
  // Content that fits has no range to divide by and counts as being at the start, which reads 0
  // horizontally and 1 vertically.
  const float n = range > 0.f ? position_ / range : 0.f;
  return axisField == ScrollAxis::Horizontal ? Vector2(n, 0.f) : Vector2(0.f, 1.f - n);
}

void ScrollArea::SetNormalizedPosition(float normalized) {
  // Inverse of normalizedPosition: with a range of 300, a vertical 0.25 becomes 0.75 and places
  // the content at 225.
  const float n = axisField == ScrollAxis::Horizontal ? normalized : 1.f - normalized;
  SetPosition(n * Range());
}

void ScrollArea::Refresh() { SetPosition(position_); }

void ScrollArea::Place() {
  RectTransform* c = contentField.get();
  if (c == nullptr) return;
  position_ = std::clamp(position_, 0.f, Range());
  // Starts from the current anchored position so that the coordinate across the axis is kept.
  Vector2 at = c->anchoredPosition();
  if (axisField == ScrollAxis::Horizontal)
    at.x = -position_;
  else
    at.y = position_;
  c->SetAnchoredPosition(at);
}

// Pointer deltas are screen pixels; the content moves in its canvas's units.
float ScrollArea::Scale() const {
  auto* canvas = gameObject()->GetComponentInParent<Canvas>();
  const float s = canvas != nullptr ? canvas->scaleFactor() : 1.f;
  // OnDrag divides by this, so a scale of zero or below falls back to 1.
  return s > 0.f ? s : 1.f;
}

void ScrollArea::OnBeginDrag(PointerEventData&) {
  dragging_ = true;
  velocity_ = 0.f;
  OnDragBegan.Invoke();
}

void ScrollArea::OnDrag(PointerEventData& eventData) {
  if (!dragging_) return;
  const Vector2 d = eventData.delta / Scale();
  // Dragging left (or up) brings what follows into view.
  const float step = axisField == ScrollAxis::Horizontal ? -d.x : d.y;
  const float dt = Time::unscaledDeltaTime();
  // Taken from the requested step, before clamping, so pulling at an end still gives a velocity. A
  // frame with no elapsed time keeps the previous one.
  if (dt > 0.f) velocity_ = step / dt;
  lastMoveFrame_ = Time::frameCount();
  SetPosition(position_ + step);
}

void ScrollArea::OnEndDrag(PointerEventData&) {
  // After OnDisable has ended a drag, a late release stops here and OnDragEnded is not raised.
  if (!dragging_) return;
  dragging_ = false;
  // A finger that stood still before it lifted flicks nothing.
  if (Time::frameCount() - lastMoveFrame_ > 1) velocity_ = 0.f;
  OnDragEnded.Invoke(velocity_);
}

void ScrollArea::OnDisable() {
  // A drag cut short by switching the area off ends here, without a release.
  dragging_ = false;
  velocity_ = 0.f;
}

}  // namespace engine
