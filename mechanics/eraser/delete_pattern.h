#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/input/touch.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/scene/transform.h"
#include "engine/tasks/cancellation.h"
#include "mechanics/draw/check_bound_state.h"
#include "mechanics/eraser/eraser.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/core/visual_action.h"

namespace mechanics {

// Rub along a pattern with the eraser: while a finger is down the overlay's brush stamps a trail at
// the erase point (the finger plus `eraseAreaCenterOffset`) and the visible tool trails behind it.
// The erase point ticks off the checkpoints under `pointRoot` (kept across strokes); entering a
// box under `wrongPointRoot` spoils the stroke. The step ends at a finger up once every checkpoint
// is passed and the erase point has kept out of the forbidden boxes since. A failed or cancelled
// wait is logged and the run ends normally.
class DeletePattern : public scripting::VisualAction, public scripting::IPathHintable {
 public:
  static constexpr float brushRadius = 1.f;
  static constexpr float kToolSmoothTime = 0.15f;

  engine::Ref<Eraser> eraser;
  engine::Ref<EraserBrush> eraserBrush;
  engine::Ref<engine::Transform> pointRoot;
  engine::Ref<engine::Transform> wrongPointRoot;
  engine::Vector3 checkBoxSize;
  engine::Vector3 wrongBoxSize;  // zero: the size of the checkpoints
  engine::Vector3 eraseAreaCenterOffset;
  engine::Vector3 brushHeaderOffset;
  bool autoClearBrush = true;
  bool clearEraseOnFingerUp = true;

  std::vector<engine::Vector3> Path() const override { return path_; }

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);
  // Every checkpoint passed (true without checkpoints).
  bool CheckComplete() const;

  const std::vector<CheckBoundState>& Bounds() const { return bounds; }
  const std::vector<CheckBoundState>& WrongBounds() const { return wrongBounds; }
  bool IsDone() const { return done; }
  const engine::Vector3& EraseCenter() const { return eraseCenter; }

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

  engine::Camera* gameCamera = nullptr;
  std::vector<CheckBoundState> bounds;
  std::vector<CheckBoundState> wrongBounds;
  bool done = false;
  bool completeAfterFingerUp = false;
  bool fingerDown = false;
  bool overWrongPoint = false;
  engine::Vector3 velocity;
  engine::Vector3 brushPos;
  engine::Vector3 eraseCenter;

 private:
  engine::Vector3 WorldPoint(const engine::Finger& finger) const;

  std::vector<engine::Vector3> path_;
};

}  // namespace mechanics
