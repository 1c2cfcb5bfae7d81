/*
 * Rubs out a pattern by passing the eraser over a set of check boxes while avoiding wrong ones. A
 * run prepares the eraser overlay, adds the boxes and attaches the finger handlers, then waits for
 * completeAfterFingerUp. Each accepted update moves the overlay's brush and the visible tool, then
 * tests the erase centre against the boxes and sets done; the finger up turns done into
 * completion. The ticks last over finger ups, so the pattern may be finished in several strokes,
 * but a stroke that touches a wrong box cannot finish it.
 */
#include "mechanics/eraser/delete_pattern.h"

#include <exception>
#include <limits>
#include <string>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/math/bounds.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "framework/extensions/transform_extension.h"
#include "mechanics/core/gesture_wait.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"

namespace mechanics {

using scripting::Require;

ENGINE_REGISTER(DeletePattern)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(eraser, eraserBrush, pointRoot, wrongPointRoot, checkBoxSize, wrongBoxSize,
                          eraseAreaCenterOffset, brushHeaderOffset, autoClearBrush, clearEraseOnFingerUp));

namespace {

void AddBoxes(const engine::Transform& root, const engine::Vector3& size, std::vector<CheckBoundState>& out) {
  for (const auto& child : root.children())
    out.emplace_back(engine::Bounds(child->transform()->position(), size));
}

// The failure as the step reports it: its message, then where it happened (there is no native stack).
std::string FailureText(const std::exception_ptr& failure, const engine::Object& step) {
  // Rethrowing is the way to read the message from an exception_ptr; the pointer must not be null,
  // which the caller has checked.
  std::string message;
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    message = error.what();
  } catch (...) {
    message = "unknown failure";
  }
  return message + "\n  at DeletePattern.OnExecuting (" + step.name() + ")";
}

}  // namespace

engine::Task<> DeletePattern::OnInitializing() {
  co_await VisualAction::OnInitializing();
  if (!wrongPointRoot) {
    engine::GameObject* wrong = engine::GameObject::Create("WrongPoints");
    wrong->transform()->SetParent(transform(), false);
    wrongPointRoot = wrong->transform();
  }
  gameCamera = engine::Camera::main();
  bounds.clear();
  bounds.reserve(2);
  wrongBounds.clear();
  wrongBounds.reserve(2);
  path_ = framework::TransformExtension::GetChildrenPositions(pointRoot.get());
  // An unset wrong size, of length under 0.00001, takes the size of the right boxes.
  if (wrongBoxSize.sqrMagnitude() < 1e-10f) wrongBoxSize = checkBoxSize;
}

engine::Task<> DeletePattern::OnExecuting(engine::CancellationToken token) {
  Eraser& overlay = Require(eraser, *this);
  // Only checked here, so that a missing tool fails the run before the overlay is changed.
  Require(eraserBrush, *this);
  const engine::Transform& points = Require(pointRoot, *this);
  overlay.Init();
  overlay.SetBrushSize(brushRadius);
  overlay.CopyCamera(gameCamera != nullptr ? gameCamera : engine::Camera::main());
  overlay.ScaleMask();

  // Added beside the boxes of any earlier run of this step. A later run (a replayed timeline) waits
  // for a stroke of its own: the earlier run's completion does not carry over.
  done = false;
  completeAfterFingerUp = false;
  // Boxes pile up over runs: with three points a second run holds six, and the three new ones
  // start unticked, so they must be passed anew.
  AddBoxes(points, checkBoxSize, bounds);
  if (const engine::Transform* wrong = wrongPointRoot.get()) AddBoxes(*wrong, wrongBoxSize, wrongBounds);

  // The handlers live as long as this run, however it ends, and go the moment the step is destroyed.
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerDown, this, &DeletePattern::FingerDownHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &DeletePattern::FingerUpHandler);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &DeletePattern::FingerUpdateHandler);

  // Whatever the wait throws is kept, so that clearing the brush and removing the handlers still
  // happen; it is logged and then dropped unless the step is being destroyed.
  std::exception_ptr failed;
  try {
    co_await WaitForFlag(completeAfterFingerUp, *this, token);
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) engine::Log::Error(FailureText(failed, *gameObject()));

  if (autoClearBrush) {
    if (Eraser* target = eraser.get()) {
      try {
        target->Clear();
      } catch (const std::exception& error) {
        engine::Log::Error("DeletePattern " + gameObject()->name() + ": " + error.what());
      }
    }
  }
  run.End();
  // Nothing of a level outlives it: a step going away ends its run cancelled.
  if (failed && IsDestroyPending()) std::rethrow_exception(failed);
}

engine::Vector3 DeletePattern::WorldPoint(const engine::Finger& finger) const {
  const Eraser* overlay = eraser.get();
  const engine::Camera* camera = overlay != nullptr ? overlay->MaskCamera() : nullptr;
  if (camera == nullptr) camera = gameCamera != nullptr ? gameCamera : engine::Camera::main();
  if (camera == nullptr) return engine::Vector3::zero();
  return camera->ScreenToWorldPoint({finger.screenPosition.x, finger.screenPosition.y, 0.f});
}

void DeletePattern::FingerDownHandler(engine::Finger* finger) {
  if (finger == nullptr || completeAfterFingerUp) return;
  fingerDown = true;
  const engine::Vector3 w = WorldPoint(*finger);
  if (EraserBrush* tool = eraserBrush.get()) {
    // Placed straight at the finger, so the tool does not glide in from where the last stroke left
    // it.
    if (engine::Transform* t = tool->Transform()) t->SetPosition({w.x, w.y, 0.f});
    tool->SetActive(true);
  }
  if (Eraser* overlay = eraser.get()) overlay->SetActiveBrush(true);
}

void DeletePattern::FingerUpdateHandler(engine::Finger* finger) {
  if (finger == nullptr || !fingerDown) return;
  const engine::Vector3 w = WorldPoint(*finger);
  // Two points come from one finger: eraseCenter is erased and tested, brushPos only guides the
  // tool. With the finger at (1, 2) and a centre offset of (0, 0.5) the tested point is (1, 2.5,
  // 0).
  eraseCenter = {w.x + eraseAreaCenterOffset.x, w.y + eraseAreaCenterOffset.y, 0.f};
  brushPos = {w.x + brushHeaderOffset.x, w.y + brushHeaderOffset.y, brushHeaderOffset.z};
  if (Eraser* overlay = eraser.get()) overlay->SetBrushPosition(eraseCenter);
  // The tool trails its goal, with velocity carried from one update to the next; the box tests do
  // not depend on that lag.
  if (EraserBrush* tool = eraserBrush.get())
    if (engine::Transform* t = tool->Transform())
      t->SetPosition(engine::Vector3::SmoothDamp(t->position(), brushPos, velocity, kToolSmoothTime,
                                                 std::numeric_limits<float>::infinity(),
                                                 engine::Time::deltaTime()));
  if (overWrongPoint) return;
  // Wrong boxes are tested first, so a point inside both kinds counts as wrong, and even a
  // finished pattern loses done for this stroke.
  for (const CheckBoundState& wrong : wrongBounds) {
    if (wrong.Bounds().Contains(eraseCenter)) {
      done = false;
      overWrongPoint = true;
      return;
    }
  }
  for (CheckBoundState& box : bounds)
    if (!box.Done) box.Done = box.Bounds().Contains(eraseCenter);
  if (!done) done = CheckComplete();
}

void DeletePattern::FingerUpHandler(engine::Finger*) {
  if (completeAfterFingerUp) return;
  fingerDown = false;
  if (Eraser* overlay = eraser.get()) overlay->SetActiveBrush(false);
  if (EraserBrush* tool = eraserBrush.get()) tool->SetActive(false);
  overWrongPoint = false;
  if (done) {
    completeAfterFingerUp = true;
  } else if (clearEraseOnFingerUp) {
    if (Eraser* overlay = eraser.get()) overlay->Clear();
  }
}

bool DeletePattern::CheckComplete() const {
  // With no boxes at all this is true, so the first update that touches no wrong box sets done.
  for (const CheckBoundState& box : bounds)
    if (!box.Done) return false;
  return true;
}

}  // namespace mechanics
