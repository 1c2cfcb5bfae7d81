#pragma once

#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.h"
#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/math/vector2.h"
#include "engine/render/camera.h"
#include "engine/scene/transform.h"
#include "mechanics/drag/drag_in.h"
#include "scripting/areas/base_area.h"
#include "scripting/areas/box_area.h"
#include "scripting/core/loggable_action.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/core/visual_action.h"

namespace mechanics {

// Below this squared distance (pixels) between two updates a finger counts as still.
inline constexpr float kStillFinger = 1e-10f;

// Whether the skeleton's current entry on the track has played out; true with no entry at all.
bool IsTrackComplete(const engine::Ref<engine::BaseSkeletonAnimation>& skeleton, int track,
                     const engine::Object& owner);

// While the player moves the selected object with insideObject inside insideArea, the skeleton plays
// (time scale timeScale, soundMove at each playing update); a finger at rest (kHoldLimit seconds in
// all, added up over the whole run), leaving the area or a deselect pauses it (time scale 0). The
// step completes when the entry on `track` has played out. Each run raises OnTriggered once, when
// it ends, cancelled or not.
class MoveObjectInsideArea : public scripting::VisualAction, public scripting::ILoggableAction {
 public:
  static constexpr float kHoldLimit = 1.5f;

  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<engine::Transform> insideObject;
  engine::Ref<scripting::BoxArea> insideArea;
  std::string soundMove;
  engine::Ref<engine::BaseSkeletonAnimation> skeletonAnimation;
  int track = 0;
  float timeScale = 0.f;

  // Run time.
  engine::Vector2 previousFingerPos;
  bool moving = false;
  float holdTime = 0.f;  // reset only on reaching kHoldLimit
  bool isTrackingStart = false;

  bool IsAnimationComplete() const { return IsTrackComplete(skeletonAnimation, track, *this); }

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::SelectableObject* select);

  const std::string& EventName() const override { return eventName_; }
  void SetEventName(const std::string& name) override { eventName_ = name; }
  std::string GetEventName() const override;

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  void SetTimeScale(float scale);
  void StopMoveSound();
  std::string eventName_;
  bool soundOn_ = false;  // soundMove asked for since it was last stopped
};

// Strokes that start inside moveArea and go in a listed direction play the skeleton (moveSFX, and a
// medium pulse with vibrateWhilePlaying); a stroke another way, a release or leaving the area pauses
// it, and so do kHoldLimit seconds of still updates counted against a listed direction (a still
// finger reads as Down). Entries are applied in list order, so the last that applies decides. The
// step completes when the entry on `track` has played out; OnTriggered once per run, at its end.
class MoveToPlayAnim : public scripting::VisualAction, public scripting::ILoggableAction {
 public:
  enum class Direction { Left = 0, Right = 1, Up = 2, Down = 3 };
  static constexpr float kHoldLimit = 1.f;

  engine::Ref<engine::BaseSkeletonAnimation> skeletonAnimation;
  int track = 0;
  float timeScale = 0.f;
  engine::Ref<scripting::BaseArea> moveArea;
  std::vector<Direction> directions;
  bool vibrateWhilePlaying = false;
  std::string moveSFX;

  // Run time.
  bool touchedInside = false;
  engine::Vector2 previousFingerPos;
  engine::Vector2 currentFingerPos;
  Direction currentDirection = Direction::Left;
  float holdTime = 0.f;  // reset only on reaching kHoldLimit
  bool isTrackingStart = false;

  bool IsAnimationComplete() const { return IsTrackComplete(skeletonAnimation, track, *this); }
  // The direction of a finger move: the larger component decides, ties and no move read as Up/Down.
  static Direction DirectionOf(const engine::Vector2& move);

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

  const std::string& EventName() const override { return eventName_; }
  void SetEventName(const std::string& name) override { eventName_ = name; }
  std::string GetEventName() const override;

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  void SetTimeScale(float scale);
  std::string eventName_;
};

// A drag that starts in startArea poses the skeleton's animation at the fraction of the way from
// startArea to endArea along one axis (the finger taken at depth kFingerDepth); the step completes
// when the finger reaches endArea. A cancelled run ends as completed.
class DragSpineAnim : public scripting::VisualAction, public scripting::IMechanic {
 public:
  static constexpr float kFingerDepth = 20.f;

  engine::Ref<scripting::BaseArea> startArea;
  engine::Ref<scripting::BaseArea> endArea;
  Orientation orientation = Orientation::Vertical;
  engine::Ref<engine::BaseSkeletonAnimation> skeletonAnimation;
  std::string animation;
  bool isLoop = false;
  int track = 0;

  // Run time.
  engine::Ref<engine::Camera> camera;
  bool isComplete = false;  // never reset
  bool startDrag = false;   // never reset

  // The fraction of v between a (0) and b (1), clamped, in either order of a and b.
  static float Fraction(float a, float b, float v);
  static float CalculateHorizontalPercentage(const engine::Vector2& startAreaPos,
                                             const engine::Vector2& endAreaPos, const engine::Vector2& pos);
  static float CalculateVerticalPercentage(const engine::Vector2& startAreaPos,
                                           const engine::Vector2& endAreaPos, const engine::Vector2& pos);

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace mechanics
