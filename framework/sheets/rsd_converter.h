#pragma once

#include <any>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/device/device.h"

namespace framework {

// Turns the text of a sheet cell into a value of a row member's type. The result holds exactly that
// C++ type, or nothing when the cell gives nothing (the member then gets its zero value).
class IRSDConverter {
 public:
  virtual ~IRSDConverter() = default;
  virtual std::any Convert(const std::string& value, std::type_index type) = 0;
};

// The table the game's sheets are read with:
//   empty text                  nothing, for every type
//   text                        the text itself
//   enumeration                 a member by name, ignoring case (or its number); nothing otherwise
//   bool                        "true"/"false" in any case; false otherwise
//   integers of every width     decimal; 0 when it does not parse or is out of range
//   float, double               in the current culture; 0 when it does not parse
//   std::vector<E>              blanks removed, split at ",", each piece converted as E
//   anything else               nothing
class RSDConverterAOT : public IRSDConverter {
 public:
  std::any Convert(const std::string& value, std::type_index type) override;

  // The number parsers behind the table, in the .NET manner: blanks around, an optional sign;
  // floats also take group separators in the integral part, a fraction, an exponent and the
  // "Infinity"/"NaN" symbols. Unset on failure.
  static bool ParseInteger(std::string_view text, int bits, bool isSigned, int64_t& signedOut,
                           uint64_t& unsignedOut);
  // Rewrites a culture's number text to the canonical form SheetValueTypes parses; false when it is
  // not a number.
  static bool CanonicalNumber(std::string_view text, const platform::CultureInfo& culture, std::string& out);
};

// The converter a serializer falls back to when it is given none; it reads the same table.
class RSDConverterDefault : public RSDConverterAOT {};

}  // namespace framework
