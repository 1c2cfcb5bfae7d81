/*
 * Splits a comma-separated value into a set of item texts and tracks the largest number among
 * them.
 */
#include "game/catalogue/level_config.h"

#include <cstdint>

#include "engine/log/log.h"
#include "framework/sheets/rsd_converter.h"

namespace game {

void LevelConfig::ParseConfig(const std::string& config, std::string_view key) {
  // Both are reset first, so nothing from an earlier value survives a second call.
  levels.clear();
  maxLevel_ = 0;
  size_t start = 0;
  for (;;) {
    const size_t comma = config.find(',', start);
    const std::string item =
        config.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (item.find_first_not_of(" \t\r\n") != std::string::npos) {
      int64_t value = 0;
      uint64_t unused = 0;
      // Parsed as a signed 32-bit number, which is why the narrowing to int below loses nothing.
      if (framework::RSDConverterAOT::ParseInteger(item, 32, true, value, unused)) {
        levels.insert(item);
        // Starting from 0, the maximum is not lowered by negative items.
        if (value > maxLevel_) maxLevel_ = static_cast<int>(value);
      } else {
        engine::Log::Error("LevelConfig: \"" + std::string(key) + "\" has the item \"" + item +
                           "\", which is no whole number; skipped");
      }
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

}  // namespace game
