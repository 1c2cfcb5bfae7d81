#pragma once

#include "framework/config/config_blueprint.h"

namespace framework {

// Keeps config values between runs.
class IConfigCache {
 public:
  virtual ~IConfigCache() = default;
  // Stores every key of the blueprint with its current value.
  virtual void Cache(const IConfigBlueprint& blueprint) = 0;
  // Replaces each key's value by the stored one; keys never stored keep theirs.
  virtual void Load(IConfigBlueprint& blueprint) = 0;
};

// One key-value preference per config key, named exactly like the key; bools are int
// preferences holding 1 or 0. Nothing is flushed here: the preferences are saved at quit.
class PlayPrefCache : public IConfigCache {
 public:
  void Cache(const IConfigBlueprint& blueprint) override;
  void Load(IConfigBlueprint& blueprint) override;
};

}  // namespace framework
