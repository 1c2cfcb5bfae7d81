#pragma once

#include <memory>
#include <string>

#include "engine/events/event.h"
#include "engine/tasks/task.h"
#include "framework/config/config_blueprint.h"

namespace framework {

// One config value, read in the form the reader needs. Read it at the moment of use; do not keep it.
class IConfigValue {
 public:
  virtual ~IConfigValue() = default;
  virtual float Float() const = 0;
  virtual int Int() const = 0;
  virtual std::string String() const = 0;
  virtual bool Boolean() const = 0;
};

enum class ConfigFetchError { Unidentified = -1, Error = 0, Throttle = 1, Invalid = 2 };
const char* ToString(ConfigFetchError error);

// Remote configuration with built-in defaults and a cache of the last fetched values.
class IConfigProvider {
 public:
  virtual ~IConfigProvider() = default;

  // Raised after a fetch has succeeded and its values were copied into the blueprint and cache.
  engine::Event<> OnFetchSuccess;

  virtual std::unique_ptr<IConfigValue> GetValue(const std::string& id) = 0;
  virtual engine::Task<> SetDefaultValues(std::shared_ptr<IConfigBlueprint> config) = 0;
  // Completes also when the fetch fails; a failure changes nothing.
  virtual engine::Task<> Fetch() = 0;
};

}  // namespace framework
