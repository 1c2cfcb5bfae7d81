#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/tasks/task.h"
#include "framework/services/service.h"

// The framework's own remote-configuration contract, served by configurations that are not the
// remote-config SDK (the sheet-backed one). Its values read in six forms.
namespace framework::remote_config {

// One value, read in the form the reader needs; a text that does not read as that form throws
// ConfigValueFormatException.
class IConfigValue {
 public:
  virtual ~IConfigValue() = default;
  virtual float Float() const = 0;
  virtual double Double() const = 0;
  virtual int Int() const = 0;
  virtual int64_t Long() const = 0;
  virtual std::string String() const = 0;
  virtual bool Boolean() const = 0;
};

class ConfigValueFormatException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A fetch that did not bring new values; the values in force stay.
class ConfigFetchException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A source of config values. Fetch ends normally once new values are in force, and fails with
// ConfigFetchException when none came.
class IConfig {
 public:
  virtual ~IConfig() = default;
  virtual std::unique_ptr<IConfigValue> GetValue(const std::string& paramKey) = 0;
  virtual engine::Task<> Fetch() = 0;
};

class IRemoteConfig : public IService {
 public:
  virtual std::unique_ptr<IConfigValue> GetValue(const std::string& param) = 0;
  virtual engine::Task<> Fetch() = 0;
};

}  // namespace framework::remote_config
