/*
 * Builds invariant-culture text from composite formats and single values. FormatList walks the
 * text, cuts out the items and passes their arguments to FormatValue, which branches on the stored
 * type: dates go to FormatDate, while numbers are packed into a Numeric for FormatNumber. There a
 * value becomes a Number, decimal digits with a scale, so that rounding, percent scaling and
 * layout work on digits and not on binary fractions. The layout helpers rely on those digits being
 * trimmed. Errors travel as exceptions: FormatValue lets them reach its caller, FormatList logs
 * them and falls back to the unformatted text.
 */
#include "framework/utilities/text/text_format.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/log/log.h"

namespace framework {

namespace {

// Float and double digits used by the general format and by custom patterns.
constexpr int kFloatPrecision = 7;
constexpr int kDoublePrecision = 15;
// Bounds of an item's precision and alignment: a localised text comes from outside, and "{0,2000000000}"
// must not allocate gigabytes.
constexpr int kMaxPrecision = 99;
constexpr int kMaxAlignment = 999999;

// value = 0.digits x 10^scale; digits carry no leading or trailing zeros; zero has no digits.
struct Number {
  bool negative = false;
  std::string digits;
  int scale = 0;

  bool IsZero() const { return digits.empty(); }
};

// Dropping a leading zero lowers scale with it: "05" with scale 2 becomes "5" with scale 1.
// Trailing zeros add no value and leave scale alone. A zero ends with no digits and scale 0 but
// keeps its negative flag, which Sign ignores.
void Trim(Number& n) {
  size_t lead = 0;
  while (lead < n.digits.size() && n.digits[lead] == '0') ++lead;
  n.digits.erase(0, lead);
  n.scale -= static_cast<int>(lead);
  while (!n.digits.empty() && n.digits.back() == '0') n.digits.pop_back();
  if (n.digits.empty()) n.scale = 0;
}

// The digit count is the scale: 1200 starts as "1200" with scale 4 and is trimmed to "12", still
// with scale 4. Zero starts as "0" and ends without digits.
Number FromInteger(uint64_t magnitude, bool negative) {
  Number n;
  n.negative = negative;
  n.digits = std::to_string(magnitude);
  n.scale = static_cast<int>(n.digits.size());
  Trim(n);
  return n;
}

// Parses "-d.ddde+XX" as written by fmt and to_chars.
Number FromScientific(std::string_view text) {
  Number n;
  size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    n.negative = true;
    ++i;
  }
  for (; i < text.size() && text[i] != 'e'; ++i)
    if (text[i] != '.') n.digits += text[i];
  int exponent = 0;
  if (i < text.size()) {
    const char* first = text.data() + i + 1;
    // from_chars accepts a minus but not a plus, so the plus is stepped over first.
    if (*first == '+') ++first;
    std::from_chars(first, text.data() + text.size(), exponent);
  }
  // The text has one digit before its point and 0.digits has none, hence one more: "1.25e+03"
  // becomes "125" with scale 4, that is 0.125 x 10^4.
  n.scale = exponent + 1;
  Trim(n);
  return n;
}

// The first `significant` digits of the exact binary value, correctly rounded.
Number FromDouble(double v, int significant) {
  // The precision of the e form counts digits after the point, one fewer than the significant
  // ones.
  return FromScientific(fmt::format("{:.{}e}", v, significant > 0 ? significant - 1 : 0));
}

// Enough exact digits that rounding at `decimals` places afterwards cannot be misled by an earlier rounding.
Number ExactDigits(double v, int decimals) {
  // The logarithm of zero is minus infinity and cannot become an int, so zero is answered here.
  if (v == 0.0) return Number{std::signbit(v), "", 0};
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(v))));
  // 1234.5 at 2 decimals needs 4 + 2 digits, and 25 more are taken as a guard. A tiny value at few
  // decimals can bring the sum below one, hence the lower bound.
  const int significant = std::max(1, exponent + 1 + decimals) + 25;
  return FromDouble(v, significant);
}

// Without a precision, to_chars writes the fewest digits that read back as the same F. The type
// therefore matters: 0.1f widened to double would show its binary tail.
template <typename F>
Number Shortest(F v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  return FromScientific(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

// Keeps `keep` leading digits, rounding the rest half away from zero.
void Round(Number& n, int keep) {
  if (n.IsZero()) return;
  // The cut lies above the place of the first digit, so the value is under half a unit and becomes
  // zero: 0.009 at one decimal arrives with keep -1.
  if (keep < 0) {
    n.digits.clear();
    n.scale = 0;
    return;
  }
  if (keep >= static_cast<int>(n.digits.size())) return;
  // With keep 0 the first digit alone decides: 0.005 at two decimals is "5" with scale -2, and
  // becomes "1" with scale -1, which is 0.01.
  const bool up = n.digits[static_cast<size_t>(keep)] >= '5';
  n.digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && n.digits[static_cast<size_t>(i)] == '9') n.digits[static_cast<size_t>(i--)] = '0';
    // The carry ran past the top digit and needs a new place: 9.995 at two decimals keeps "999",
    // turns to "000", then to "1000" with scale 2, which is 10.
    if (i < 0) {
      n.digits.insert(n.digits.begin(), '1');
      ++n.scale;
    } else {
      ++n.digits[static_cast<size_t>(i)];
    }
  }
  Trim(n);
}

// A comma goes in wherever the digits still to come are a multiple of three: "1234567" gets one
// with 6 left and one with 3 left. Takes bare digits, so the sign must be added afterwards.
std::string Group(const std::string& integer) {
  std::string out;
  const size_t len = integer.size();
  for (size_t i = 0; i < len; ++i) {
    if (i > 0 && (len - i) % 3 == 0) out += ',';
    out += integer[i];
  }
  return out;
}

// Restores the zeros that Trim removed: "12" with scale 4 gives "1200". A value below one gives an
// empty text, and the caller decides whether to show a "0".
std::string IntegerPart(const Number& n) {
  if (n.scale <= 0) return "";
  std::string s = n.digits.substr(0, std::min(n.digits.size(), static_cast<size_t>(n.scale)));
  s.append(static_cast<size_t>(n.scale) - s.size(), '0');
  return s;
}

// The digits after the point, as far as the number has them.
std::string FractionPart(const Number& n) {
  std::string s;
  // Zeros between the point and the first digit: 0.005 is "5" with scale -2 and yields "005".
  if (n.scale < 0) s.append(static_cast<size_t>(-n.scale), '0');
  if (static_cast<int>(n.digits.size()) > n.scale)
    s += n.digits.substr(static_cast<size_t>(std::max(0, n.scale)));
  return s;
}

// Called after rounding, so a small negative value that became zero loses its minus: -0.001 at two
// decimals is "0.00".
std::string Sign(const Number& n) { return n.negative && !n.IsZero() ? "-" : ""; }

// Round counts from the first significant digit, so the places before the point, n.scale, are
// added to the decimals. The fraction is then no longer than `decimals`, and the resize just pads
// it.
std::string Fixed(Number n, int decimals, bool group) {
  Round(n, n.scale + decimals);
  std::string integer = IntegerPart(n);
  if (integer.empty()) integer = "0";
  std::string out = Sign(n) + (group ? Group(integer) : integer);
  if (decimals > 0) {
    std::string fraction = FractionPart(n);
    fraction.resize(static_cast<size_t>(decimals), '0');
    out += '.' + fraction;
  }
  return out;
}

std::string Exponent(int e, int minDigits, bool plusSign) {
  std::string out = e < 0 ? "-" : (plusSign ? "+" : "");
  out += fmt::format("{:0{}}", e < 0 ? -e : e, minDigits);
  return out;
}

// One digit stands before the point, hence decimals + 1 kept. The exponent is read after rounding,
// since a carry can raise it. 1234.5 with 2 decimals keeps "123" with scale 4 and gives
// "1.23E+003".
std::string Scientific(Number n, int decimals, char e) {
  Round(n, decimals + 1);
  std::string digits = n.digits;
  const int exponent = n.IsZero() ? 0 : n.scale - 1;
  digits.resize(static_cast<size_t>(decimals + 1), '0');
  std::string out = Sign(n) + digits.substr(0, 1);
  if (decimals > 0) out += '.' + digits.substr(1);
  return out + e + Exponent(exponent, 3, true);
}

// The general form: plain digits while they fit in maxDigits places, else d.dddE+XX.
std::string General(const Number& n, int maxDigits, char e) {
  if (n.IsZero()) return "0";
  std::string out = Sign(n);
  const int pos = n.scale;
  // 0.0001 has scale -3 and is still written plainly; 0.00001 has scale -4 and becomes "1E-05".
  if (pos > maxDigits || pos < -3) {
    out += n.digits.substr(0, 1);
    if (n.digits.size() > 1) out += '.' + n.digits.substr(1);
    return out + e + Exponent(pos - 1, 2, true);
  }
  std::string integer = IntegerPart(n);
  out += integer.empty() ? "0" : integer;
  const std::string fraction = FractionPart(n);
  if (!fraction.empty()) out += '.' + fraction;
  return out;
}

// A semicolon that is quoted or follows a backslash does not split. The result has at least one
// section, even for an empty format, and its views point into `f`.
std::vector<std::string_view> SplitSections(std::string_view f) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    if (c == '\\') {
      ++i;
    } else if (c == '\'' || c == '"') {
      while (++i < f.size() && f[i] != c) {
      }
    } else if (c == ';') {
      sections.push_back(f.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(f.substr(start));
  return sections;
}

// Works in two passes over the chosen section: the first counts places, commas and percent signs,
// the second writes. The digits must be scaled and rounded in between, because how many are shown
// depends on the whole pattern. Both passes have to skip quotes and escapes alike.
std::string Custom(Number n, std::string_view format) {
  const std::vector<std::string_view> sections = SplitSections(format);
  std::string_view s = sections[0];
  bool signInSection = false;
  if (n.negative && !n.IsZero() && sections.size() >= 2 && !sections[1].empty()) {
    s = sections[1];
    // The negative section writes its own sign, such as parentheses, so no minus is added.
    signInSection = true;
  } else if (n.IsZero() && sections.size() >= 3 && !sections[2].empty()) {
    s = sections[2];
  }

  int intPlaces = 0, decPlaces = 0, firstIntZero = -1, lastDecZero = -1, pendingCommas = 0, scaleCommas = 0,
      percents = 0;
  bool point = false, group = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\\') {
      ++i;
    } else if (c == '\'' || c == '"') {
      while (++i < s.size() && s[i] != c) {
      }
    } else if (c == '0' || c == '#') {
      if (!point) {
        // A comma with a placeholder after it means grouping, as in "#,##0". Commas still pending
        // at the point or at the end divide by a thousand each: "0,," shows 2500000 as "3".
        if (pendingCommas > 0) group = true;
        pendingCommas = 0;
        if (c == '0' && firstIntZero < 0) firstIntZero = intPlaces;
        ++intPlaces;
      } else {
        if (c == '0') lastDecZero = decPlaces;
        ++decPlaces;
      }
    } else if (c == '.' && !point) {
      point = true;
      scaleCommas += pendingCommas;
      pendingCommas = 0;
    } else if (c == ',' && !point && intPlaces > 0) {
      ++pendingCommas;
    } else if (c == '%') {
      ++percents;
    }
  }
  scaleCommas += pendingCommas;

  // A percent sign moves the point two places right, a scaling comma three left. Zero must keep
  // scale 0, or IntegerPart would pad it and "0%" would print "00%".
  if (!n.IsZero()) n.scale += 2 * percents - 3 * scaleCommas;
  Round(n, n.scale + decPlaces);

  std::string integer = IntegerPart(n);
  // The first '0' and the integer places after it are mandatory: "#0#" has 3 places with the zero
  // at index 1, so at least 2 digits are written.
  const int minInt = firstIntZero < 0 ? 0 : intPlaces - firstIntZero;
  if (static_cast<int>(integer.size()) < minInt)
    integer.insert(0, static_cast<size_t>(minInt) - integer.size(), '0');
  if (group) integer = Group(integer);
  std::string fraction = FractionPart(n);
  fraction.resize(static_cast<size_t>(decPlaces), '0');
  // Decimals are shown up to the last '0' place, and further up to the last nonzero digit: 1.25 in
  // "0.0##" has the fraction "250", starts at 1 and ends at 2, giving "1.25".
  int shown = lastDecZero + 1;
  for (int k = decPlaces - 1; k >= shown; --k)
    if (fraction[static_cast<size_t>(k)] != '0') {
      shown = k + 1;
      break;
    }

  std::string out = n.negative && !n.IsZero() && !signInSection ? "-" : "";
  bool integerWritten = false;
  int decIndex = 0;
  point = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\\') {
      if (i + 1 < s.size()) out += s[++i];
    } else if (c == '\'' || c == '"') {
      while (++i < s.size() && s[i] != c) out += s[i];
    } else if (c == '0' || c == '#') {
      if (!point) {
        if (!integerWritten) out += integer;
        // The first integer placeholder writes the whole integer, so later ones add nothing.
        integerWritten = true;
      } else if (decIndex < shown) {
        out += fraction[static_cast<size_t>(decIndex++)];
      }
    } else if (c == '.' && !point) {
      point = true;
      // A pattern such as ".00" has no integer placeholder, so the integer goes out at the point:
      // 12.5 gives "12.50" and 0.5 gives ".50".
      if (!integerWritten && integer != "0") out += integer;
      integerWritten = true;
      // The point is dropped when no decimal follows: 3 in "0.##" is "3".
      if (shown > 0) out += '.';
    } else if (c == ',' && !point) {
      // grouping or scaling, already applied
    } else {
      out += c;
    }
  }
  return out;
}

// Accepts one letter with optional digits; a false result makes FormatNumber treat the text as a
// custom pattern. Precision is -1 when no digits are given, which differs from an explicit 0.
bool ParseStandard(std::string_view f, char& letter, int& precision) {
  // Ten characters leave at most nine digits, so the precision cannot overflow an int.
  if (f.empty() || f.size() > 10) return false;
  const char c = f[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  precision = -1;
  if (f.size() > 1) {
    precision = 0;
    for (size_t i = 1; i < f.size(); ++i) {
      if (f[i] < '0' || f[i] > '9') return false;
      precision = precision * 10 + (f[i] - '0');
    }
  }
  letter = c;
  return true;
}

[[noreturn]] void BadFormat(std::string_view format, std::string_view kind) {
  throw std::invalid_argument(fmt::format("the format \"{}\" does not apply to {}", format, kind));
}

// A number argument unpacked for FormatNumber. Integers carry their digits in `exact`; floats
// carry `value`, from which the digits are taken to suit the format in use.
struct Numeric {
  Number exact;  // integers: all digits; floats: filled on demand
  bool isInteger = false;
  bool isFloat = false;  // single precision
  double value = 0.0;
  int64_t signedBits = 0;  // integers, for hexadecimal
  int bits = 64;
};

Number FloatExact(const Numeric& v, int decimals) { return ExactDigits(v.value, decimals); }

std::string FormatNumber(const Numeric& v, std::string_view format) {
  if (!v.isInteger) {
    if (std::isnan(v.value)) return "NaN";
    if (std::isinf(v.value)) return v.value < 0 ? "-Infinity" : "Infinity";
  }
  char letter = 0;
  int precision = -1;
  if (format.empty()) {
    letter = 'G';
  } else if (!ParseStandard(format, letter, precision)) {
    // Custom patterns see a float through 7 digits and a double through 15, and later places are
    // zeros: 16777216 as a float prints as "16777220" with "0".
    const Number n =
        v.isInteger ? v.exact : FromDouble(v.value, v.isFloat ? kFloatPrecision : kDoublePrecision);
    return Custom(n, format);
  }
  if (precision > kMaxPrecision)
    throw std::invalid_argument(
        fmt::format("the precision of the format \"{}\" is over {}", format, kMaxPrecision));
  const char upper = static_cast<char>(letter >= 'a' ? letter - 32 : letter);
  const char e = letter >= 'a' ? 'e' : 'E';
  switch (upper) {
    case 'D': {
      if (!v.isInteger) BadFormat(format, "a fractional number");
      std::string digits = v.exact.IsZero() ? "0" : IntegerPart(v.exact);
      if (precision > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
      return Sign(v.exact) + digits;
    }
    case 'X': {
      if (!v.isInteger) BadFormat(format, "a fractional number");
      uint64_t bitsValue = static_cast<uint64_t>(v.signedBits);
      // A negative 32-bit value was sign-extended to 64 bits; without the mask -1 would print
      // sixteen F digits instead of eight.
      if (v.bits == 32) bitsValue &= 0xFFFFFFFFull;
      std::string digits = letter == 'X' ? fmt::format("{:X}", bitsValue) : fmt::format("{:x}", bitsValue);
      if (precision > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
      return digits;
    }
    case 'F':
    case 'N': {
      const int decimals = precision < 0 ? 2 : precision;
      const Number n = v.isInteger ? v.exact : FloatExact(v, decimals);
      return Fixed(n, decimals, upper == 'N');
    }
    case 'P': {
      const int decimals = precision < 0 ? 2 : precision;
      // The percent shift uses up two decimals, so two more are requested: 0.1234 with "P1" is
      // rounded as 12.34 and gives "12.3 %".
      Number n = v.isInteger ? v.exact : FloatExact(v, decimals + 2);
      if (!n.IsZero()) n.scale += 2;
      const std::string text = Fixed(n, decimals, true);
      return text + " %";
    }
    case 'E': {
      const int decimals = precision < 0 ? 6 : precision;
      // decimals + 1 digits are shown, and the other 25 guard the rounding done in Scientific.
      const Number n = v.isInteger ? v.exact : FromDouble(v.value, decimals + 26);
      return Scientific(n, decimals, e);
    }
    case 'G':
    case 'R': {
      if (v.isInteger) {
        if (precision <= 0 || upper == 'R')
          return v.exact.IsZero() ? "0" : Sign(v.exact) + IntegerPart(v.exact);
        Number n = v.exact;
        Round(n, precision);
        return General(n, precision, e);
      }
      if (precision <= 0 || upper == 'R') {
        const Number n = v.isFloat ? Shortest(static_cast<float>(v.value)) : Shortest(v.value);
        const int fit = v.isFloat ? kFloatPrecision : kDoublePrecision;
        // The limit grows with the digits a value needs: the float 16777216 has 8 and stays plain,
        // while 1E+07 has one digit, keeps the limit of 7 and takes the exponent form.
        return General(n, std::max(static_cast<int>(n.digits.size()), fit), e);
      }
      Number n = FromDouble(v.value, precision + 25);
      Round(n, precision);
      return General(n, precision, e);
    }
    default:
      BadFormat(format, "numbers");
  }
}

// A single letter is a shorthand and an unknown one throws; longer texts go to DateTime::ToString
// as patterns.
std::string FormatDate(const DateTime& d, std::string_view format) {
  if (format.empty()) return d.ToString();
  if (format.size() == 1) {
    switch (format[0]) {
      case 'd':
        return d.ToString("MM/dd/yyyy");
      case 'D':
        return d.ToString("dddd, dd MMMM yyyy");
      case 't':
        return d.ToString("HH:mm");
      case 'T':
        return d.ToString("HH:mm:ss");
      case 'g':
        return d.ToString("MM/dd/yyyy HH:mm");
      case 'G':
        return d.ToString();
      case 's':
        return d.ToString("yyyy'-'MM'-'dd'T'HH':'mm':'ss");
      case 'o':
      case 'O':
        return d.ToString("yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK");
      case 'u':
        return d.ToString("yyyy'-'MM'-'dd HH':'mm':'ss'Z'");
      default:
        BadFormat(format, "dates");
    }
  }
  return d.ToString(format);
}

// Thrown inside FormatList and caught by its outer handler, so it does not reach callers.
struct CompositeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace

std::string TextFormat::FormatValue(const FormatArg& value, std::string_view format) {
  Numeric v;
  // The case numbers are positions in the FormatArg variant, so a change to its order must be
  // repeated here. Empty values, bools and strings ignore the format.
  switch (value.index()) {
    case 0:
      return "";
    case 1:
      return std::get<bool>(value) ? "True" : "False";
    case 2: {
      const int32_t i = std::get<int32_t>(value);
      v.isInteger = true;
      v.bits = 32;
      v.signedBits = i;
      // Widened before negating, because the magnitude of the lowest int32_t, 2147483648, does not
      // fit in 32 signed bits.
      v.exact = FromInteger(
          i < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(i)) : static_cast<uint64_t>(i), i < 0);
      break;
    }
    case 3: {
      const int64_t i = std::get<int64_t>(value);
      v.isInteger = true;
      v.signedBits = i;
      // Negating the lowest int64_t would overflow; inverting and adding one in unsigned
      // arithmetic gives its magnitude, 2^63.
      v.exact = FromInteger(i < 0 ? ~static_cast<uint64_t>(i) + 1 : static_cast<uint64_t>(i), i < 0);
      break;
    }
    case 4: {
      const uint64_t u = std::get<uint64_t>(value);
      v.isInteger = true;
      v.signedBits = static_cast<int64_t>(u);
      v.exact = FromInteger(u, false);
      break;
    }
    case 5:
      v.isFloat = true;
      // Widening to double is exact, and isFloat makes FormatNumber narrow it back for the
      // shortest text.
      v.value = std::get<float>(value);
      break;
    case 6:
      v.value = std::get<double>(value);
      break;
    case 7:
      return std::get<std::string>(value);
    case 8:
      return FormatDate(std::get<DateTime>(value), format);
  }
  return FormatNumber(v, format);
}

std::string TextFormat::FormatList(std::string_view f, std::span<const FormatArg> args) {
  try {
    std::string out;
    for (size_t i = 0; i < f.size(); ++i) {
      const char c = f[i];
      if (c == '}') {
        if (i + 1 < f.size() && f[i + 1] == '}') {
          out += '}';
          ++i;
          continue;
        }
        throw CompositeError("a '}' closes nothing");
      }
      if (c != '{') {
        out += c;
        continue;
      }
      if (i + 1 < f.size() && f[i + 1] == '{') {
        out += '{';
        ++i;
        continue;
      }
      // The item ends at the first '}', so an item's format cannot contain one, even quoted.
      const size_t close = f.find('}', i);
      if (close == std::string_view::npos) throw CompositeError("a '{' is never closed");
      const std::string_view item = f.substr(i + 1, close - i - 1);
      i = close;
      // The first colon ends the head and later ones belong to the format, as in "{0:HH:mm}". The
      // comma is then looked for in the head alone, so the one in "{0:#,##0}" is not taken for an
      // alignment.
      const size_t colon = item.find(':');
      const std::string_view head = item.substr(0, colon);
      const std::string_view itemFormat =
          colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
      const size_t comma = head.find(',');
      auto parseInt = [&](std::string_view t, const char* what) {
        while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
        while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
        int n = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), n);
        // The whole trimmed text must be a number: "1x", an empty text and a value too large for
        // an int are all refused.
        if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size())
          throw CompositeError(fmt::format("\"{}\" is not a valid {}", t, what));
        return n;
      };
      const int index = parseInt(head.substr(0, comma), "argument index");
      const int alignment =
          comma == std::string_view::npos ? 0 : parseInt(head.substr(comma + 1), "alignment");
      if (index < 0 || static_cast<size_t>(index) >= args.size())
        throw CompositeError(fmt::format("argument {} is missing ({} given)", index, args.size()));
      if (alignment < -kMaxAlignment || alignment > kMaxAlignment)
        throw CompositeError(fmt::format("the item {{{}}}: the alignment {} is beyond {} either way", item,
                                         alignment, kMaxAlignment));
      std::string text;
      try {
        text = FormatValue(args[static_cast<size_t>(index)], itemFormat);
      } catch (const std::invalid_argument& e) {
        throw CompositeError(fmt::format("the item {{{}}}: {}", item, e.what()));
      }
      // A positive alignment pads on the left and a negative one on the right: 42 in "{0,5}" gets
      // three spaces before it. The bounds check above keeps the negation from overflowing.
      const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
      if (text.size() < width) {
        if (alignment > 0)
          text.insert(0, width - text.size(), ' ');
        else
          text.append(width - text.size(), ' ');
      }
      out += text;
    }
    return out;
  } catch (const std::exception& e) {
    // The text is passed as an argument, so fmt does not interpret its braces.
    engine::Log::Error(fmt::format("Invalid format text \"{}\": {}", f, e.what()));
    return std::string(f);
  }
}

}  // namespace framework
