/*
 * Turns hexadecimal colour text into a colour. The logging form delegates to the silent one, so
 * both accept exactly the same texts.
 */
#include "framework/utilities/extensions/color_extension.h"

namespace framework {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<engine::Color> ColorExtension::TryHexToColor(std::string_view hex) {
  while (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  // An even length is also what keeps the read of hex[i + 1] below inside the text.
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  // Alpha starts at 255 so that six digits leave it opaque. "FF8000" fills 255, 128, 0 and keeps
  // 255, before the division brings them to 0..1.
  float parts[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    parts[i / 2] = static_cast<float>(high * 16 + low);
  }
  return engine::Color(parts[0] / 255.0f, parts[1] / 255.0f, parts[2] / 255.0f, parts[3] / 255.0f);
}

engine::Color ColorExtension::HexToColor(std::string_view hex) {
  if (const std::optional<engine::Color> color = TryHexToColor(hex)) return *color;
  engine::Log::Error("HexToColor: \"" + std::string(hex) + "\" is not a colour of 6 or 8 hexadecimal digits");
  return engine::Color::clear();
}

}  // namespace framework
