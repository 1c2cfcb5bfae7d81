/*
 * Numbers objects from 1 as they are constructed; the base stores no name.
 */
#include "engine/core/object.h"

#include "engine/core/type_registry.h"

namespace engine {
namespace {
int nextInstanceId = 1;
}

Object::Object() : type_(&TypeOf<Object>()), instanceId_(nextInstanceId++) {}
Object::~Object() = default;

const std::string& Object::name() const {
  // Static because the returned reference must outlive the call.
  static const std::string kNone;
  return kNone;
}
void Object::SetName(std::string) {}

}  // namespace engine
