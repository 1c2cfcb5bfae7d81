#pragma once

#include "framework/config/config_blueprint.h"
#include "framework/config/config_provider.h"

namespace game {

// Names of remote-configuration keys the game reads in more than one place.
struct ConfigKey {
  static constexpr const char* ClientVersion = "client_version";
  static constexpr const char* LevelDevelopment = "level_dev";
  static constexpr const char* LevelProduction = "level_prod";
  static constexpr const char* LevelBonus = "level_bonus";
  static constexpr const char* AdCooldown = "ads_interval";
  static constexpr const char* AdLevel = "ad_level";
  static constexpr const char* IsShowAOA = "is_show_aoa";
  static constexpr const char* IsUsePlayGap = "is_use_playgap";
  static constexpr const char* RateLevel = "level_rate";
  static constexpr const char* HintLevel = "level_hint";
  static constexpr const char* RequireInternet = "require_internet";
};

// Declares the game's twenty keys with their built-in defaults, in the game's order.
void RegisterGameConfigDefaults(framework::IConfigBlueprint& blueprint);

// The fetch logger: after a successful fetch, ten error lines with the values in force.
void LogFetchedConfig(framework::IConfigProvider& config);

}  // namespace game
