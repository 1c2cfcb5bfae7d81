#pragma once

#include <vector>

#include "engine/events/scene_event.h"
#include "engine/scene/component.h"
#include "engine/core/ref.h"
#include "engine/tasks/cancellation.h"
#include "engine/tasks/task.h"
#include "framework/events/disposable.h"

namespace scripting {

// The base of every level-script step. A run enters the step, does its own work and exits it;
// the run's task ending is the only completion signal. A failed or cancelled run skips the exit,
// so `Completed` stays false and `IsExecuting` stays true until a later run ends normally.
class VisualAction : public engine::Behaviour, public framework::IDisposable {
 public:
  // Raised at every entry, and at every normal exit; listeners are usually bound in content.
  engine::SceneEvent onEnter;
  engine::SceneEvent onExit;

  bool Completed() const { return completed_; }
  bool IsExecuting() const { return isExecuting_; }

  // Runs the step once: OnEnter, OnExecuting, OnExit. It does not look at IsExecuting, so runs
  // may overlap; it does not test the token between the hooks either.
  engine::Task<> Execute(engine::CancellationToken token);

  // Removes every listener of onEnter and onExit, content-bound ones included. Overrides call
  // the base first.
  void Dispose() override;

  // Starts OnInitializing without waiting for it; steps prepare themselves there, not here.
  void Awake() final;
  // Disposes the step (through the virtual Dispose); steps clean up in Dispose.
  void OnDestroy() final;

 protected:
  // Prepares the step once, when the engine creates it. Overrides await the base first.
  virtual engine::Task<> OnInitializing();
  // Overrides call the base so the flags and events keep their meaning.
  virtual engine::Task<> OnEnter(engine::CancellationToken token);
  virtual engine::Task<> OnExit(engine::CancellationToken token);
  // Does what OnEnter does (it raises onEnter, not onExit).
  virtual engine::Task<> OnReset(engine::CancellationToken token);
  // The step's own work; ending the task completes the step.
  virtual engine::Task<> OnExecuting(engine::CancellationToken token) = 0;

  // The first step of each direct child whose own active flag is on, in child order.
  std::vector<engine::Ref<VisualAction>> GetAllChildActions() const;

 private:
  void MarkEntered();

  bool completed_ = false;
  bool isExecuting_ = false;
};

}  // namespace scripting
