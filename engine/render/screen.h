#pragma once

#include "engine/math/rect.h"

namespace engine {

// Values for Screen::SetSleepTimeout besides a number of seconds.
struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

// The size of the screen in pixels. Headless runs and tests use a 1080x1920 portrait phone;
// a window backend sets the real size.
class Screen {
 public:
  static int width();
  static int height();
  static void SetWidth(int width);
  static void SetHeight(int height);
  // Sizes below one pixel are raised to one, so aspect ratios never divide by zero.
  static void SetResolution(int width, int height);
  static float dpi();
  static void SetDpi(float dpi);
  // The whole screen: no notch or rounded corners in headless runs.
  static Rect safeArea();
  static int sleepTimeout();
  static void SetSleepTimeout(int timeout);

  static void Reset();
};

}  // namespace engine
