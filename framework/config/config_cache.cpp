/*
 * Copies config values between a blueprint and the player preferences, one typed key list at a
 * time. Cache writes and Load reads with the same key and preference type, so the two must change
 * together.
 */
#include "framework/config/config_cache.h"

#include "engine/storage/player_prefs.h"

namespace framework {

using engine::PlayerPrefs;

void PlayPrefCache::Cache(const IConfigBlueprint& blueprint) {
  for (const auto& key : blueprint.IntKeys()) PlayerPrefs::SetInt(key, blueprint.GetInt(key));
  for (const auto& key : blueprint.FloatKeys()) PlayerPrefs::SetFloat(key, blueprint.GetFloat(key));
  for (const auto& key : blueprint.StringKeys()) PlayerPrefs::SetString(key, blueprint.GetString(key));
  for (const auto& key : blueprint.BoolKeys()) PlayerPrefs::SetInt(key, blueprint.GetBool(key) ? 1 : 0);
}

// The current value is passed as the fallback of each read, which is how a key without a stored
// preference keeps it.
void PlayPrefCache::Load(IConfigBlueprint& blueprint) {
  // The key lists are copies, so setting values while walking them is safe.
  for (const auto& key : blueprint.IntKeys())
    blueprint.SetInt(key, PlayerPrefs::GetInt(key, blueprint.GetInt(key)));
  for (const auto& key : blueprint.FloatKeys())
    blueprint.SetFloat(key, PlayerPrefs::GetFloat(key, blueprint.GetFloat(key)));
  for (const auto& key : blueprint.StringKeys())
    blueprint.SetString(key, PlayerPrefs::GetString(key, blueprint.GetString(key)));
  // Only a stored 1 reads as true; any other number gives false.
  for (const auto& key : blueprint.BoolKeys())
    blueprint.SetBool(key, PlayerPrefs::GetInt(key, blueprint.GetBool(key) ? 1 : 0) == 1);
}

}  // namespace framework
