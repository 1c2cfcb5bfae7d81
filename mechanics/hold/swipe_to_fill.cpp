/*
 * Drives a fill image from a finger's stroke in three stages. A press in the start area opens the
 * stroke, updates inside the swipe area turn the finger's distance from startPoint into a
 * fraction, and a lift decides between a full image and an empty one. Sizes and finger points are
 * both in world units, which is why OnInitializing must convert the base image's size before a
 * stroke is measured.
 */
#include "mechanics/hold/swipe_to_fill.h"

#include <cmath>

#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/math/vector2.h"
#include "engine/scene/rect_transform.h"
#include "mechanics/core/gesture_wait.h"
#include "mechanics/tap/tap_support.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"

namespace mechanics {

using scripting::Require;
ENGINE_REGISTER(SwipeToFill)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(baseImage, fillImage, swipeArea, startArea, startPoint, swipeDirection,
                          fillPercentage));

namespace {

// The finger's point in the play field, through the main camera.
engine::Vector2 FieldPoint(const engine::Finger& finger) {
  const engine::Vector3 w = finger.GetWorldPosition(0.f);
  return {w.x, w.y};
}

}  // namespace

engine::Task<> SwipeToFill::OnInitializing() {
  co_await VisualAction::OnInitializing();
  engine::RectTransform* rect = Require(baseImage, *this).rectTransform();
  const engine::Rect r = rect != nullptr ? rect->rect() : engine::Rect();
  imageWidth = r.width / kPixelsPerUnit;
  imageHeight = r.height / kPixelsPerUnit;
}

engine::Task<> SwipeToFill::OnExecuting(engine::CancellationToken token) {
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerDown, this, &SwipeToFill::FingerDownHandler);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &SwipeToFill::FingerUpdateHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &SwipeToFill::FingerUpHandler);
  co_await WaitForFlag(completed, *this, token);
}

void SwipeToFill::FingerDownHandler(engine::Finger* finger) {
  if (finger == nullptr) return;
  // A press elsewhere leaves a stroke in progress as it is.
  if (Require(startArea, *this).ContainsWorldSpace(FieldPoint(*finger))) startedFilling = true;
}

void SwipeToFill::FingerUpdateHandler(engine::Finger* finger) {
  if (finger == nullptr || !startedFilling) return;
  const engine::Vector2 f = FieldPoint(*finger);
  // Outside the area the last fill stays as it was, and a lift there is judged by it.
  if (!Require(swipeArea, *this).ContainsWorldSpace(f)) return;
  const engine::Vector3 p3 = Require(startPoint, *this).position();
  const engine::Vector2 p(p3.x, p3.y);
  float fill = 0.f;
  switch (swipeDirection) {
    case SwipeDirection::Vertical:
      // The absolute value makes both ways along the axis count: height 4, startPoint at y 1 and
      // the finger at y -2 give 0.75.
      fill = std::fabs(f.y - p.y) / imageHeight;
      break;
    case SwipeDirection::Horizontal:
      fill = std::fabs(f.x - p.x) / imageWidth;
      break;
    case SwipeDirection::Default:
      fill = engine::Vector2::Distance(f, p) / imageWidth;
      break;
    default:
      return;
  }
  fillAmount = fill;
  Require(fillImage, *this).SetFillAmount(fillAmount);
}

void SwipeToFill::FingerUpHandler(engine::Finger*) {
  if (!startedFilling) return;
  engine::Image& image = Require(fillImage, *this);
  // Both are fractions: a fillPercentage of 0.8 needs 0.8 of the length, not 80.
  if (fillAmount >= fillPercentage) {
    completed = true;
    image.SetFillAmount(1.f);
  } else {
    // Cleared so that a new stroke which never enters the swipe area is not judged by this one's
    // fill.
    fillAmount = 0.f;
    image.SetFillAmount(0.f);
  }
  startedFilling = false;
}

}  // namespace mechanics
