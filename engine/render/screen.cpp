/*
 * Keeps one process-wide set of screen values that the static accessors read and write, and puts
 * it back to the portrait defaults at the services reset stage. Nothing here asks a window: the
 * values are the defaults or whatever was last set.
 */
#include "engine/render/screen.h"

#include <algorithm>

#include "engine/runtime/runtime.h"

namespace engine {
namespace {

struct ScreenState {
  int width = 1080;
  int height = 1920;
  float dpi = 440.f;
  int sleepTimeout = SleepTimeout::SystemSetting;
};

ScreenState& S() {
  static ScreenState state;
  return state;
}

const bool kReset = [] {
  Runtime::AddReset(ResetStage::Services, [] { Screen::Reset(); });
  return true;
}();

}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
void Screen::SetWidth(int width) { S().width = std::max(1, width); }
void Screen::SetHeight(int height) { S().height = std::max(1, height); }
void Screen::SetResolution(int width, int height) {
  SetWidth(width);
  SetHeight(height);
}
float Screen::dpi() { return S().dpi; }
// A zero or negative density is ignored and the previous one stays, so dpi() keeps a positive
// value.
void Screen::SetDpi(float dpi) { S().dpi = dpi > 0.f ? dpi : S().dpi; }
Rect Screen::safeArea() {
  return Rect(0.f, 0.f, static_cast<float>(S().width), static_cast<float>(S().height));
}
int Screen::sleepTimeout() { return S().sleepTimeout; }
void Screen::SetSleepTimeout(int timeout) { S().sleepTimeout = timeout; }

void Screen::Reset() {
  (void)kReset;
  S() = ScreenState{};
}

}  // namespace engine
