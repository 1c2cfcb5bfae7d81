// Composite formatting of a localised text: the input is the format text, over arguments of every
// kind; and the input as one value's own format.
#include "framework/utilities/text/text_format.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetWorld();
  const std::string_view text = fuzz::Text(data, size);
  const framework::FormatArg args[] = {
      framework::FormatArg(int32_t{-42}),
      framework::FormatArg(2.5),
      framework::FormatArg(std::string("word")),
      framework::FormatArg(1.25f),
      framework::FormatArg(int64_t{-1} << 62),
      framework::FormatArg(uint64_t{18446744073709551615u}),
      framework::FormatArg(true),
      framework::FormatArg(std::monostate{}),
      framework::FormatArg(framework::DateTime()),
      framework::FormatArg(-0.0),
      framework::FormatArg(1e300),
  };
  framework::TextFormat::FormatList(text, args);
  if (text.size() <= 64) {
    for (const framework::FormatArg& a : args) {
      try {
        framework::TextFormat::FormatValue(a, text);
      } catch (const std::invalid_argument&) {  // a format the value can't take, as documented
      }
    }
  }
  return 0;
}
