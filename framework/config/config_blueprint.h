#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/remote_config/remote_config_sdk.h"

namespace framework {

// A key value as handed to the remote-config SDK: int, float, string or bool.
using ConfigMap = std::map<std::string, platform::ConfigDefault>;

// Reading a key the blueprint never declared: a programming error.
class ConfigKeyNotFoundException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The typed declaration of every config key with its value (built-in default, then cached or
// fetched). Set calls chain, and a later Set of the same key replaces its value.
class IConfigBlueprint {
 public:
  virtual ~IConfigBlueprint() = default;

  virtual std::vector<std::string> IntKeys() const = 0;
  virtual std::vector<std::string> FloatKeys() const = 0;
  virtual std::vector<std::string> StringKeys() const = 0;
  virtual std::vector<std::string> BoolKeys() const = 0;

  virtual IConfigBlueprint& SetInt(const std::string& id, int value) = 0;
  virtual IConfigBlueprint& SetFloat(const std::string& id, float value) = 0;
  virtual IConfigBlueprint& SetString(const std::string& id, const std::string& value) = 0;
  virtual IConfigBlueprint& SetBool(const std::string& id, bool value) = 0;

  // Throw ConfigKeyNotFoundException for a key not declared in that table.
  virtual int GetInt(const std::string& key) const = 0;
  virtual float GetFloat(const std::string& key) const = 0;
  virtual std::string GetString(const std::string& key) const = 0;
  virtual bool GetBool(const std::string& key) const = 0;

  // Every key with its value; a key declared under two types throws std::invalid_argument.
  virtual ConfigMap Export() const = 0;

  // The value of a key in whichever table declares it (the first one, int to bool); empty when
  // none does. Never throws: readers use it to fall back on a known value.
  virtual std::optional<platform::ConfigDefault> Find(const std::string& key) const = 0;
};

class ConfigBlueprint : public IConfigBlueprint {
 public:
  std::vector<std::string> IntKeys() const override { return Keys(intConfigs); }
  std::vector<std::string> FloatKeys() const override { return Keys(floatConfigs); }
  std::vector<std::string> StringKeys() const override { return Keys(stringConfigs); }
  std::vector<std::string> BoolKeys() const override { return Keys(boolConfigs); }

  IConfigBlueprint& SetInt(const std::string& id, int value) override;
  IConfigBlueprint& SetFloat(const std::string& id, float value) override;
  IConfigBlueprint& SetString(const std::string& id, const std::string& value) override;
  IConfigBlueprint& SetBool(const std::string& id, bool value) override;

  int GetInt(const std::string& key) const override;
  float GetFloat(const std::string& key) const override;
  std::string GetString(const std::string& key) const override;
  bool GetBool(const std::string& key) const override;

  ConfigMap Export() const override;
  std::optional<platform::ConfigDefault> Find(const std::string& key) const override;

 private:
  // Kept in declaration order, so keys are listed, loaded and cached in the order the game
  // declared them; a replaced key keeps its place.
  template <typename T>
  using Table = std::vector<std::pair<std::string, T>>;

  template <typename T>
  static std::vector<std::string> Keys(const Table<T>& table) {
    std::vector<std::string> keys;
    keys.reserve(table.size());
    for (const auto& [k, v] : table) keys.push_back(k);
    return keys;
  }

  Table<int> intConfigs;
  Table<float> floatConfigs;
  Table<std::string> stringConfigs;
  Table<bool> boolConfigs;
};

}  // namespace framework
