#pragma once

#include "engine/math/color.h"

namespace framework {

enum class ColorEnum {
  Black = 0,
  Blue = 1,
  Cyan = 2,
  Gray = 3,
  Green = 4,
  Grey = 5,
  Magenta = 6,
  Red = 7,
  White = 8,
  Yellow = 9
};

struct ColorEx {
  // The engine's named colours; a value outside the enumeration gives transparent black.
  static engine::Color GetColorByEnum(ColorEnum color);
};

}  // namespace framework
