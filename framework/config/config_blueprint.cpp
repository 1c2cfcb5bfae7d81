/*
 * Keeps config values in four typed tables and reads them back by key. Setters, getters, Export
 * and Find all go through small templates that walk a table from the front, so each lookup is a
 * linear scan. A key belongs to the table it was set in: setting it again through another type
 * adds a second entry, which Export then refuses.
 */
#include "framework/config/config_blueprint.h"

#include <fmt/format.h>

namespace framework {
namespace {

template <typename T>
void Put(std::vector<std::pair<std::string, T>>& table, const std::string& id, T value) {
  for (auto& [k, v] : table) {
    if (k == id) {
      v = std::move(value);
      return;
    }
  }
  // Reached only when the scan found no match, which keeps keys unique within one table.
  table.emplace_back(id, std::move(value));
}

// The pointer leads into the table itself, so it holds only until the next Put, which may
// overwrite the value or move the storage.
template <typename T>
const T* Lookup(const std::vector<std::pair<std::string, T>>& table, const std::string& key) {
  for (const auto& [k, v] : table)
    if (k == key) return &v;
  return nullptr;
}

template <typename T>
const T& Require(const std::vector<std::pair<std::string, T>>& table, const std::string& key,
                 const char* type) {
  if (const T* v = Lookup(table, key)) return *v;
  throw ConfigKeyNotFoundException(fmt::format("The config key '{}' is not declared as {}", key, type));
}

template <typename T>
void ExportInto(ConfigMap& out, const std::vector<std::pair<std::string, T>>& table) {
  for (const auto& [k, v] : table) {
    // emplace leaves an existing entry alone and reports false. Since a table holds a key once, a
    // clash means an earlier table has it too: SetInt("speed", 1) and SetFloat("speed", 2) make
    // the float pass throw.
    if (!out.emplace(k, v).second)
      throw std::invalid_argument(fmt::format("The config key '{}' is declared under two types", k));
  }
}

}  // namespace

IConfigBlueprint& ConfigBlueprint::SetInt(const std::string& id, int value) {
  Put(intConfigs, id, value);
  return *this;
}

IConfigBlueprint& ConfigBlueprint::SetFloat(const std::string& id, float value) {
  Put(floatConfigs, id, value);
  return *this;
}

IConfigBlueprint& ConfigBlueprint::SetString(const std::string& id, const std::string& value) {
  Put(stringConfigs, id, value);
  return *this;
}

IConfigBlueprint& ConfigBlueprint::SetBool(const std::string& id, bool value) {
  Put(boolConfigs, id, value);
  return *this;
}

int ConfigBlueprint::GetInt(const std::string& key) const { return Require(intConfigs, key, "an int"); }
float ConfigBlueprint::GetFloat(const std::string& key) const {
  return Require(floatConfigs, key, "a float");
}
std::string ConfigBlueprint::GetString(const std::string& key) const {
  return Require(stringConfigs, key, "a string");
}
bool ConfigBlueprint::GetBool(const std::string& key) const { return Require(boolConfigs, key, "a bool"); }

ConfigMap ConfigBlueprint::Export() const {
  ConfigMap out;
  ExportInto(out, intConfigs);
  ExportInto(out, floatConfigs);
  ExportInto(out, stringConfigs);
  ExportInto(out, boolConfigs);
  return out;
}

// Uses Lookup rather than Require, so a miss moves on to the next table instead of throwing.
std::optional<platform::ConfigDefault> ConfigBlueprint::Find(const std::string& key) const {
  if (const int* v = Lookup(intConfigs, key)) return *v;
  if (const float* v = Lookup(floatConfigs, key)) return *v;
  if (const std::string* v = Lookup(stringConfigs, key)) return *v;
  if (const bool* v = Lookup(boolConfigs, key)) return *v;
  return std::nullopt;
}

}  // namespace framework
