#pragma once

#include <string>
#include <string_view>

#include "framework/utilities/text/date_time.h"

namespace framework {

struct StringExtensions {
  // Present and not empty.
  static bool IsNotNullOrEmpty(const char* str) { return str != nullptr && *str != '\0'; }
  static bool IsNotNullOrEmpty(std::string_view str) { return !str.empty(); }
  static bool IsNotNullOrEmpty(const std::string* str) { return str != nullptr && !str->empty(); }
  static bool IsNotEmpty(const char* str) { return IsNotNullOrEmpty(str); }
  static bool IsNotEmpty(std::string_view str) { return !str.empty(); }
  static bool IsNotEmpty(const std::string* str) { return IsNotNullOrEmpty(str); }

  // Lower-cases the text, then capitalises the first letter of each word, both by the current culture
  // (see CultureCasing::ToTitleCase for what makes a word).
  static std::string ToTitleCase(std::string_view title);

  // Empties the text between each end tag and the nearest start tag before it, keeping both tags; the
  // search runs from the end of the text and does not cross line breaks. "a[x]b[y]c" gives "a[]b[]c".
  static std::string RemoveBetween(std::string_view sourceString, std::string_view startTag,
                                   std::string_view endTag);

  // The date written by DateTimeExtension::ToUniversalBinaryString, in universal time; the current
  // universal time when the text is empty, not a decimal 64-bit integer, or outside the calendar.
  static DateTime ToBinaryUniversalDateTime(std::string_view str);
};

}  // namespace framework
