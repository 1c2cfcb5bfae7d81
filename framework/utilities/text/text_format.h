#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "framework/utilities/text/date_time.h"

namespace framework {

// One argument of a composite format. Floats and doubles stay apart: they round-trip with different
// numbers of digits.
using FormatArg =
    std::variant<std::monostate, bool, int32_t, int64_t, uint64_t, float, double, std::string, DateTime>;

// Composite formatting in the invariant culture: "{index[,alignment][:format]}" with "{{" and "}}" for
// braces. The number formats are the standard ones (D, E, F, G, N, P, R, X with an optional precision)
// and custom patterns built of 0 # . , % ; quotes and backslash escapes; dates take the custom date
// patterns of DateTime::ToString. Numbers are written with "." for decimals, "," between thousands and
// "n %" for percentages; midpoints round away from zero. "{0}" of a float is its shortest text that reads
// back the same float ("3.4028235E+38", "0.1").
//
// Localised texts come from content, so a malformed format or a missing argument is not a crash: the
// error is logged and the format text is returned as it is.
class TextFormat {
 public:
  template <typename... A>
  static std::string Format(std::string_view composite, const A&... args) {
    const FormatArg list[] = {FormatArg{}, ToArg(args)...};
    return FormatList(composite, std::span<const FormatArg>(list + 1, sizeof...(A)));
  }
  static std::string FormatList(std::string_view composite, std::span<const FormatArg> args);

  // One value with one format ("0.00", "p", "D2", ...); an empty format is the general one.
  // A format this value cannot take throws std::invalid_argument naming it.
  static std::string FormatValue(const FormatArg& value, std::string_view format);

  // The general text of a value, as "{0}" writes it.
  static std::string ToText(float value) { return FormatValue(FormatArg(value), ""); }
  static std::string ToText(double value) { return FormatValue(FormatArg(value), ""); }

  template <typename T>
  static FormatArg ToArg(const T& v) {
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, FormatArg>)
      return v;
    else if constexpr (std::is_same_v<V, bool>)
      return FormatArg(v);
    else if constexpr (std::is_same_v<V, char>)
      return FormatArg(std::string(1, v));
    else if constexpr (std::is_enum_v<V>)
      return ToArg(static_cast<std::underlying_type_t<V>>(v));
    else if constexpr (std::is_integral_v<V> && std::is_signed_v<V> && sizeof(V) <= 4)
      return FormatArg(static_cast<int32_t>(v));
    else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>)
      return FormatArg(static_cast<int64_t>(v));
    else if constexpr (std::is_integral_v<V> && sizeof(V) < 4)
      return FormatArg(static_cast<int32_t>(v));
    else if constexpr (std::is_integral_v<V> && sizeof(V) == 4)
      return FormatArg(static_cast<int64_t>(v));
    else if constexpr (std::is_integral_v<V>)
      return FormatArg(static_cast<uint64_t>(v));
    else if constexpr (std::is_same_v<V, float>)
      return FormatArg(v);
    else if constexpr (std::is_floating_point_v<V>)
      return FormatArg(static_cast<double>(v));
    else if constexpr (std::is_same_v<V, DateTime>)
      return FormatArg(v);
    else if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>)
      return v == nullptr ? FormatArg{} : FormatArg(std::string(v));
    else if constexpr (std::is_convertible_v<const V&, std::string_view>)
      return FormatArg(std::string(std::string_view(v)));
    else if constexpr (std::is_pointer_v<V> || std::is_same_v<V, std::nullptr_t>) {
      // Only absent references reach here; they print as nothing.
      static_assert(
          std::is_same_v<V, std::nullptr_t> || requires { v->ToString(); },
          "pointers format through their ToString()");
      if constexpr (std::is_same_v<V, std::nullptr_t>)
        return FormatArg{};
      else
        return v == nullptr ? FormatArg{} : FormatArg(std::string(v->ToString()));
    } else {
      static_assert(
          requires { v.ToString(); }, "a format argument needs a number, a text or ToString()");
      return FormatArg(std::string(v.ToString()));
    }
  }
};

}  // namespace framework
