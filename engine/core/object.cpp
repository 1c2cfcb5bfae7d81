#include "engine/core/object.h"

#include "engine/core/type_registry.h"

namespace engine {
namespace {
int nextInstanceId = 1;
}

Object::Object() : type_(&TypeOf<Object>()), instanceId_(nextInstanceId++) {}
Object::~Object() = default;

}  // namespace engine
