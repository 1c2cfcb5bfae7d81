#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.h"
#include "engine/core/ref.h"
#include "engine/events/scene_event.h"
#include "engine/input/selectable_object.h"
#include "engine/math/vector3.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/tasks/routine.h"
#include "engine/tasks/task.h"
#include "mechanics/objects/draggable_object.h"
#include "scripting/areas/base_area.h"
#include "scripting/core/loggable_action.h"
#include "scripting/core/visual_action.h"
#include "scripting/core/visual_condition.h"

// The bird-sorting level: birds of ten sizes fly onto two rows of perches; the player drags them
// from perch to perch, and a bird let go anywhere else flies between the screen's sides until it
// is grabbed again.

namespace level_objects {

class Bird;

// Each content fault is written once per object: conditions and reactions are asked again and
// again, and one line naming the object says enough.
class FaultOnce {
 public:
  void Report(const engine::Object& owner, const std::string& what);

 private:
  std::vector<std::string> reported_;
};

enum class EBirdState : int { Idle = 0, Fly = 1, Selected = 2 };

// A perch: takes one bird dropped inside its area.
class BirdPlace : public engine::Behaviour {
 public:
  engine::Ref<scripting::BaseArea> areaCheck;
  engine::Ref<engine::Transform> targetPos;
  // Raised when a dropped bird takes the perch (not by the intro's landing).
  engine::SceneEvent OnBirdPlace;
  // Run time.
  engine::Ref<Bird> currentBird;

  bool IsEmpty() const { return currentBird.get() == nullptr; }
  // False when the perch is taken or the bird's (x, y) lies outside the area; else takes it.
  bool PlaceBird(Bird* bird);
  // The held bird's size, or -1 when empty.
  int GetBirdSize() const;
  void SetBird(Bird* bird) { currentBird = bird; }
  void ReleaseCurrentBird() { currentBird = nullptr; }
  engine::Transform* GetTargetPosition() const { return targetPos.get(); }

 private:
  FaultOnce faults_;
};

// The flight slots: how many birds may be in the air at once.
class BirdFlyManager : public engine::Behaviour {
 public:
  int maxNumberOfBirdFlyInTheScreen = 1;
  // Run time: the birds holding a slot.
  std::vector<engine::Ref<Bird>> currentFlyingBirds;

  // Takes a slot for the bird when one is free.
  bool CheckBirdFly(Bird* bird);
  // Gives the bird's (first) slot back.
  void BirdSelected(Bird* bird);
  bool CheckBirdFlying(Bird* bird) const;
};

// Where flying birds head: points at the left and at the right of the screen.
class BirdWayPoints : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Transform>> leftPos;
  std::vector<engine::Ref<engine::Transform>> rightPos;

  // A uniformly drawn point of the side; without one, the component's own position (logged).
  engine::Vector3 GetRandomPosLeft();
  engine::Vector3 GetRandomPosRight();
  bool HasPoints(bool right) const;

 private:
  engine::Vector3 Draw(const std::vector<engine::Ref<engine::Transform>>& points, const char* field);
  FaultOnce faults_;
};

class Bird : public engine::Behaviour {
 public:
  static constexpr int ORDER_FLY = 40;
  static constexpr int ORDER_IDLE = 30;
  static constexpr int ORDER_SELECTED = 50;
  // Close enough to a waypoint to count as there (world units).
  static constexpr float kArrivedDistance = 0.5f;

  int birdSize = 0;
  engine::Ref<engine::SelectableObject> birdSelectable;
  // What flies and lands; its box collider makes the bird touchable.
  engine::Ref<engine::Transform> birdTf;
  // Tried in this order when the bird is dropped.
  std::vector<engine::Ref<level_objects::BirdPlace>> birdPlaces;
  engine::Ref<BirdWayPoints> birdWayPoints;
  engine::Ref<BirdFlyManager> birdFlyManager;
  float speedMove = 1.f;
  engine::Ref<level_objects::BirdPlace> firstPlace;
  engine::Ref<engine::BaseSkeletonAnimation> birdAnimation;
  std::string idleAnimation;
  std::string flyAnimation;
  std::string placeAnimation;
  std::string endAnimation;
  std::string dropSound;
  std::string flyingSound;
  float timeForNextCheckFly = 0.5f;
  float durationIntro = 3.f;
  float defaultTimeSnap = 0.2f;

  // Run time.
  EBirdState currentBirdState = EBirdState::Idle;
  engine::Ref<level_objects::BirdPlace> currentBirdPlace;
  engine::RoutineHandle flyCorountine;
  engine::Ref<mechanics::DraggableObject> draggableObject;
  engine::Ref<engine::Renderer> meshSkeleton;

  int GetBirdSize() const { return birdSize; }
  void SetFirstPlace(level_objects::BirdPlace* place) { firstPlace = place; }
  // Flies to firstPlace and lands there; touchable only once landed. Does not wait.
  void Intro();
  void BirdSing();
  void PlayAnimation(const std::string& name, bool loop);
  void ChangeState(EBirdState state);
  void BirdPlace(level_objects::BirdPlace* place);
  bool IsInState(EBirdState state) const { return currentBirdState == state; }
  engine::Transform* GetBirdTransform() const { return birdTf.get(); }
  bool IsFacingRight() const;

  void OnSelectedBird(engine::SelectableObject* selectable);
  void OnDeSelectedBird(engine::SelectableObject* selectable);

  void OnEnable() override;
  void Update() override;

 private:
  engine::Task<> IntroFlight();
  engine::Routine Fly();
  void TurnAround();
  void SetColliderEnabled(bool enabled);
  // Everything the bird does needs the transform that flies.
  engine::Transform* RequireBody();

  // Set on a release: the draggable's flight home starts right after the release reaction (in
  // the same handler), so it is stopped later in the frame, before any tween has moved the bird.
  bool stopReturnPending_ = false;
  FaultOnce faults_;
};

// Picks the intro perches: the first perches of allPlaces go to the birds of firstRowRandomize,
// the rest to the others, each perch to a bird drawn uniformly from those left.
class BirdRandomPosition : public engine::Behaviour {
 public:
  std::vector<engine::Ref<Bird>> allBirds;
  std::vector<engine::Ref<level_objects::BirdPlace>> allPlaces;
  std::vector<engine::Ref<Bird>> firstRowRandomize;
  // Run time: the birds of allBirds not in firstRowRandomize, in order.
  std::vector<engine::Ref<Bird>> secondRowRandomize;

  void RandomizeInitialBirdPlaces();

 private:
  FaultOnce faults_;
};

// Holds when both rows run by size: 1 to 5 or 6 to 10, up or down.
class BirdWinCondition : public scripting::VisualCondition {
 public:
  static constexpr int kRowLength = 5;
  using Template = std::array<int, kRowLength>;

  std::vector<engine::Ref<level_objects::BirdPlace>> firstRow;
  std::vector<engine::Ref<level_objects::BirdPlace>> secondRow;
  // Built at creation, tried in this order ("template" is a keyword here).
  std::vector<Template> templates = {{1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, {6, 7, 8, 9, 10}, {10, 9, 8, 7, 6}};

  bool Check() override;

 private:
  bool MatchesTemplate(const std::vector<engine::Ref<level_objects::BirdPlace>>& row, const char* field);
  FaultOnce faults_;
};

// Reports a finished row (sizes stepping by one, up or down) to the action-sequence recorder,
// each time a bird is dropped on one of its perches, while enabled. Its run completes at once.
class RowLogAction : public scripting::VisualAction, public scripting::ILoggableAction {
 public:
  std::vector<engine::Ref<level_objects::BirdPlace>> rowPlaces;

  const std::string& EventName() const override { return eventName_; }
  void SetEventName(const std::string& name) override { eventName_ = name; }
  std::string GetEventName() const override { return "finish row"; }

  bool IsRowFinished() const;

  void OnEnable() override;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  void CheckRow();
  std::string eventName_;
};

}  // namespace level_objects
