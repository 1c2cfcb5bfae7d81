#pragma once

#include <optional>

#include "engine/core/ref.h"
#include "engine/scene/transform.h"
#include "engine/tasks/cancellation.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/core/visual_action.h"

namespace scripting {

// Runs `loopAction` over and over on a source of its own (the caller's token is not used), until
// SetFinish(true), a disable, or a failure of the body (logged). A pass that ended without waiting
// is followed one frame later, so a body that never waits cannot hold the frame.
class Loop : public VisualAction, public IControlFlow {
 public:
  engine::Ref<VisualAction> loopAction;
  bool isFinished = false;
  // Made anew at each run; a source left from an earlier run is dropped without a cancel.
  std::optional<engine::CancellationTokenSource> tokenSource;

  // Bindable in content. True also cancels the current source, which ends the pass under way.
  void SetFinish(bool isFinished);

  void OnEnable() override;
  void OnDisable() override;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Finishes every loop on the target's object and its active descendants.
class StopAllLoopInChildrens : public VisualAction {
 public:
  engine::Ref<engine::Transform> target;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace scripting
