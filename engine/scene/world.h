#pragma once

#include <memory>
#include <vector>

#include "engine/core/phase_list.h"
#include "engine/scene/component.h"

namespace engine {

class GameObject;
class Scene;

// A behaviour's index in each phase list, and its sort key there (its type's execution order).
struct PhaseSlots {
  static int& Slot(Behaviour* b, int list) { return b->phaseIndex_[list]; }
  static int Key(Behaviour* b) { return b->order_; }
};

// The live state of the scenes: which behaviours run in which phase, what waits for Start,
// and what is to be destroyed at the end of the frame. Engine-internal.
class World {
 public:
  // Runs a per-frame phase over the behaviours registered for it.
  static void RunPhase(Phase phase);
  static void RunStarts();
  static void ProcessDestroyQueue();
  static void BroadcastPause(bool paused);
  static void BroadcastFocus(bool focused);
  static void BroadcastQuit();

  static void QueueDestroy(Object* object);
  // QueueDestroy once `seconds` of scaled time have passed (checked at the end of each frame).
  static void QueueDestroyAfter(Object* object, float seconds);
  // Destroys between these two leave their roots' lists to be compacted once, at the end.
  static void BeginDestroyBatch();
  static void EndDestroyBatch();
  // A scene is going away: drop it from the lists still to compact.
  static void ForgetScene(Scene* scene);
  // `held`: the caller keeps the object alive until the current destroy batch ends, so the lists
  // that own it may let it go at once.
  static void DestroyNow(Object* object, bool held = false);
  // Destroys every object of a list that holds them, in order, in one batch.
  static void DestroyHeld(const std::vector<std::shared_ptr<Object>>& list);
  // Lets go of a list's objects in order (those it alone holds are freed), and empties it.
  static void Release(std::vector<std::shared_ptr<Object>>& list);

  // Brings the activity of an object's subtree up to date and runs the callbacks that follow.
  static void RefreshActivity(GameObject* go);
  // A behaviour's enabled flag changed.
  static void OnEnabledChanged(Behaviour* b);
  // A component was added to an object.
  static void OnComponentAdded(Component* c);
  // The base version of a per-frame hook ran: the behaviour leaves that phase for good.
  static void LeavePhase(Behaviour* b, Phase phase);
  // A behaviour is being freed: make sure no list points at it.
  static void Forget(Behaviour* b);

  // Number of behaviours registered for a phase (for tests and benchmarks).
  static int PhaseCount(Phase phase);
  // Delayed destroys still waiting (for tests).
  static int PendingTimedDestroys();

  // Calls f on each member of a facility's list (see Behaviour::UsePhase), as a T.
  template <typename T, typename F>
  static void ForEach(Phase list, F&& f) {
    List(list).ForEach([&f](Behaviour* b) { f(static_cast<T*>(b)); });
  }
  // The first member of a list, or null.
  template <typename T>
  static T* First(Phase list) {
    return static_cast<T*>(List(list).Front());
  }

  using BehaviourList = PhaseList<Behaviour, PhaseSlots>;
  static BehaviourList& List(Phase phase);

  // Drops every list without running callbacks (the scenes are dropped separately).
  static void Reset();

 private:
  static void Enable(Behaviour* b);
  static void Disable(Behaviour* b);
  static void JoinPhases(Behaviour* b);
  static void LeavePhases(Behaviour* b);
  static void DestroyGameObject(GameObject* go, bool held);
  static void DestroyComponent(Component* c);
  // Asks the cache, at place i of a list, for the objects a few places ahead.
  static void PrefetchAhead(const std::vector<std::shared_ptr<Object>>& list, size_t i);
};

}  // namespace engine
