/*
 * Runs the bird-sorting level: birds fly in to their first perches, are dragged between perches,
 * and cross the screen when let go elsewhere. A release reaches Bird::OnDeSelectedBird, which
 * offers the bird to its perches through PlaceBird and starts the Fly coroutine if none takes it.
 * A perch's currentBird and the bird's currentBirdPlace are two halves of one link: a landing sets
 * both and a pick-up clears both. The win condition and RowLogAction read only the perches, not
 * the birds' states. RandomizeInitialBirdPlaces has to run before Intro, because the intro flight
 * reads the firstPlace it assigns.
 */
#include "level_objects/special/bird_sorting.h"

#include <algorithm>
#include <stdexcept>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/physics/physics.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"
#include "scripting/presentation/step_audio.h"

namespace level_objects {

// The field lists leave out the members the header marks as run time, such as currentBird here and
// flyCorountine on Bird.
ENGINE_REGISTER(BirdPlace)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(areaCheck, targetPos, OnBirdPlace))
    .Method("ReleaseCurrentBird", &BirdPlace::ReleaseCurrentBird);
ENGINE_REGISTER(BirdFlyManager)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(maxNumberOfBirdFlyInTheScreen));
ENGINE_REGISTER(BirdWayPoints).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(leftPos, rightPos));
ENGINE_REGISTER(Bird)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(birdSize, birdSelectable, birdTf, birdPlaces, birdWayPoints, birdFlyManager,
                          speedMove, firstPlace, birdAnimation, idleAnimation, flyAnimation, placeAnimation,
                          endAnimation, dropSound, flyingSound, timeForNextCheckFly, durationIntro,
                          defaultTimeSnap))
    .Method("Intro", &Bird::Intro)
    .Method("BirdSing", &Bird::BirdSing)
    .Method("SetFirstPlace", &Bird::SetFirstPlace);
ENGINE_REGISTER(BirdRandomPosition)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(allBirds, allPlaces, firstRowRandomize))
    .Method("RandomizeInitialBirdPlaces", &BirdRandomPosition::RandomizeInitialBirdPlaces);
ENGINE_REGISTER(BirdWinCondition)
    .Base<scripting::VisualCondition>()
    .Fields(ENGINE_FIELDS(firstRow, secondRow));
ENGINE_REGISTER(RowLogAction).Base<scripting::VisualAction>().Fields(ENGINE_FIELDS(rowPlaces));

// ---- FaultOnce

void FaultOnce::Report(const engine::Object& owner, const std::string& what) {
  // The text alone is the key, so two messages that differ only in a perch's name are both logged,
  // each once.
  if (std::find(reported_.begin(), reported_.end(), what) != reported_.end()) return;
  reported_.push_back(what);
  engine::Log::Error(owner.GetType().name() + " on \"" + owner.name() + "\": " + what);
}

// ---- BirdPlace

bool BirdPlace::PlaceBird(Bird* bird) {
  // An occupied perch refuses even the bird it holds. A dragged bird can still drop back on its
  // old perch because OnSelectedBird released it at pick-up.
  if (bird == nullptr || !IsEmpty()) return false;
  scripting::BaseArea* area = areaCheck.get();
  if (area == nullptr) {
    faults_.Report(*this, "no areaCheck: it takes no bird");
    return false;
  }
  const engine::Transform* body = bird->GetBirdTransform();
  if (body == nullptr) return false;
  const engine::Vector3 at = body->position();
  if (!area->ContainsWorldSpace({at.x, at.y})) return false;
  // Set before the event, because listeners read the perch: RowLogAction::CheckRow would otherwise
  // find it empty and miss the finished row. The bird's own side of the link and its snap to
  // targetPos come later, in Bird::BirdPlace.
  currentBird = bird;
  OnBirdPlace.Invoke();
  return true;
}

int BirdPlace::GetBirdSize() const {
  const Bird* bird = currentBird.get();
  // No entry of the win templates is -1, so an empty perch can't match one.
  return bird != nullptr ? bird->GetBirdSize() : -1;
}

// ---- BirdFlyManager

bool BirdFlyManager::CheckBirdFly(Bird* bird) {
  // Doesn't look whether the bird already holds a slot. Fly keeps to one slot per bird by not
  // asking again once it got a yes. With a maximum of 1, a second bird is refused until the first
  // is picked up.
  if (static_cast<int>(currentFlyingBirds.size()) >= maxNumberOfBirdFlyInTheScreen) return false;
  currentFlyingBirds.emplace_back(bird);
  return true;
}

void BirdFlyManager::BirdSelected(Bird* bird) {
  auto it = std::find_if(currentFlyingBirds.begin(), currentFlyingBirds.end(),
                         [bird](const engine::Ref<Bird>& held) { return held.get() == bird; });
  // A bird picked up from a perch usually holds no slot; then nothing is erased.
  if (it != currentFlyingBirds.end()) currentFlyingBirds.erase(it);
}

bool BirdFlyManager::CheckBirdFlying(Bird* bird) const {
  return std::any_of(currentFlyingBirds.begin(), currentFlyingBirds.end(),
                     [bird](const engine::Ref<Bird>& held) { return held.get() == bird; });
}

// ---- BirdWayPoints

engine::Vector3 BirdWayPoints::GetRandomPosLeft() { return Draw(leftPos, "leftPos"); }
engine::Vector3 BirdWayPoints::GetRandomPosRight() { return Draw(rightPos, "rightPos"); }

bool BirdWayPoints::HasPoints(bool right) const { return !(right ? rightPos : leftPos).empty(); }

engine::Vector3 BirdWayPoints::Draw(const std::vector<engine::Ref<engine::Transform>>& points,
                                    const char* field) {
  if (points.empty()) {
    faults_.Report(*this, std::string("no ") + field + " waypoints");
    return transform()->position();
  }
  // Relies on Range leaving out its upper bound: three points give indices 0 to 2.
  const engine::Transform* point =
      points[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(points.size())))].get();
  if (point == nullptr) {
    faults_.Report(*this, std::string("an empty entry in ") + field);
    return transform()->position();
  }
  return point->position();
}

// ---- Bird

void Bird::OnEnable() {
  // Both are looked up afresh on each enable, so a component that has since gone is not kept from
  // last time.
  meshSkeleton = nullptr;
  draggableObject = nullptr;
  if (const engine::BaseSkeletonAnimation* animation = birdAnimation.get())
    meshSkeleton = animation->GetComponent<engine::MeshRenderer>();
  if (meshSkeleton.get() == nullptr) faults_.Report(*this, "no skeleton renderer on birdAnimation");
  engine::SelectableObject* selectable = birdSelectable.get();
  if (selectable == nullptr) {
    faults_.Report(*this, "no birdSelectable: it can't be picked up");
    return;
  }
  draggableObject = selectable->GetComponent<mechanics::DraggableObject>();
  if (draggableObject.get() == nullptr) faults_.Report(*this, "no DraggableObject beside its selectable");
  engine::LifetimeScope& hooks = whileEnabled();
  hooks.Listen(selectable->OnSelected, this, &Bird::OnSelectedBird);
  hooks.Listen(selectable->OnDeselected, this, &Bird::OnDeSelectedBird);
}

void Bird::Update() {
  // BirdPlace also stops the return tween, but it runs inside the release handler, before the
  // draggable starts that tween. This later stop is the one that catches it, for landed and flying
  // birds alike.
  if (!stopReturnPending_) return;
  stopReturnPending_ = false;
  if (mechanics::DraggableObject* draggable = draggableObject.get()) draggable->StopReturnStartPosTween();
}

engine::Transform* Bird::RequireBody() {
  engine::Transform* body = birdTf.get();
  if (body == nullptr) faults_.Report(*this, "no birdTf");
  return body;
}

bool Bird::IsFacingRight() const {
  // Reads this component's own transform while TurnAround turns birdTf, so a turn shows here only
  // if birdTf is that transform or one of its ancestors. The tolerance is about 0.00001 in length:
  // facing right gives a difference near 0, facing left gives (-2, 0, 0) with a squared length of
  // 4.
  return (transform()->right() - engine::Vector3::right()).sqrMagnitude() < 1e-10f;
}

void Bird::TurnAround() {
  if (engine::Transform* body = RequireBody())
    body->Rotate(engine::Vector3(0.f, 180.f, 0.f), engine::Space::World);
}

void Bird::SetColliderEnabled(bool enabled) {
  engine::Transform* body = RequireBody();
  if (body == nullptr) return;
  if (auto* collider = body->GetComponent<engine::BoxCollider>())
    collider->SetEnabled(enabled);
  else
    faults_.Report(*this, "no box collider on birdTf: it can't be touched");
}

void Bird::PlayAnimation(const std::string& name, bool loop) {
  engine::BaseSkeletonAnimation* animation = birdAnimation.get();
  engine::AnimationState* state = animation != nullptr ? animation->state() : nullptr;
  if (state == nullptr) {
    faults_.Report(*this, "no skeleton animation to play");
    return;
  }
  // A rejected animation name ends here as one log line, so ChangeState still goes on to set the
  // sorting order and a landing still completes.
  try {
    state->SetAnimation(0, name, loop);
  } catch (const std::invalid_argument& e) {
    faults_.Report(*this, e.what());
  }
}

// The orders draw a held bird (50) over flying ones (40), and those over perched ones (30). The
// state set here is also what keeps the loop in Fly running.
void Bird::ChangeState(EBirdState state) {
  currentBirdState = state;
  int order = 0;
  switch (state) {
    case EBirdState::Selected:
      PlayAnimation(flyAnimation, true);
      order = ORDER_SELECTED;
      break;
    case EBirdState::Fly:
      PlayAnimation(flyAnimation, true);
      order = ORDER_FLY;
      break;
    case EBirdState::Idle:
      PlayAnimation(idleAnimation, true);
      order = ORDER_IDLE;
      break;
    default:
      return;
  }
  if (engine::Renderer* renderer = meshSkeleton.get()) renderer->SetSortingOrder(order);
}

void Bird::Intro() { IntroFlight().Forget(); }

engine::Task<> Bird::IntroFlight() {
  engine::Transform* body = RequireBody();
  level_objects::BirdPlace* place = firstPlace.get();
  const engine::Transform* target = place != nullptr ? place->targetPos.get() : nullptr;
  // Both early exits come before the collider is switched off, so a bird that can't fly in isn't
  // left untouchable.
  if (body == nullptr) co_return;
  if (target == nullptr) {
    faults_.Report(*this, "no firstPlace with a targetPos to fly in to");
    co_return;
  }
  // Not touchable while it flies in, whatever the content left the collider at.
  SetColliderEnabled(false);
  PlayAnimation(idleAnimation, false);
  PlayAnimation(flyAnimation, true);
  // A higher speed shortens the flight: 3 s at speed 2 takes 1.5 s. A speed of zero or less gives
  // duration 0 instead of a division by zero.
  const float duration = speedMove > 0.f ? durationIntro / speedMove : 0.f;
  engine::TweenHandle flight = engine::Tweens::Move(body, target->position(), duration);
  flight.SetEase(engine::Ease::Linear);
  co_await flight.AwaitCompletion();
  // The bird or its perch may have been destroyed during the wait, so both are tested again before
  // they are used.
  if (IsDestroyed() || firstPlace.get() == nullptr) co_return;
  // Lands directly rather than through PlaceBird, so neither the area nor an occupied perch is
  // tested and OnBirdPlace isn't raised.
  BirdPlace(firstPlace.get());
  SetColliderEnabled(true);
}

// Inside Bird the plain name BirdPlace means this method, which is why the perch type is written
// with its namespace. The method doesn't release an earlier perch; a dragged bird has already left
// it in OnSelectedBird.
void Bird::BirdPlace(level_objects::BirdPlace* place) {
  engine::Transform* body = RequireBody();
  if (place == nullptr || body == nullptr) return;
  // Stopped before the snap starts, so that two tweens don't pull the bird to different places.
  if (mechanics::DraggableObject* draggable = draggableObject.get()) draggable->StopReturnStartPosTween();
  currentBirdPlace = place;
  PlayAnimation(placeAnimation, false);
  if (const engine::Transform* target = place->targetPos.get())
    engine::Tweens::Move(body, target->position(), defaultTimeSnap).SetEase(engine::Ease::Linear);
  else
    faults_.Report(*this, "its perch \"" + place->name() + "\" has no targetPos");
  scripting::PlayStepSound(*this, dropSound);
  // PlaceBird has already set this for a dropped bird; the intro's landing skips PlaceBird and
  // depends on it.
  place->currentBird = this;
  ChangeState(EBirdState::Idle);
}

void Bird::OnSelectedBird(engine::SelectableObject*) {
  // Fly writes the body's position every frame of a leg and would fight the drag, so it is stopped
  // first.
  if (flyCorountine.IsValid()) {
    StopCoroutine(flyCorountine);
    flyCorountine = {};
  }
  ChangeState(EBirdState::Selected);
  // Gives the flight slot back, which lets a bird waiting at the side take its turn.
  if (BirdFlyManager* manager = birdFlyManager.get()) manager->BirdSelected(this);
  if (level_objects::BirdPlace* place = currentBirdPlace.get())
    if (place->currentBird.get() == this) place->ReleaseCurrentBird();
  currentBirdPlace = nullptr;
}

void Bird::OnDeSelectedBird(engine::SelectableObject*) {
  // A bird deselected because its level is going away does nothing more.
  if (!isActiveAndEnabled()) return;
  // Dropped birds land or fly; neither goes back where the drag began.
  stopReturnPending_ = true;
  for (const engine::Ref<level_objects::BirdPlace>& listed : birdPlaces) {
    level_objects::BirdPlace* place = listed.get();
    if (place != nullptr && place->PlaceBird(this)) {
      BirdPlace(place);
      return;
    }
  }
  // The handle is kept so that the next pick-up can stop the flight.
  flyCorountine = StartCoroutine(Fly());
}

// Flies leg by leg to a random waypoint on the side the bird faces, turning after each leg. The
// first leg needs no slot: with a maximum of 1 and another bird holding it, this one still flies
// to its side, then waits there until the slot is free.
engine::Routine Bird::Fly() {
  ChangeState(EBirdState::Fly);
  scripting::PlayStepSound(*this, flyingSound);
  BirdFlyManager* manager = birdFlyManager.get();
  if (manager == nullptr) faults_.Report(*this, "no birdFlyManager: it never gets a flight slot");
  bool canFly = manager != nullptr && manager->CheckBirdFly(this);
  BirdWayPoints* wayPoints = birdWayPoints.get();
  if (wayPoints == nullptr) {
    faults_.Report(*this, "no birdWayPoints: it can't fly anywhere");
    co_return;
  }
  while (IsInState(EBirdState::Fly)) {
    engine::Transform* body = RequireBody();
    if (body == nullptr) co_return;
    const bool right = IsFacingRight();
    if (!wayPoints->HasPoints(right)) {
      faults_.Report(*this, right ? "no waypoints at the right" : "no waypoints at the left");
      co_return;
    }
    const engine::Vector3 target = right ? wayPoints->GetRandomPosRight() : wayPoints->GetRandomPosLeft();
    // Worked out once per leg, so the path is a straight line. A step must stay under 1 unit,
    // twice kArrivedDistance, or it can jump across the arrival circle and keep going. At speed 5
    // and a fixed step of 0.02 s it is 0.1.
    const engine::Vector3 direction = (target - body->position()).normalized();
    // One fixed step a rendered frame, as the flight was tuned.
    while (engine::Vector3::Distance(body->position(), target) > kArrivedDistance) {
      body->SetPosition(body->position() + direction * (speedMove * engine::Time::fixedDeltaTime()));
      co_yield nullptr;
    }
    // Asks once per interval. The wait also follows a successful request, so the bird turns one
    // interval after getting its slot. Once canFly is true, later legs skip this loop.
    while (!canFly) {
      canFly = manager != nullptr && manager->CheckBirdFly(this);
      co_yield engine::WaitForSeconds{timeForNextCheckFly};
    }
    // Turning flips IsFacingRight, so the next leg draws from the opposite side's waypoints.
    TurnAround();
  }
}

void Bird::BirdSing() {
  PlayAnimation(endAnimation, true);
  if (!IsFacingRight()) TurnAround();
}

// ---- BirdRandomPosition

void BirdRandomPosition::RandomizeInitialBirdPlaces() {
  // Compares identity, not size: two birds of equal size are still told apart.
  auto listed = [this](const Bird* bird) {
    return std::any_of(firstRowRandomize.begin(), firstRowRandomize.end(),
                       [bird](const engine::Ref<Bird>& first) { return first.get() == bird; });
  };
  secondRowRandomize.clear();
  for (const engine::Ref<Bird>& bird : allBirds)
    if (!listed(bird.get())) secondRowRandomize.push_back(bird);

  auto present = [this](const std::vector<engine::Ref<Bird>>& birds, const char* field) {
    std::vector<Bird*> out;
    for (const engine::Ref<Bird>& bird : birds) {
      if (bird.get() != nullptr)
        out.push_back(bird.get());
      else
        faults_.Report(*this, std::string("an empty entry in ") + field);
    }
    return out;
  };
  std::vector<Bird*> firstLeft = present(firstRowRandomize, "firstRowRandomize");
  std::vector<Bird*> secondLeft = present(secondRowRandomize, "allBirds");
  // Draws without putting back, so no entry is used twice. With five birds in each group and ten
  // perches, perches 0 to 4 go to the first group and 5 to 9 to the second. An empty entry of
  // allPlaces still uses up a bird, whose firstPlace becomes null. With fewer perches than birds,
  // those left over keep the firstPlace they had.
  for (const engine::Ref<level_objects::BirdPlace>& place : allPlaces) {
    std::vector<Bird*>& from = !firstLeft.empty() ? firstLeft : secondLeft;
    if (from.empty()) {
      faults_.Report(*this, "more perches than birds: the last perches stay empty");
      return;
    }
    const auto pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(from.size())));
    from[pick]->SetFirstPlace(place.get());
    from.erase(from.begin() + static_cast<std::ptrdiff_t>(pick));
  }
}

// ---- BirdWinCondition

bool BirdWinCondition::Check() {
  // The second row is looked at only once the first matches, so its content faults are logged no
  // earlier. Each row may match any template: 10 down to 6 above 1 up to 5 passes.
  return MatchesTemplate(firstRow, "firstRow") && MatchesTemplate(secondRow, "secondRow");
}

bool BirdWinCondition::MatchesTemplate(const std::vector<engine::Ref<level_objects::BirdPlace>>& row,
                                       const char* field) {
  // Only the first five perches count; a longer row is accepted and the rest ignored.
  if (row.size() < kRowLength) {
    faults_.Report(*this, std::string(field) + " has " + std::to_string(row.size()) +
                              " perches, fewer than " + std::to_string(kRowLength));
    return false;
  }
  // Every entry is tested up front because the comparison below dereferences them without a check.
  for (size_t i = 0; i < kRowLength; ++i) {
    if (row[i].get() == nullptr) {
      faults_.Report(*this, std::string("an empty entry in ") + field);
      return false;
    }
  }
  // A row of 5, 4, 3, 2, 1 fails the first template at once (5 against 1) and matches the second.
  return std::any_of(templates.begin(), templates.end(), [&row](const Template& sizes) {
    for (size_t i = 0; i < kRowLength; ++i)
      if (row[i]->GetBirdSize() != sizes[i]) return false;
    return true;
  });
}

// ---- RowLogAction

void RowLogAction::OnEnable() {
  engine::LifetimeScope& hooks = whileEnabled();
  for (const engine::Ref<level_objects::BirdPlace>& listed : rowPlaces) {
    level_objects::BirdPlace* place = listed.get();
    if (place == nullptr) continue;
    const engine::ListenerToken token = place->OnBirdPlace.AddListener([this] { CheckRow(); });
    // The listener captures this action, so it is removed when the enabled span ends; otherwise a
    // re-enabled action would check each drop twice. The perch is held by Ref because it may be
    // destroyed first.
    hooks.OnEnd([perch = engine::Ref<level_objects::BirdPlace>(place), token] {
      if (level_objects::BirdPlace* held = perch.get()) held->OnBirdPlace.RemoveListener(token);
    });
  }
}

// Each neighbouring pair can rule out a direction, and the row is finished if one survives. For 3,
// 4, 3 the first pair rules out falling and the second rising, so it fails. Any starting size will
// do: 4 to 8 passes here but matches no win template. A single filled perch has no pairs and
// counts as finished.
bool RowLogAction::IsRowFinished() const {
  if (rowPlaces.empty()) return false;
  bool falls = true;
  bool rises = true;
  int previous = 0;
  for (size_t i = 0; i < rowPlaces.size(); ++i) {
    const level_objects::BirdPlace* place = rowPlaces[i].get();
    if (place == nullptr || place->IsEmpty()) return false;
    const int size = place->GetBirdSize();
    if (i > 0) {
      falls = falls && size == previous - 1;
      rises = rises && size == previous + 1;
    }
    previous = size;
  }
  return falls || rises;
}

void RowLogAction::CheckRow() {
  if (IsRowFinished() && !OnTriggered.IsEmpty()) OnTriggered.Invoke(this, true);
}

engine::Task<> RowLogAction::OnExecuting(engine::CancellationToken) {
  return engine::Task<>::CompletedTask();
}

}  // namespace level_objects
