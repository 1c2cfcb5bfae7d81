#pragma once

#include <string>

#include "engine/core/object.h"

namespace scripting {

// Sound groups through the audio service of the locator, taken at the moment of use. Without a
// service the call is logged (naming the step and the sound) and the step goes on.
void PlayStepSound(const engine::Object& owner, const std::string& sound);
void StopStepSound(const engine::Object& owner, const std::string& sound);

}  // namespace scripting
