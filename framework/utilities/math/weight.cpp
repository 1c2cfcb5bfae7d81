/*
 * Reads a weighted range from its text form: strips brackets and blanks, splits at semicolons and
 * converts the first three pieces in the order min, max, weight.
 */
#include "framework/utilities/math/weight.h"

#include <charconv>
#include <string>
#include <vector>

#include "engine/log/log.h"

namespace framework {

namespace {

float ParseOrZero(std::string_view piece) {
  // std::from_chars does not accept a leading plus sign.
  if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
  float value = 0.0f;
  const auto r = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  // The whole piece must be consumed, so "3x" gives 0 rather than 3.
  if (piece.empty() || r.ec != std::errc() || r.ptr != piece.data() + piece.size()) return 0.0f;
  return value;
}

}  // namespace

WeightDistribution::WeightDistribution(std::string_view value) {
  std::string text;
  for (char c : value)
    if (c != '(' && c != ')' && c != ' ') text += c;
  // These views point into text, which must stay unchanged while they are used.
  std::vector<std::string_view> pieces;
  std::string_view rest = text;
  for (;;) {
    const size_t semicolon = rest.find(';');
    pieces.push_back(rest.substr(0, semicolon));
    if (semicolon == std::string_view::npos) break;
    rest.remove_prefix(semicolon + 1);
  }
  if (pieces.size() < 3)
    engine::Log::Error("WeightDistribution \"" + std::string(value) +
                       "\" needs three values: min; max; weight");
  float* fields[] = {&_min, &_max, &_weight};
  // Pieces after the third are ignored.
  for (size_t i = 0; i < 3 && i < pieces.size(); ++i) *fields[i] = ParseOrZero(pieces[i]);
}

}  // namespace framework
