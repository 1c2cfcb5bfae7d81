#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/core/visual_action.h"

namespace scripting {

// Runs its children one after another. Any failure or cancellation stops it, is logged as an
// exception record and swallowed: a sequence always ends normally.
class Sequence : public VisualAction, public IControlFlow {
 public:
  std::vector<engine::Ref<VisualAction>> actions;

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace scripting
