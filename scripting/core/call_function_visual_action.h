#pragma once

#include "engine/events/scene_event.h"
#include "scripting/core/visual_action.h"

namespace scripting {

// Raises a content-bound event and completes at once.
class CallFunctionVisualAction : public VisualAction {
 public:
  engine::SceneEvent functions;

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace scripting
