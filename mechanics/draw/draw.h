#pragma once

#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/input/touch.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tasks/cancellation.h"
#include "mechanics/draw/check_bound_state.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/core/visual_action.h"

namespace mechanics {

// Asks for a line through every child of `pointRoot` in one stroke. A pencil follows the finger and
// a black line grows under its tip; the step ends at the finger up that closes a stroke which passed
// every checkpoint, and any other finger up wipes the stroke. Cancellation ends the run quietly.
class Draw : public scripting::VisualAction, public scripting::IPathHint, public scripting::IMechanic {
 public:
  using CheckBoundState = mechanics::CheckBoundState;

  static constexpr const char* kPencilPath = "Draw_Pencil";
  static const engine::Color LineColor;
  static const engine::Vector2 PenOffset;   // from the finger to the pencil's tip
  static const engine::Vector3 PencilPark;  // where a pencil waits off screen

  float lineWidth = 0.15f;
  engine::Vector3 checkBoxSize{2.f, 2.f, 2.f};
  engine::Ref<engine::Transform> pointRoot;

  std::vector<engine::Vector3> Path() const override { return path; }

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);
  void Dispose() override;

  const std::vector<CheckBoundState>& Bounds() const { return bounds; }
  const std::vector<engine::Vector2>& Points() const { return points; }
  engine::Transform* Pencil() const { return pencilTrans.get(); }
  bool IsDone() const { return done; }

  // The shared pencil template, loaded once for the process (null when the resource is missing).
  static engine::GameObject* PencilPrefab();

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

  engine::Camera* renderCamera = nullptr;
  engine::Ref<engine::LineRenderer> lineRenderer;
  std::vector<engine::Vector2> points;
  std::vector<CheckBoundState> bounds;
  engine::Ref<engine::Transform> pencilTrans;
  std::vector<engine::Vector3> path;
  bool fingerDown = false;
  bool done = false;
  bool completeAfterFingerUp = false;

 private:
  void CreatePencil();
  void DespawnPencil();
  void WipeStroke();
};

}  // namespace mechanics
