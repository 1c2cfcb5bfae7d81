#pragma once

#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/math/vector2.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/tasks/lifetime.h"
#include "engine/tasks/task.h"
#include "mechanics/drag/base_drag.h"
#include "mechanics/drag/drag_in.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/core/visual_action.h"

// Drags along one axis that no target ends: a free slide, and a scroll of a repeating texture that
// ends when it is let go at a whole repeat.
namespace find_sort_match {

// Slides its object along one axis (Vertical keeps x, Horizontal keeps y) with a sound while held.
// It never completes: the script runs it beside the step that decides, which cancels it.
class DragLockAxisNoTarget : public mechanics::BaseDrag {
 public:
  mechanics::Orientation orientation = mechanics::Orientation::Vertical;
  std::string startDragSound;
  std::string endDragSound;

 protected:
  engine::Task<> OnInitializing() override;
  void OnDragStart() override;
  void OnDragUpdate(engine::Finger*) override {}
  void OnDragEnd(engine::Finger* finger) override;
};

// Scrolls the main texture of rendererMaterial's shared material under the finger while the
// selectable is held: one visible screen width of finger travel moves the offset by k repeats
// (k = screen width / texture width, in world units at 100 pixels a unit). A release with the
// offset at or just above a whole repeat (fractional part below kWholeRepeat) puts the offset back
// to (0, 0) and completes the step.
//
// The finger handlers listen from initialisation until the end of the first run; presses before
// that run has measured the screen are ignored, as there is nothing to scale them by. The shared
// material outlives the level, so the step puts back the offset it found when it is destroyed, and
// the next play starts as the content has it, neither scrolled nor at the completion's (0, 0).
class DragLockAxisWithRepeatMaterial : public scripting::VisualAction, public scripting::IMechanic {
 public:
  static constexpr float kWholeRepeat = 0.075f;
  static constexpr float kPixelsPerUnit = 100.f;

  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<engine::Renderer> rendererMaterial;
  bool isHorizontal = false;
  bool isLerp = false;

  // Run time.
  engine::Vector2 startPos;
  engine::Vector2 currentPos;
  bool complete = false;
  float cameraSize = 0.f;
  float screenRatio = 0.f;
  float screenUnitWidth = 0.f;
  float textureUnitWidth = 0.f;
  float k = 0.f;
  float halfScreenUnitWidth = 0.f;
  engine::Vector2 currentOffset;
  float tempStartPos = 0.f;
  float tempStartTexturePos = 0.f;

  // Whether the screen metrics are measured and usable (false before the first run).
  bool MetricsReady() const { return metricsReady_; }

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
  void Dispose() override;

 private:
  // Measures the screen and the texture; false (with one error) when the content cannot be scaled.
  bool ComputeMetrics();
  bool Held() const;
  engine::Vector2 FingerPoint(engine::Finger* finger) const;

  std::shared_ptr<engine::Material> material_;
  engine::Vector2 initialOffset_;
  bool metricsReady_ = false;
  engine::LifetimeScope listening_;
};

}  // namespace find_sort_match
