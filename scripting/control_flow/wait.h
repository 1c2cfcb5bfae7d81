#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/tasks/cancellation.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/core/visual_action.h"

namespace scripting {

// Starts its children side by side and ends with the first of them to end; the others are
// neither cancelled nor awaited. A cancelled first end is logged and swallowed; a failure is
// passed on. With no children it ends at once.
class WaitAny : public VisualAction, public IControlFlow {
 public:
  std::vector<engine::Ref<VisualAction>> actions;

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Starts its other children on its own token, waits for `waitAction` on the same token, then
// cancels that token. The caller's token is not used, and the own source is never renewed: a
// second run starts everything with a cancelled token.
class Wait : public VisualAction, public IControlFlow {
 public:
  engine::Ref<VisualAction> waitAction;
  std::vector<engine::Ref<VisualAction>> actions;
  // Made with the component (before initialisation can run), so a run or a disposal never finds
  // it missing.
  engine::CancellationTokenSource cancellationTokenSource;

  void Dispose() override;

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

// Runs its other children one after another with the caller's token, then `waitAction`.
class WaitDelete : public VisualAction, public IControlFlow {
 public:
  engine::Ref<VisualAction> waitAction;
  std::vector<engine::Ref<VisualAction>> actions;

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;
};

}  // namespace scripting
