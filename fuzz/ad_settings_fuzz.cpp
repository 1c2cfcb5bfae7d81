// The ad settings file: read once at start, every error a broken file with the defaults.
#include "ads/settings/ad_settings.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetWorld();
  const auto& dir = fuzz::FreshDir();
  const auto file = dir / ads::AdSettings::kFileName;
  fuzz::WriteFile(file, fuzz::Text(data, size));
  std::vector<std::string> errors;
  (void)ads::AdSettings::Load(file, &errors);
  return 0;
}
