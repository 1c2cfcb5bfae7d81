/*
 * Serves number texts out of prebuilt tables. Each lookup turns its argument into an index and
 * passes it to one shared range check, which returns a reference into the table. The tables are
 * function-local statics, built on first use and never changed, so those references stay valid
 * until the program's static objects are destroyed.
 */
#include "framework/utilities/extensions/string_number.h"

#include <cmath>
#include <stdexcept>

#include "framework/utilities/math/rounding.h"
#include "framework/utilities/text/text_format.h"

namespace framework {

namespace {

std::vector<std::string> Table(int count, const char* format, float step) {
  std::vector<std::string> table;
  table.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // A zero step selects the integer itself as the formatted value, which avoids a float
    // conversion for the plain counting tables.
    if (step == 0.0f)
      table.push_back(TextFormat::Format(format, i));
    else
      table.push_back(TextFormat::Format(format, static_cast<float>(i) * step));
  }
  return table;
}

const std::string& Entry(const std::vector<std::string>& table, double index, const char* operation,
                         double shown) {
  // The condition is written as a negated range test so that NaN, for which every comparison is
  // false, is refused too. It must precede the cast, which is undefined for values that size_t
  // cannot hold.
  if (!(index >= 0 && index < static_cast<double>(table.size())))
    throw std::out_of_range(std::string("StringNumber.") + operation + ": " + TextFormat::ToText(shown) +
                            " is outside the table");
  return table[static_cast<size_t>(index)];
}

}  // namespace

void StringNumber::Warm() {
  NumberString1Digit();
  NumberString2Digit();
  NumberStringPercentage();
}

const std::vector<std::string>& StringNumber::NumberString1Digit() {
  static const std::vector<std::string> table = Table(200000, "{0}", 0.0f);
  return table;
}

const std::vector<std::string>& StringNumber::NumberString2Digit() {
  static const std::vector<std::string> table = Table(60, "{0:00}", 0.0f);
  return table;
}

const std::vector<std::string>& StringNumber::NumberStringPercentage() {
  static const std::vector<std::string> table = Table(1001, "{0:0.00}", 0.1f);
  return table;
}

const std::string& StringNumber::IntToText(int number) {
  return Entry(NumberString1Digit(), number, "IntToText", number);
}

const std::string& StringNumber::ToIntText(float numberF) {
  // Truncation happens before the range check, so -0.5 becomes negative zero, passes and gives
  // "0", while -1 throws.
  return Entry(NumberString1Digit(), std::trunc(static_cast<double>(numberF)), "ToIntText", numberF);
}

const std::string& StringNumber::IntToTimeText(int number) {
  return Entry(NumberString2Digit(), number, "IntToTimeText", number);
}

const std::string& StringNumber::PercentageToText(float percentage) {
  // Rounding to two places comes before the cut to tenths: 45.678 becomes 45.68, then 456.8, then
  // index 456. It can also lift a value, as 45.999 gives "46.00". A value that is not finite
  // becomes -1 so that the lookup throws.
  const double index =
      std::isfinite(percentage) ? std::trunc(static_cast<float>(RoundDigits(percentage, 2)) * 10.0f) : -1.0;
  return Entry(NumberStringPercentage(), index, "PercentageToText", percentage);
}

std::string StringNumber::SecondsToMinuteText(int secs) {
  // Division and remainder both cut towards zero, so a negative time carries the sign on both
  // parts: -65 gives "-1m -5s".
  return std::to_string(secs / 60) + "m " + std::to_string(secs % 60) + "s";
}

}  // namespace framework
