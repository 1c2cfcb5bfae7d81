/*
 * Supplies the built-in values of the remote configuration and writes out the values in force
 * after a fetch. GameContext::InitConfigService uses the two functions in that order: the defaults
 * go into a blueprint that the provider receives before fetching, and the logger runs from the
 * provider's OnFetchSuccess. Values are found by key string alone, so a key must be spelled the
 * same here and where it is read.
 */
#include "game/context/config_keys.h"

#include <string>

#include "engine/log/log.h"
#include "game/catalogue/built_in_level_list.h"
#include "platform/device/device.h"

namespace game {

void RegisterGameConfigDefaults(framework::IConfigBlueprint& blueprint) {
  // GameContext reads required_internet_level, internet_failed_delay and show_ad_levels back with
  // literals of its own, so renaming one of these means changing both places.
  blueprint.SetString(ConfigKey::LevelDevelopment, "")
      .SetString(ConfigKey::LevelProduction, BuiltInLevelProd())
      .SetString(ConfigKey::LevelBonus, "")
      .SetString(ConfigKey::ClientVersion, platform::Device::Version())
      .SetInt(ConfigKey::AdLevel, -1)
      .SetFloat(ConfigKey::AdCooldown, 40.f)
      .SetString(ConfigKey::RateLevel, "3,29,59")
      .SetString(ConfigKey::HintLevel, "1")
      .SetBool(ConfigKey::IsShowAOA, true)
      .SetBool(ConfigKey::IsUsePlayGap, true)
      .SetBool(ConfigKey::RequireInternet, false)
      .SetInt("required_internet_level", 5)
      .SetFloat("internet_failed_delay", 7.f)
      .SetString("show_ad_levels", "5,10,15,20")
      .SetBool("can_show_play_on_ads", true)
      .SetFloat("time_reload_collap_ad", 30.f)
      .SetBool("show_collap_ad", true)
      .SetInt("rating_location", 3)
      .SetBool("rating_popup", true)
      .SetBool("use_admob_banner", false);
}

void LogFetchedConfig(framework::IConfigProvider& config) {
  // Reads the value as text whatever type it was declared with, so ad_level needs no number
  // formatting.
  auto text = [&config](const char* key) { return config.GetValue(key)->String(); };
  engine::Log::Error("[RemoteConfig] Client version: " + text(ConfigKey::ClientVersion));
  engine::Log::Error(std::string("[RemoteConfig] Is Use PlayGap: ") +
                     (config.GetValue(ConfigKey::IsUsePlayGap)->Boolean() ? "True" : "False"));
  engine::Log::Error("[RemoteConfig] Level Dev: " + text(ConfigKey::LevelDevelopment));
  engine::Log::Error("[RemoteConfig] Level Prod: " + text(ConfigKey::LevelProduction));
  engine::Log::Error("[RemoteConfig] Level Bonus: " + text(ConfigKey::LevelBonus));
  engine::Log::Error("[RemoteConfig] Ad Level: " + text(ConfigKey::AdLevel));
  engine::Log::Error("[RemoteConfig] Ad Cooldown " + text(ConfigKey::AdCooldown));
  engine::Log::Error("[RemoteConfig] Rate Level " + text(ConfigKey::RateLevel));
  engine::Log::Error("[RemoteConfig] Hint Level " + text(ConfigKey::HintLevel));
  engine::Log::Error("[RemoteConfig] Show Ad Level " + text("show_ad_levels"));
}

}  // namespace game
