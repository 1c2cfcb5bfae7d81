#include "scripting/core/step_scope.h"

namespace scripting {

StepScope::StepScope(engine::Behaviour& step)
    : stepDestroyed_(step.destroyCancellationToken().Register([this] { End(); })) {}

// Let go of the step first: its own end must not reach a scope that is gone.
StepScope::~StepScope() { stepDestroyed_.Dispose(); }

}  // namespace scripting
