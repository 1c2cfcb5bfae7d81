/*
 * Turns touch events into steps that end when a gesture is let go at the right result.
 * BaseSwipeStep owns the flow: it checks the content, subscribes to the finger events and waits on
 * complete, while its handlers hand world points to React and Released of the concrete swipe.
 * startPos carries the measuring point from one event to the next. PanToScale uses the same flag
 * and wait, but listens to gestures of several fingers and can run a further action at the end.
 */
#include "find_sort_match/premium/swipe_steps.h"

#include <cmath>
#include <string>

#include "engine/content/content_fields.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/math/mathf.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/runtime/time.h"
#include "mechanics/core/gesture_wait.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"
#include "scripting/presentation/step_audio.h"

namespace find_sort_match {

using engine::Mathf;
using engine::Vector2;
using engine::Vector3;
using scripting::Require;
using scripting::VisualAction;

ENGINE_REGISTER(BaseSwipeStep).Base<VisualAction>().Fields(ENGINE_FIELDS(selectable));
ENGINE_REGISTER(SwipeDetect).Base<BaseSwipeStep>();
ENGINE_REGISTER(SwipeForVerticalRotate)
    .Base<BaseSwipeStep>()
    .Fields(ENGINE_FIELDS(rotateObject, moveObject, minRotationClamp, maxRotationClamp, minPosYClamp,
                          maxPosYClamp, swipeSound));
ENGINE_REGISTER(SwipeToMove).Base<BaseSwipeStep>().Fields(ENGINE_FIELDS(targetPos, gos));
ENGINE_REGISTER(SwipeToRotate)
    .Base<BaseSwipeStep>()
    .Fields(ENGINE_FIELDS(rotatePanel, frontPanels, minRotationClamp, maxRotationClamp));
ENGINE_REGISTER(SwipeToScale)
    .Base<BaseSwipeStep>()
    .Fields(ENGINE_FIELDS(scaleObject, scaleTarget, minClamp, maxClamp, magnitude, isReverse, verticalSwipe,
                          dropSound, swipeSound));
ENGINE_REGISTER(PanToScale)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(scaleObject, scaleTarget, selectable, completeAction));

namespace {

// The finger's point on the world plane through the main camera, x and y only.
Vector2 WorldPointOf(const engine::Finger& finger) {
  const Vector3 p = finger.GetWorldPosition(0.f, engine::Camera::main());
  return {p.x, p.y};
}

bool IsSelected(const engine::Ref<engine::SelectableObject>& selectable) {
  // An emptied reference counts as not selected, which is why the finger-up handlers can call
  // Deselect without a null check of their own once this test has passed.
  const engine::SelectableObject* s = selectable.get();
  return s != nullptr && s->isSelected();
}

// Content the step cannot run with, named as the missing references are.
scripting::UnassignedReferenceException ContentError(const engine::Object& owner, const std::string& what) {
  return scripting::UnassignedReferenceException(owner.GetType().name() + " on \"" + owner.name() +
                                                 "\": " + what);
}

// A list the reactions walk must have its entries; an empty entry is named with its index.
void RequireEntries(const std::vector<engine::Ref<engine::Transform>>& list, const char* field,
                    const engine::Object& owner) {
  if (list.empty()) throw ContentError(owner, std::string(field) + " is empty");
  // If the second entry of gos is empty, the error names gos[1].
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == nullptr)
      throw scripting::MissingReference(owner, std::string(field) + "[" + std::to_string(i) + "]");
}

}  // namespace

// ---- the one-finger family

bool BaseSwipeStep::Selected() const { return IsSelected(selectable); }

engine::Task<> BaseSwipeStep::OnExecuting(engine::CancellationToken token) {
  Require(selectable, *this);
  CheckContent();
  // The scope is a local of the coroutine, so it lives across the wait and goes when the run ends,
  // by cancellation too. It comes after the checks, so no handler is attached for content that was
  // refused.
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerDown, this, &BaseSwipeStep::FingerDownHandler);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &BaseSwipeStep::FingerUpdateHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &BaseSwipeStep::FingerUpHandler);
  co_await mechanics::WaitForFlag(complete, *this, token);
}

void BaseSwipeStep::FingerDownHandler(engine::Finger* finger) {
  if (finger != nullptr && Selected()) startPos = WorldPointOf(*finger);
}

void BaseSwipeStep::FingerUpdateHandler(engine::Finger* finger) {
  if (finger == nullptr || !Selected()) return;
  const Vector2 p = WorldPointOf(*finger);
  // React must see the old startPos. With startPos.x at 1.0 and p.x at 1.2 it measures 0.2 to the
  // right, and only then does 1.2 become the next start; in the other order every move would
  // measure zero.
  React(p);
  if (FollowsFinger()) startPos = p;
}

void BaseSwipeStep::FingerUpHandler(engine::Finger* finger) {
  if (finger == nullptr || !Selected()) return;
  // Deselecting comes before the test and does not depend on it, so after a failed release the
  // object has to be selected again before further updates count.
  selectable.get()->Deselect();
  if (Released(WorldPointOf(*finger))) complete = true;
}

// ---- SwipeForVerticalRotate

void SwipeForVerticalRotate::CheckContent() {
  Require(rotateObject, *this);
  Require(moveObject, *this);
}

void SwipeForVerticalRotate::React(const Vector2& p) {
  engine::Transform* turned = rotateObject.get();
  engine::Transform* raised = moveObject.get();
  if (turned == nullptr || raised == nullptr) return;
  // From (1, 1), a move to (1.3, 1.1) passes, as 0.3 across beats 0.1 up. A move to (1.3, 1.4)
  // does not, and neither turns nor raises anything.
  if (!(p.x > startPos.x && std::fabs(p.x - startPos.x) > std::fabs(p.y - startPos.y))) return;
  // The step is added first and the sum clamped: with a maximum of 180, an angle of 178 becomes
  // 183 and is set to 180.
  const float y =
      Mathf::Clamp(turned->eulerAngles().y + kDegreesPerUpdate, minRotationClamp, maxRotationClamp);
  turned->SetEulerAngles({0.f, y, 0.f});
  Vector3 at = raised->position();
  at.y = Mathf::Clamp(at.y + kRisePerUpdate, minPosYClamp, maxPosYClamp);
  raised->SetPosition(at);
  scripting::PlayStepSound(*this, swipeSound);
}

bool SwipeForVerticalRotate::Released(const Vector2&) {
  // Stopped before the result is looked at, so the sound ends on a failed release as well.
  scripting::StopStepSound(*this, swipeSound);
  const engine::Transform* turned = rotateObject.get();
  return turned != nullptr && turned->eulerAngles().y == kDoneAngle;
}

// ---- SwipeToMove

void SwipeToMove::CheckContent() {
  RequireEntries(gos, "gos", *this);
  RequireEntries(targetPos, "targetPos", *this);
  // Each moved object needs its own target; a shorter target list would leave some unpaired.
  if (targetPos.size() < gos.size())
    throw ContentError(*this, "targetPos has " + std::to_string(targetPos.size()) + " entries for " +
                                  std::to_string(gos.size()) + " in gos");
}

void SwipeToMove::React(const Vector2& p) {
  if (!(p.y < startPos.y)) return;
  // The time step serves as a fraction of the remaining way, so the motion slows as it nears the
  // goal: with 10 units left and a step of 0.02 it covers 0.2, then 0.196. Released therefore
  // accepts a near miss.
  const float t = Mathf::Clamp01(engine::Time::deltaTime());
  for (std::size_t i = 0; i < gos.size() && i < targetPos.size(); ++i) {
    engine::Transform* moved = gos[i].get();
    const engine::Transform* goal = targetPos[i].get();
    // CheckContent proved the entries at the start of the run, but an object can go away while the
    // step listens; such a pair is skipped and the others still move.
    if (moved != nullptr && goal != nullptr)
      moved->SetPosition(Vector3::Lerp(moved->position(), goal->position(), t));
  }
}

bool SwipeToMove::Released(const Vector2&) {
  if (gos.empty() || targetPos.empty()) return false;
  const engine::Transform* moved = gos.back().get();
  const engine::Transform* goal = targetPos.back().get();
  if (moved == nullptr || goal == nullptr) return false;
  const Vector3 a = moved->position();
  const Vector3 b = goal->position();
  // Depth is left out of the test: gaps of 0.2 on x and 0.25 on y pass whatever z is, while 0.35
  // on either axis fails.
  return std::fabs(a.x - b.x) < kNear && std::fabs(a.y - b.y) < kNear;
}

// ---- SwipeToRotate

void SwipeToRotate::CheckContent() { RequireEntries(rotatePanel, "rotatePanel", *this); }

void SwipeToRotate::React(const Vector2& p) {
  if (!(p.y < startPos.y)) return;
  for (const auto& entry : rotatePanel)
    if (engine::Transform* panel = entry.get()) {
      const float x =
          Mathf::Clamp(panel->eulerAngles().x + kDegreesPerUpdate, minRotationClamp, maxRotationClamp);
      panel->SetEulerAngles({x, 0.f, 0.f});
    }
  // CheckContent does not ask for frontPanels, so the list may be empty or hold empty entries.
  for (const auto& entry : frontPanels)
    if (engine::Transform* panel = entry.get()) {
      Vector3 at = panel->localPosition();
      // The whole range is 0.083, so a panel starting at the lower bound reaches the upper one at
      // the 33rd update and then stays there. One starting outside the range jumps to the nearer
      // bound.
      at.y = Mathf::Clamp(at.y + kSlidePerUpdate, kFrontMinY, kFrontMaxY);
      panel->SetLocalPosition(at);
    }
}

bool SwipeToRotate::Released(const Vector2&) {
  // The first panel alone decides the result, though all panels are tilted.
  const engine::Transform* first = rotatePanel.empty() ? nullptr : rotatePanel.front().get();
  return first != nullptr && first->eulerAngles().x == kDoneAngle;
}

// ---- SwipeToScale

void SwipeToScale::CheckContent() { Require(scaleObject, *this); }

void SwipeToScale::React(const Vector2& p) {
  engine::Transform* stretched = scaleObject.get();
  if (stretched == nullptr) return;
  const float along = verticalSwipe ? p.y : p.x;
  const float from = verticalSwipe ? startPos.y : startPos.x;
  // Without movement on the chosen axis there is neither a stretch nor a sound; movement on the
  // other axis is ignored.
  if (along == from) return;
  const float sign = isReverse ? -1.f : 1.f;
  // Only the direction counts, not the distance. With magnitude 0.01, a move to a larger
  // coordinate adds 0.01, or subtracts it when isReverse is set.
  const float step = along > from ? sign * magnitude : -sign * magnitude;
  Vector3 scale = stretched->localScale();
  // Axis returns a reference into the local copy, so this changes one component and keeps the
  // other two; nothing shows until SetLocalScale writes the copy back.
  Axis(scale) = Mathf::Clamp(Axis(scale) + step, minClamp, maxClamp);
  stretched->SetLocalScale(scale);
  scripting::PlayStepSound(*this, swipeSound);
}

bool SwipeToScale::Released(const Vector2&) {
  scripting::StopStepSound(*this, swipeSound);
  scripting::PlayStepSound(*this, dropSound);
  const engine::Transform* stretched = scaleObject.get();
  if (stretched == nullptr) return false;
  Vector3 scale = stretched->localScale();
  const float a = Axis(scale);
  // For a scaleTarget of 0.8, a scale of 0.76 passes and 0.86 does not.
  return a > scaleTarget - kTolerance && a < scaleTarget + kTolerance;
}

// ---- PanToScale

engine::Task<> PanToScale::OnExecuting(engine::CancellationToken token) {
  Require(scaleObject, *this);
  Require(selectable, *this);
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnGesture, this, &PanToScale::OnGestureHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &PanToScale::FingerUpHandler);
  co_await mechanics::WaitForFlag(complete, *this, token);
  // The follow-up is awaited inside this step, so the step ends only after completeAction has.
  if (VisualAction* then = completeAction.get()) {
    engine::Task<> follow = then->Execute(token);
    co_await follow;
  }
}

void PanToScale::OnGestureHandler(const std::vector<engine::Finger*>& fingers) {
  engine::Transform* stretched = scaleObject.get();
  if (stretched == nullptr || !IsSelected(selectable) || fingers.size() != kFingers) return;
  if (!(engine::TouchInput::GetScreenDistance(fingers) > kMinSpread)) return;
  // Growth is by elapsed time, not a fixed amount per event: going from 0.66 to 1 takes gesture
  // frames adding up to about 0.34 seconds. The handler never shrinks the object below where it
  // stood, except to bring it down to 1.
  const float x = Mathf::Clamp(stretched->localScale().x + engine::Time::deltaTime(), kMinScale, kMaxScale);
  stretched->SetLocalScale({x, 1.f, 1.f});
}

void PanToScale::FingerUpHandler(engine::Finger*) {
  // The first finger lifted deselects the object and makes the test; the lifts of the other
  // fingers then stop here.
  if (!IsSelected(selectable)) return;
  selectable.get()->Deselect();
  const engine::Transform* stretched = scaleObject.get();
  // The gesture cannot stretch beyond kMaxScale, so a scaleTarget above 1 is out of its reach.
  if (stretched != nullptr && stretched->localScale().x >= scaleTarget) complete = true;
}

}  // namespace find_sort_match
