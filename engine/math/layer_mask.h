#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// A set of the 32 layers as bits. Layer names live in one process-wide table.
struct LayerMask {
  int value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int v) : value(v) {}
  constexpr operator int() const { return value; }

  static constexpr int kLayerCount = 32;

  // -1 for an unknown (or empty) name.
  static int NameToLayer(std::string_view name);
  // "" for an unnamed layer or an index outside 0..31.
  static std::string LayerToName(int layer);
  // Unknown names are skipped.
  static int GetMask(std::initializer_list<std::string_view> names);
  // False (table unchanged) for an index outside 0..31.
  static bool SetLayerName(int layer, std::string_view name);
  // Back to the defaults: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
  static void ResetLayerNames();

  // False for a layer outside 0..31.
  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < kLayerCount && ((static_cast<uint32_t>(value) >> layer) & 1u) != 0;
  }
};

}  // namespace engine
