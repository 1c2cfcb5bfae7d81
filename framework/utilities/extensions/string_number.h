#pragma once

#include <string>
#include <vector>

namespace framework {

// Number texts from tables formatted once, at first use, so that counters and timers updated every
// frame allocate nothing. The first use is slow; call Warm() during loading to move it there.
// An index outside a table throws std::out_of_range naming the value.
class StringNumber {
 public:
  static void Warm();

  // "{0}" of 0..199999.
  static const std::vector<std::string>& NumberString1Digit();
  // "{0:00}" of 0..59.
  static const std::vector<std::string>& NumberString2Digit();
  // "{0:0.00}" of i x 0.1 (single precision) for i = 0..1000: "0.00" to "100.00".
  static const std::vector<std::string>& NumberStringPercentage();

  static const std::string& IntToText(int number);
  static const std::string& ToText(int number) { return IntToText(number); }
  // The number cut towards zero.
  static const std::string& ToIntText(float numberF);
  static const std::string& IntToTimeText(int number);
  // The percentage cut to tenths, shown with two decimals: 45.678 gives "45.60". 0 to 100.
  static const std::string& PercentageToText(float percentage);
  // "2m 5s" for 125.
  static std::string SecondsToMinuteText(int secs);
};

}  // namespace framework
