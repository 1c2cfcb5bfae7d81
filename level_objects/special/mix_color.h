#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

// The colour-mixing level: paint added to a mixer follows a fixed mixing table.
namespace level_objects::SpecificLevel {

// A mixer of red, yellow and blue paint that shows the object of its current colour.
class MixColor : public engine::Behaviour {
 public:
  enum class ColorType : int {
    None = 0,
    Red = 1,
    Green = 2,
    Blue = 3,
    Orange = 4,
    Yellow = 5,
    Purple = 6,
    Black = 7
  };
  static constexpr int kColorCount = 7;  // Red to Black

  struct ColorRecipe {
    ColorType fromFirstType = ColorType::None;
    ColorType fromSecondType = ColorType::None;
    ColorType resultType = ColorType::None;
  };

  // Entry i shows colour i + 1, from Red to Black.
  std::vector<engine::Ref<engine::GameObject>> objectColor;
  ColorType currentColor = ColorType::None;

  // The colour after adding `added` to `current`; pairs outside the table change nothing.
  static ColorType Mix(ColorType current, ColorType added);
  static const char* NameOf(ColorType color);

  void AddColor(ColorType color);
  // Mixes, logs the resulting colour's name and shows it.
  void AddAndUpdateColor(ColorType color);
  void AddRedColor() { AddAndUpdateColor(ColorType::Red); }
  void AddYellowColor() { AddAndUpdateColor(ColorType::Yellow); }
  void AddBlueColor() { AddAndUpdateColor(ColorType::Blue); }
  void SetNoneColor();
  // Only the current colour's object shows (none for None).
  void UpdateCurrentColor();
  ColorType GetCurrentColor() const { return currentColor; }
};

// Takes the mixer's colour up: only coVe[colour] shows, None included (coVe[0]).
class PickColor : public engine::Behaviour {
 public:
  static constexpr int kEntryCount = 8;  // None to Black

  engine::Ref<MixColor> pickColor;
  std::vector<engine::Ref<engine::GameObject>> coVe;

  void PickColorFrom();
};

}  // namespace level_objects::SpecificLevel
