/*
 * Maps the enumeration to the engine's colours. Gray and Grey are distinct values, 3 and 5, that
 * share one result.
 */
#include "framework/utilities/keywords/color_ex.h"

namespace framework {

engine::Color ColorEx::GetColorByEnum(ColorEnum color) {
  switch (color) {
    case ColorEnum::Black:
      return engine::Color::black();
    case ColorEnum::Blue:
      return engine::Color::blue();
    case ColorEnum::Cyan:
      return engine::Color::cyan();
    case ColorEnum::Gray:
    case ColorEnum::Grey:
      return engine::Color::gray();
    case ColorEnum::Green:
      return engine::Color::green();
    case ColorEnum::Magenta:
      return engine::Color::magenta();
    case ColorEnum::Red:
      return engine::Color::red();
    case ColorEnum::White:
      return engine::Color::white();
    case ColorEnum::Yellow:
      return engine::Color::yellow();
  }
  // Reached only by a number cast to the enumeration without matching a case; it also keeps the
  // function from ending without a return value.
  return engine::Color::clear();
}

}  // namespace framework
