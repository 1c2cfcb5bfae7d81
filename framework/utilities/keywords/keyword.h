#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace framework {

// A "/"-separated text key picked from a catalogue in content ("Menu/Play/Title").
class Keyword {
 public:
  Keyword() = default;
  // Also the conversion from text.
  Keyword(std::string key) : _key(std::move(key)) {}
  Keyword(const char* key) : _key(key == nullptr ? "" : key) {}
  virtual ~Keyword() = default;

  const std::string& fullPath() const { return _key; }
  // The text before the last "/"; empty without one.
  std::string category() const;
  // The last "/"-separated part; empty for a key ending in "/".
  std::string ToString() const;
  operator std::string() const { return ToString(); }

  friend bool operator==(const Keyword& a, const Keyword& b) { return a._key == b._key; }

 protected:
  std::string _key;

 private:
  friend void RegisterKeywordFields();
};

struct KeywordCategory {
  std::string name;
  bool expanded = false;
  std::vector<std::string> keywords;
};

// The catalogue the content editor offers keys from.
struct KeywordsConfig {
  std::vector<KeywordCategory> keyWordCategories;
};

class Keywords {
 public:
  static constexpr const char* kConfigPath = "Config/KeywordsConfig";

  // Loaded from kConfigPath through the resource loader on first use and kept; null (with an error
  // logged once per attempt) while no loader is installed or the resource is missing.
  static std::shared_ptr<const KeywordsConfig> Config();

  using Loader = std::function<std::shared_ptr<const KeywordsConfig>(const std::string& path)>;
  // Installed by the content layer; also drops the kept catalogue.
  static void SetLoader(Loader loader);
};

}  // namespace framework
