#pragma once

#include "engine/scene/component.h"
#include "engine/tasks/cancellation.h"
#include "engine/tasks/lifetime.h"

namespace scripting {

// The scope of what one run of a step starts (finger listeners, tweens, routines): a local of the
// run coroutine, so it ends however the run stops, and also the moment its step is destroyed, so
// that no listener reaches a destroyed step in the frames before its run sees the destruction.
// A member of a step ends the same way: at the step's destruction, or when the step is freed.
class StepScope : public engine::LifetimeScope {
 public:
  explicit StepScope(engine::Behaviour& step);
  StepScope(const StepScope&) = delete;
  StepScope& operator=(const StepScope&) = delete;
  ~StepScope();

 private:
  engine::CancellationRegistration stepDestroyed_;
};

}  // namespace scripting
