#include "engine/scene/component.h"

namespace engine {

// Placeholder until the routine scheduler lands.
void Behaviour::StopCoroutine(const RoutineHandle&) {}
void Behaviour::StopAllCoroutines() { routines_.clear(); }

}  // namespace engine
