/*
 * Constant and combining conditions, which evaluate the conditions they refer to afresh on each
 * Check.
 */
#include "scripting/conditions/basic_conditions.h"

#include "engine/core/type_registry.h"
#include "scripting/core/step_errors.h"

namespace scripting {

ENGINE_REGISTER(AlwaysFalse).Base<VisualCondition>();
ENGINE_REGISTER(AlwaysTrue).Base<VisualCondition>();
ENGINE_REGISTER(Invert).Base<VisualCondition>().Fields(ENGINE_FIELDS(condition));
ENGINE_REGISTER(IsAnyConditionMet).Base<VisualCondition>().Fields(ENGINE_FIELDS(conditions));

bool Invert::Check() { return !Require(condition, *this).Check(); }

// Entries after the first that holds are neither resolved nor checked, so an empty one there goes
// unnoticed.
bool IsAnyConditionMet::Check() {
  for (const auto& entry : conditions)
    if (Require(entry, *this).Check()) return true;
  return false;
}

}  // namespace scripting
