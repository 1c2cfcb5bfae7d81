/*
 * Three steps in which a finger drives a skeleton animation. The first two freeze the skeleton's
 * clock at initialisation, let it run while the finger moves in the right place, and end when the
 * track has played out; a hold timer lets short pauses pass before the clock stops. The third does
 * without the clock: it turns the finger's place between two areas into a track time, and ends
 * when the finger is inside the end area. In each, handlers hooked for the run change the state
 * that the run's wait looks at.
 */
#include "mechanics/scrub/anim_scrub.h"

#include <cmath>
#include <exception>

#include "engine/core/type_registry.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "mechanics/core/gesture_wait.h"
#include "mechanics/tap/tap_support.h"
#include "platform/device/vibration.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_scope.h"
#include "scripting/presentation/step_audio.h"
#include "scripting/skeletal/skeletal_steps.h"

namespace mechanics {

using scripting::Require;

ENGINE_REGISTER(MoveObjectInsideArea)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(selectable, insideObject, insideArea, soundMove, skeletonAnimation, track,
                          timeScale));
ENGINE_REGISTER(MoveToPlayAnim)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(skeletonAnimation, track, timeScale, moveArea, directions, vibrateWhilePlaying,
                          moveSFX));
ENGINE_REGISTER(DragSpineAnim)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(startArea, endArea, orientation, skeletonAnimation, animation, isLoop, track));

namespace {

std::string SkeletonName(const engine::Ref<engine::BaseSkeletonAnimation>& skeleton) {
  const engine::BaseSkeletonAnimation* s = skeleton.get();
  // A missing skeleton gives an empty name, so an event name can still be built.
  return s != nullptr ? s->gameObject()->name() : std::string();
}

bool IsStill(const engine::Vector2& from, const engine::Vector2& to) {
  // Both sides are squared lengths, which spares a square root at each update.
  return (to - from).sqrMagnitude() < kStillFinger;
}

}  // namespace

bool IsTrackComplete(const engine::Ref<engine::BaseSkeletonAnimation>& skeleton, int track,
                     const engine::Object& owner) {
  const std::shared_ptr<engine::TrackEntry> entry =
      scripting::RequireState(skeleton, owner).GetCurrent(track);
  // An empty track counts as complete, so a wait on it ends instead of hanging.
  return entry == nullptr || entry->IsComplete();
}

// ---- MoveObjectInsideArea

std::string MoveObjectInsideArea::GetEventName() const {
  return "Move Object Inside Area " + SkeletonName(skeletonAnimation);
}

// The scale is set on the skeleton component; DragSpineAnim sets it on the track entry instead.
void MoveObjectInsideArea::SetTimeScale(float scale) { Require(skeletonAnimation, *this).timeScale = scale; }

engine::Task<> MoveObjectInsideArea::OnInitializing() {
  co_await VisualAction::OnInitializing();
  // The animation must stand still until the first valid move.
  SetTimeScale(0.f);
}

engine::Task<> MoveObjectInsideArea::OnExecuting(engine::CancellationToken token) {
  // Cleared for each run, so that the end handler below logs this run even if an earlier one was
  // logged.
  isTrackingStart = false;
  bool played = false;  // outlives the scope, which reads it as it ends
  scripting::StepScope run(*this);
  // Ended last: a run that did not play the animation out stops its sound.
  run.OnEnd([this, &played] {
    if (!played && soundOn_) StopMoveSound();
  });
  run.Listen(engine::TouchInput::OnFingerDown, this, &MoveObjectInsideArea::FingerDownHandler);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &MoveObjectInsideArea::FingerUpdateHandler);
  // The pause hangs on the deselection, not on finger up, so it follows whatever deselects the
  // object.
  run.Listen(Require(selectable, *this).OnDeselected, this, &MoveObjectInsideArea::FingerUpHandler);
  // Ended first: however the run ends, it is logged once.
  run.OnEnd([this] {
    if (isTrackingStart) return;
    isTrackingStart = true;
    OnTriggered.Invoke(this, true);
  });
  // No handler sets a flag here; the track itself is asked whether it has played to its end.
  co_await WaitForCondition([this] { return IsAnimationComplete(); }, *this, token);
  played = true;
}

void MoveObjectInsideArea::FingerDownHandler(engine::Finger* finger) {
  // Without this the first update of a new touch would be measured from where the last touch ended
  // and taken for a move.
  if (finger != nullptr) previousFingerPos = finger->screenPosition;
}

void MoveObjectInsideArea::FingerUpdateHandler(engine::Finger* finger) {
  if (finger == nullptr || !Require(selectable, *this).isSelected()) return;
  const engine::Vector3 at = Require(insideObject, *this).position();
  // It is the object that must be inside, not the finger. Outside, the clock stops but moving and
  // holdTime are kept, so play can resume once the object is back.
  if (!Require(insideArea, *this).ContainsWorldSpace(engine::Vector2(at.x, at.y))) {
    SetTimeScale(0.f);
    return;
  }
  if (IsStill(previousFingerPos, finger->screenPosition)) {
    // Still time adds up over separate pauses, since a move does not clear it; two pauses of half
    // kHoldLimit each stop the animation just as one full pause does.
    holdTime += engine::Time::deltaTime();
  } else {
    moving = true;
  }
  // Until the limit is reached moving stays true, so the animation plays on through a short pause.
  if (holdTime >= kHoldLimit) {
    holdTime = 0.f;
    // After a full hold the finger has to move again before the clock restarts.
    moving = false;
    SetTimeScale(0.f);
  } else if (moving) {
    SetTimeScale(timeScale);
    scripting::PlayStepSound(*this, soundMove);
    soundOn_ = true;
  } else {
    SetTimeScale(0.f);
  }
  previousFingerPos = finger->screenPosition;
}

void MoveObjectInsideArea::FingerUpHandler(engine::SelectableObject*) {
  SetTimeScale(0.f);
  // The next selection then starts paused, and a finger that is merely resting does not set the
  // animation going.
  moving = false;
  // The animation has paused; its sound goes with it.
  if (soundOn_) StopMoveSound();
}

void MoveObjectInsideArea::StopMoveSound() {
  scripting::StopStepSound(*this, soundMove);
  soundOn_ = false;
}

// ---- MoveToPlayAnim

std::string MoveToPlayAnim::GetEventName() const {
  return "Move to Play Anim " + SkeletonName(skeletonAnimation);
}

void MoveToPlayAnim::SetTimeScale(float scale) { Require(skeletonAnimation, *this).timeScale = scale; }

MoveToPlayAnim::Direction MoveToPlayAnim::DirectionOf(const engine::Vector2& move) {
  // The longer axis decides: (3,-2) is Right. A tie goes to the vertical, so (2,2) is Up, and no
  // move at all comes out as Down, which is why the caller also has to ask IsStill.
  if (std::fabs(move.x) > std::fabs(move.y)) return move.x > 0.f ? Direction::Right : Direction::Left;
  return move.y > 0.f ? Direction::Up : Direction::Down;
}

engine::Task<> MoveToPlayAnim::OnInitializing() {
  co_await VisualAction::OnInitializing();
  SetTimeScale(0.f);
}

engine::Task<> MoveToPlayAnim::OnExecuting(engine::CancellationToken token) {
  isTrackingStart = false;
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerDown, this, &MoveToPlayAnim::FingerDownHandler);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &MoveToPlayAnim::FingerUpdateHandler);
  run.Listen(engine::TouchInput::OnFingerUp, this, &MoveToPlayAnim::FingerUpHandler);
  // However the run ends, it is logged once.
  run.OnEnd([this] {
    if (isTrackingStart) return;
    OnTriggered.Invoke(this, true);
    isTrackingStart = true;
  });
  co_await WaitForCondition([this] { return IsAnimationComplete(); }, *this, token);
}

void MoveToPlayAnim::FingerDownHandler(engine::Finger* finger) {
  if (finger == nullptr) return;
  previousFingerPos = finger->screenPosition;
  // Only a press inside the area arms the step; a finger that slides in from outside does not
  // start the animation.
  if (AreaHoldsFinger(moveArea, *finger, nullptr, *this)) touchedInside = true;
}

void MoveToPlayAnim::FingerUpdateHandler(engine::Finger* finger) {
  if (finger == nullptr) return;
  currentFingerPos = finger->screenPosition;
  if (!touchedInside || !AreaHoldsFinger(moveArea, *finger, nullptr, *this)) {
    // Kept current even while nothing plays, so the first direction after coming back is taken
    // from one update's move and not from the whole way outside.
    previousFingerPos = currentFingerPos;
    SetTimeScale(0.f);
    return;
  }
  currentDirection = DirectionOf(currentFingerPos - previousFingerPos);
  const bool still = IsStill(previousFingerPos, currentFingerPos);
  for (const Direction listed : directions) {
    if (currentDirection == listed) {
      // A finished animation is treated like a resting finger, so no further sound or pulse is
      // asked for however the finger moves.
      if (still || IsAnimationComplete()) {
        holdTime += engine::Time::deltaTime();
        // Below the limit the clock is left as it is, which carries the animation over a brief
        // stop.
        if (holdTime >= kHoldLimit) {
          scripting::StopStepSound(*this, moveSFX);
          SetTimeScale(0.f);
          holdTime = 0.f;
        }
      } else {
        SetTimeScale(timeScale);
        scripting::PlayStepSound(*this, moveSFX);
        if (vibrateWhilePlaying) platform::Haptics::Play(platform::HapticStrength::Medium);
      }
    } else if (!still) {
      SetTimeScale(0.f);
    }
  }
  previousFingerPos = currentFingerPos;
}

void MoveToPlayAnim::FingerUpHandler(engine::Finger*) {
  // The next touch has to begin inside the area again.
  touchedInside = false;
  scripting::StopStepSound(*this, moveSFX);
  SetTimeScale(0.f);
}

// ---- DragSpineAnim

float DragSpineAnim::Fraction(float a, float b, float v) {
  // The ends may come in either order, and values beyond them are held at 0 or 1. From 4 to 0, a
  // value of 1 gives |(1 - 4) / (0 - 4)| = 0.75. Equal ends go to the second branch, where one of
  // the two tests always holds for an ordinary number, so the division by zero is not reached.
  if (a > b) {
    if (v <= b) return 1.f;
    if (v >= a) return 0.f;
  } else {
    if (v >= b) return 1.f;
    if (v <= a) return 0.f;
  }
  return std::fabs((v - a) / (b - a));
}

float DragSpineAnim::CalculateHorizontalPercentage(const engine::Vector2& startAreaPos,
                                                   const engine::Vector2& endAreaPos,
                                                   const engine::Vector2& pos) {
  return Fraction(startAreaPos.x, endAreaPos.x, pos.x);
}

float DragSpineAnim::CalculateVerticalPercentage(const engine::Vector2& startAreaPos,
                                                 const engine::Vector2& endAreaPos,
                                                 const engine::Vector2& pos) {
  return Fraction(startAreaPos.y, endAreaPos.y, pos.y);
}

engine::Task<> DragSpineAnim::OnInitializing() {
  co_await VisualAction::OnInitializing();
  camera = engine::Camera::main();
}

engine::Task<> DragSpineAnim::OnExecuting(engine::CancellationToken token) {
  scripting::StepScope run(*this);
  run.Listen(engine::TouchInput::OnFingerDown, this, &DragSpineAnim::FingerDownHandler);
  run.Listen(engine::TouchInput::OnFingerUpdate, this, &DragSpineAnim::FingerUpdateHandler);
  // The script's cancellation ends this step as done; a level that is going away still ends it.
  co_await WaitForFlag(isComplete, *this, token, OnCancel::Exit);
}

void DragSpineAnim::FingerDownHandler(engine::Finger* finger) {
  if (finger == nullptr) return;
  // The update handler uses the same depth and camera, so the start and end areas are tested
  // against comparable points.
  const engine::Vector3 p = finger->GetWorldPosition(kFingerDepth, camera.get());
  // The run hooks no finger up, so a lift does not disarm the drag, and a later touch carries on
  // from wherever it lands.
  if (Require(startArea, *this).ContainsWorldSpace(engine::Vector2(p.x, p.y))) startDrag = true;
}

void DragSpineAnim::FingerUpdateHandler(engine::Finger* finger) {
  if (finger == nullptr || !startDrag || isComplete) return;
  const engine::Vector3 p = finger->GetWorldPosition(kFingerDepth, camera.get());
  // The area positions are read at each update, so the fraction stays right if the areas move
  // during the drag.
  const engine::Vector3 s = Require(startArea, *this).transform()->position();
  scripting::BaseArea& end = Require(endArea, *this);
  const engine::Vector3 e = end.transform()->position();
  float g = 0.f;
  if (orientation == Orientation::Vertical) g = Fraction(s.y, e.y, p.y);
  if (orientation == Orientation::Horizontal) g = Fraction(s.x, e.x, p.x);
  scripting::RequireState(skeletonAnimation, *this);
  if (const std::shared_ptr<engine::TrackEntry> entry =
          PlayTrack(skeletonAnimation, track, animation, isLoop, *this)) {
    // Held still at the pose: no time passes on it and there is nothing to mix from.
    entry->timeScale = 0.f;
    entry->mixDuration = 0.f;
    // The time is set outright, so the pose follows the finger backwards as well as forwards: a
    // fraction of 0.25 in an animation of 2 seconds shows the pose at 0.5.
    entry->trackTime = g * entry->animation().duration;
  }
  // The area decides, not the fraction: a finger level with the end but off to the side shows the
  // last pose without completing the step. The test comes after the pose, so the completing update
  // still sets its own.
  if (end.ContainsWorldSpace(engine::Vector2(p.x, p.y))) isComplete = true;
}

}  // namespace mechanics
