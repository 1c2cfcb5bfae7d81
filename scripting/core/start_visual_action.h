#pragma once

#include "engine/scene/component.h"
#include "engine/core/ref.h"
#include "engine/tasks/cancellation.h"
#include "scripting/core/visual_action.h"

namespace scripting {

// Starts a step from a content event, without waiting for it.
class StartVisualAction : public engine::Behaviour {
 public:
  engine::Ref<VisualAction> _visualAction;
  // When true, a start request runs the step even while it is executing.
  bool isStartEventExecuting = false;
  // Made with the component and never replaced: after a disable every start runs cancelled.
  engine::CancellationTokenSource cancellationTokenSource;

  // Bound to scene events in content.
  void StartAction();

  void OnDisable() override;
};

}  // namespace scripting
