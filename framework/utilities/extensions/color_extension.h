#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

#include "engine/log/log.h"
#include "engine/math/color.h"

namespace framework {

struct ColorExtension {
  // Any image, sprite renderer or UI graphic: anything with color() and SetColor(). Red, green and blue
  // stay; a null target logs an error.
  template <typename G>
  requires requires(G& g) {
    { g.color() } -> std::convertible_to<engine::Color>;
    g.SetColor(engine::Color{});
  }
  static void SetAlpha(G& graphic, float a) {
    engine::Color c = graphic.color();
    c.a = a;
    graphic.SetColor(c);
  }
  template <typename G>
  static void SetAlpha(G* graphic, float a) {
    if (graphic == nullptr) {
      engine::Log::Error("SetAlpha: the target is null");
      return;
    }
    SetAlpha(*graphic, a);
  }

  // "RRGGBB" or "RRGGBBAA" after any leading '#', alpha opaque when absent. Components come back on the
  // 0..1 scale like every colour of the game. Any other text logs an error naming it and gives clear.
  static engine::Color HexToColor(std::string_view hex);
  // The same, with nothing for a text that is not a colour (and no log).
  static std::optional<engine::Color> TryHexToColor(std::string_view hex);
  // Six (or eight) upper-case digits, no '#'; components clamped to 0..1.
  static std::string GetHexRGB(const engine::Color& color) {
    return engine::ColorUtility::ToHtmlStringRGB(color);
  }
  static std::string GetHexRGBA(const engine::Color& color) {
    return engine::ColorUtility::ToHtmlStringRGBA(color);
  }
};

}  // namespace framework
