/*
 * Keeps the layer names in one table shared by the whole process and translates between names,
 * indices and bit masks. Lookups read the table as it stands, so a renamed layer affects later
 * calls but not masks already built.
 */
#include "engine/math/layer_mask.h"

#include <array>

namespace engine {

namespace {

// Slots not set here stay empty, which means unnamed.
std::array<std::string, LayerMask::kLayerCount> DefaultNames() {
  std::array<std::string, LayerMask::kLayerCount> names;
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[4] = "Water";
  names[5] = "UI";
  return names;
}

std::array<std::string, LayerMask::kLayerCount>& Names() {
  // Built on first use, so static initialisers elsewhere can call in at any time.
  static std::array<std::string, LayerMask::kLayerCount> names = DefaultNames();
  return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Without this an empty name would match the first unnamed slot, layer 3 by default.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < kLayerCount; ++i)
    if (names[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return "";
  return Names()[layer];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view name : names) {
    int layer = NameToLayer(name);
    // Unsigned shift so that layer 31 fits; "Default" and "UI" give 1 | 32 = 33.
    if (layer >= 0) mask |= 1u << layer;
  }
  return static_cast<int>(mask);
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
  if (layer < 0 || layer >= kLayerCount) return false;
  Names()[layer] = std::string(name);
  return true;
}

void LayerMask::ResetLayerNames() { Names() = DefaultNames(); }

}  // namespace engine
