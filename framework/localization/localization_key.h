#pragma once

#include <memory>
#include <string>

#include "framework/utilities/keywords/keyword.h"

namespace framework {

// A localisation id picked from the key catalogue: "Category/Id" reads as "Id".
class LocalizationKey : public Keyword {
 public:
  using Keyword::Keyword;
};

struct LocalizationKeys {
  static constexpr const char* kConfigPath = "Config/LocalizationKeysConfig";

  // The catalogue of localisation keys, loaded from resources on first use and kept; null while the
  // resource is missing or is no keyword catalogue.
  static std::shared_ptr<const KeywordsConfig> Config();
};

}  // namespace framework
