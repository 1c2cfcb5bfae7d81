/*
 * Turns step failures into text and runs referenced steps so that a missing one shows up as a
 * failed task. ExecuteStep and the header's Require both build their error through
 * MissingReference, so the wording is the same.
 */
#include "scripting/core/step_errors.h"

#include <typeinfo>

#include "engine/core/type_registry.h"
#include "engine/log/log.h"

namespace scripting {

std::string ExceptionText(const std::exception_ptr& error) {
  // Handled first because rethrowing a null exception pointer is undefined behaviour.
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return engine::TypeRegistry::Demangle(typeid(e).name()) + ": " + e.what();
  } catch (...) {
    return "unknown exception";
  }
}

void LogExceptionRecord(const std::exception_ptr& error) { engine::Log::Exception(ExceptionText(error)); }

// For an owner named Door whose loopAction is empty, the text is the type name followed by: on
// "Door": loopAction is not set.
UnassignedReferenceException MissingReference(const engine::Object& owner, const std::string& field) {
  return UnassignedReferenceException(owner.GetType().name() + " on \"" + owner.name() + "\": " + field +
                                      " is not set");
}

engine::Task<> ExecuteStep(const engine::Ref<VisualAction>& step, const engine::CancellationToken& token,
                           const engine::Object& owner) {
  VisualAction* target = step.get();
  if (target == nullptr)
    return engine::Task<>::FromException(MissingReference(owner, engine::FieldNameOf(owner, &step)));
  return target->Execute(token);
}

}  // namespace scripting
