#pragma once

#include <string>
#include <string_view>

#include "platform/device/device.h"

namespace framework {

// Upper and lower casing of UTF-8 text by a culture's rules: one-to-one mappings over Latin (with the
// Vietnamese letters), Greek and Cyrillic; Turkish and Azerbaijani pair dotted and dotless i
// ("i" <-> "İ", "ı" <-> "I"). Other characters, and bytes that are not UTF-8, are kept as they are.
struct CultureCasing {
  static std::string ToUpper(std::string_view text, const platform::CultureInfo& culture);
  static std::string ToLower(std::string_view text, const platform::CultureInfo& culture);
  static std::string ToUpperInvariant(std::string_view text) {
    return ToUpper(text, platform::CultureInfo::InvariantCulture());
  }
  static std::string ToLowerInvariant(std::string_view text) {
    return ToLower(text, platform::CultureInfo::InvariantCulture());
  }
  // The first character upper-cased, the rest as it is.
  static std::string UpperFirst(std::string_view text, const platform::CultureInfo& culture);
  // The text lower-cased, then the first letter of each word in title case, both by the culture's
  // rules. A word starts at a letter that follows anything but a letter, a digit, a combining mark
  // or an apostrophe inside a word ("o'neil" gives "O'neil", "3rd" gives "3Rd").
  static std::string ToTitleCase(std::string_view text, const platform::CultureInfo& culture);
};

}  // namespace framework
