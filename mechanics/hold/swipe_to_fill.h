#pragma once

#include "engine/core/ref.h"
#include "engine/input/touch.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "scripting/areas/box_area.h"
#include "scripting/core/visual_action.h"

namespace mechanics {

// A stroke that starts in the start area fills an interface image by its length inside the swipe
// area, measured from startPoint against the base image's size. Releasing with enough fill
// completes the step with a full image; releasing too early empties it.
class SwipeToFill : public scripting::VisualAction {
 public:
  // How a stroke's length is measured; not the swipe step's directions.
  enum class SwipeDirection { Vertical = 0, Horizontal = 1, Default = 2 };

  engine::Ref<engine::Image> baseImage;
  engine::Ref<engine::Image> fillImage;
  engine::Ref<scripting::BoxArea> swipeArea;
  engine::Ref<scripting::BoxArea> startArea;
  engine::Ref<engine::Transform> startPoint;
  SwipeDirection swipeDirection = SwipeDirection::Vertical;
  float fillPercentage = 0.f;

  // Run time.
  bool completed = false;  // never reset
  bool startedFilling = false;
  float fillAmount = 0.f;  // the last computed fraction, not clamped
  float imageWidth = 0.f;  // world units: the base image's rectangle / 100
  float imageHeight = 0.f;

  static constexpr float kPixelsPerUnit = 100.f;

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace mechanics
