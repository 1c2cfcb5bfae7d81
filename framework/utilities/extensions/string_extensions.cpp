/*
 * Text helpers for title casing, emptying tagged sections and reading back a stored date. The tag
 * removal first collects its matches from the end of the text and then rebuilds the text from the
 * start, so the source is never edited while it is searched.
 */
#include "framework/utilities/extensions/string_extensions.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

#include "framework/utilities/text/culture_casing.h"
#include "platform/device/device.h"

namespace framework {

std::string StringExtensions::ToTitleCase(std::string_view title) {
  return CultureCasing::ToTitleCase(title, platform::Device::CurrentCulture());
}

std::string StringExtensions::RemoveBetween(std::string_view source, std::string_view startTag,
                                            std::string_view endTag) {
  if (startTag.empty() && endTag.empty()) return std::string(source);
  struct Match {
    size_t begin, end;
  };
  // Matches are found right to left, each ending where the previous one began at the latest.
  std::vector<Match> matches;
  // True when the tag ends exactly at endPos. The size check comes first because the subtraction
  // would wrap around for a position shorter than the tag.
  const auto tagAt = [&](std::string_view tag, size_t endPos) {
    return endPos >= tag.size() && source.compare(endPos - tag.size(), tag.size(), tag) == 0;
  };
  size_t p = source.size();
  for (;;) {
    std::optional<Match> match;
    for (size_t end = p;; --end) {
      if (tagAt(endTag, end)) {
        // The shortest content: the nearest start tag before the end tag, on the same line.
        for (size_t q = end - endTag.size();; --q) {
          if (tagAt(startTag, q)) {
            match = Match{q - startTag.size(), end};
            break;
          }
          // The start tag is tested before this stop, so one at the very beginning of the line or
          // text is still found. Without one, the outer loop goes on to an earlier end position.
          if (q == 0 || source[q - 1] == '\n') break;
        }
        if (match) break;
      }
      if (end == 0) break;
    }
    if (!match) break;
    matches.push_back(*match);
    if (match->begin == 0) break;
    p = match->begin == match->end ? match->begin - 1 : match->begin;
  }
  std::string out;
  size_t cursor = 0;
  // Matches were stored last first, so the reverse walk visits them in text order. For "a[x]b[y]c"
  // they are 5..8 and 1..4, and the pieces copied between them are "a", "b" and "c".
  for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
    out.append(source.substr(cursor, it->begin - cursor));
    out.append(startTag);
    out.append(endTag);
    cursor = it->end;
  }
  out.append(source.substr(cursor));
  return out;
}

DateTime StringExtensions::ToBinaryUniversalDateTime(std::string_view str) {
  int64_t data = 0;
  const auto r = std::from_chars(str.data(), str.data() + str.size(), data);
  // Requiring the parse to reach the end of the text refuses trailing characters, so "12x" is not
  // read as 12.
  if (str.empty() || r.ec != std::errc() || r.ptr != str.data() + str.size()) return DateTime::UtcNow();
  const std::optional<DateTime> date = DateTime::FromBinary(data);
  return date ? date->ToUniversalTime() : DateTime::UtcNow();
}

}  // namespace framework
