#pragma once

#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.h"
#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/tasks/routine.h"
#include "engine/tween/tween.h"
#include "mechanics/slots/drop_slots.h"
#include "scripting/areas/box_area.h"

// Feedback while the player handles a level object: a puff of dust, a tween or a skeletal
// animation while it is held, an object that appears once every slot holds the right thing. None
// is a step of the script; each hooks its events while enabled.
namespace level_objects {

// A tween set up in the content, played and paused by other components. The tween is made at the
// first Play and then only paused and resumed; it dies with this component.
class TweenAnimation : public engine::Behaviour {
 public:
  enum class Kind : int { Move = 0, LocalMove = 1, Scale = 2, LocalRotate = 3 };

  // Empty: this object.
  engine::Ref<engine::Transform> target;
  Kind animationType = Kind::Move;
  engine::Vector3 endValue;
  float duration = 1.f;
  float delay = 0.f;
  int easeType = 0;  // the tween library's default when unset
  int loops = 1;     // -1 loops for ever
  engine::LoopType loopType = engine::LoopType::Restart;
  bool isRelative = false;

  void Play();
  void Pause();
  bool IsPlaying() const { return tween_.IsPlaying(); }

 private:
  engine::TweenHandle tween_;
};

// A puff of dust when the player rubs selectArea: a press inside the area that then moves plays
// one puff (the dust visual flies from its start up and left for 1 s), at most one per press.
class DustEffect : public engine::Behaviour {
 public:
  static constexpr float kPuffSeconds = 1.f;

  engine::Ref<scripting::BoxArea> selectArea;
  engine::Ref<engine::GameObject> renderer;
  // Run time.
  engine::Camera* mainCamera = nullptr;
  bool selected = false;
  bool playEffect = false;
  bool dragging = false;
  engine::Vector2 startPos;
  engine::Vector2 prevFingerScreenPosition;

  void OnEnable() override;
  void Start() override;
  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 private:
  engine::Routine Puff();
};

// Gone at once, then shrunk to nothing after delayTime.
class AutoDestroy : public engine::Behaviour {
 public:
  static constexpr float kShrinkSeconds = 0.1f;

  float delayTime = 0.f;

  void Start() override;
};

// areaToActivate's object is on exactly while every slot of `areas` holds an object of its own
// group (no slots: always on).
class ActivateTarget : public engine::Behaviour {
 public:
  engine::Ref<mechanics::TargetArea> areaToActivate;
  std::vector<engine::Ref<mechanics::TargetArea>> areas;

  bool AllFilled() const;
  void Update() override;
};

// While selectable is held its tween and moveSFX play; any finger up pauses and stops them.
class PlayTweenAnimOnSelect : public engine::Behaviour {
 public:
  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<TweenAnimation> tweenAnimation;
  std::string moveSFX;

  void OnEnable() override;
  void FingerDownHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 private:
  engine::Routine PlayAtEndOfFrame();
};

// While selectable is held its skeleton loops startAnim on `track`; any finger up plays endAnim.
class PlayAnimAfterSelect : public engine::Behaviour {
 public:
  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<engine::BaseSkeletonAnimation> spineAnim;
  std::string startAnim;
  std::string endAnim;
  int track = 0;

  void OnEnable() override;
  void FingerDownHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 private:
  engine::Routine PlayAtEndOfFrame();
};

}  // namespace level_objects
