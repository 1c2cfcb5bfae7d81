// Finger scripts: parsed, then played through the touch facility for a few frames from the
// script's first event on.
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/runtime/runtime.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetWorld();
  std::string error;
  auto script = engine::InputScript::Parse(fuzz::Text(data, size), "fuzz.fingers", error);
  if (!script) return 0;
  engine::Input::SetSource(script);
  for (int frame = 0; frame < 30 && !script->finished(); ++frame) engine::Runtime::Step(1.f / 60.f);
  return 0;
}
