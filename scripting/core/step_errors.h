#pragma once

#include <exception>
#include <stdexcept>
#include <string>

#include "engine/core/type_info.h"
#include "engine/core/ref.h"
#include "engine/tasks/cancellation.h"
#include "engine/tasks/task.h"
#include "scripting/core/visual_action.h"

namespace scripting {

// A step reference that content left empty, or whose target has been destroyed.
class UnassignedReferenceException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "<full exception type>: <message>", the text steps write for a failure or cancellation.
std::string ExceptionText(const std::exception_ptr& error);
// Writes the failure as an exception record (error level).
void LogExceptionRecord(const std::exception_ptr& error);

// The error for an empty reference `field` of `owner`.
UnassignedReferenceException MissingReference(const engine::Object& owner, const std::string& field);

// The target of `ref`, a field of `owner` (or an entry of one); throws UnassignedReferenceException
// naming the owner and the field, by its registered name, when empty.
template <typename T>
T& Require(const engine::Ref<T>& ref, const engine::Object& owner) {
  T* target = ref.get();
  if (target == nullptr) throw MissingReference(owner, engine::FieldNameOf(owner, &ref));
  return *target;
}

// Runs the referenced step (a field of `owner`); an empty reference gives a failed run instead of a
// crash.
engine::Task<> ExecuteStep(const engine::Ref<VisualAction>& step, const engine::CancellationToken& token,
                           const engine::Object& owner);

}  // namespace scripting
