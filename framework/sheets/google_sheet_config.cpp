/*
 * Serves configuration values from the rows of a sheet asset. GetValue copies a row's text into a
 * value object, and the text is parsed when a typed reading is called, so a malformed value throws
 * there and not at the lookup. Fetch starts a pull on the asset and polls a shared reply until the
 * asset has answered or the time is up.
 */
#include "framework/sheets/google_sheet_config.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "engine/core/type_registry.h"
#include "engine/runtime/time.h"
#include "engine/tasks/tasks.h"
#include "framework/sheets/rsd_converter.h"
#include "platform/device/device.h"

namespace framework {

namespace {

// The text is first rewritten from the current culture's form, because std::from_chars takes no
// account of any locale and expects a point as the decimal separator.
bool ParseReal(const std::string& text, double& out) {
  std::string canonical;
  if (!RSDConverterAOT::CanonicalNumber(text, platform::Device::CurrentCulture(), canonical)) return false;
  double v = 0;
  const auto [end, ec] = std::from_chars(canonical.data(), canonical.data() + canonical.size(), v);
  // std::from_chars stops at the first character it cannot use, so the end is checked too;
  // otherwise "12x" would pass as 12. `out` is written on success alone.
  if (ec != std::errc() || end != canonical.data() + canonical.size()) return false;
  out = v;
  return true;
}

bool ParseSigned(const std::string& text, int bits, int64_t& out) {
  uint64_t unused = 0;
  return RSDConverterAOT::ParseInteger(text, bits, true, out, unused);
}

// Cuts blanks at both ends and lowers the case, so " TRUE " becomes "true". The casts to unsigned
// char are needed because the <cctype> functions are undefined for negative values.
std::string Trimmed(const std::string& text) {
  size_t a = 0, b = text.size();
  while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
  std::string out = text.substr(a, b - a);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

void GoogleSheetConfigValue::Fail(const char* form) const {
  throw remote_config::ConfigValueFormatException("Config value '" + key_ + "': \"" + text_ + "\" is not " +
                                                  form);
}

float GoogleSheetConfigValue::Float() const {
  double v = 0;
  if (!ParseReal(text_, v)) Fail("a number");
  // A value of 1e39 fits a double but exceeds the largest float, about 3.4e38, so it becomes
  // infinity here and is refused below.
  const float f = static_cast<float>(v);
  // A finite text beyond the float range does not silently become infinity.
  if (std::isinf(f) && !std::isinf(v)) Fail("a single-precision number");
  return f;
}

double GoogleSheetConfigValue::Double() const {
  double v = 0;
  if (!ParseReal(text_, v)) Fail("a number");
  return v;
}

int GoogleSheetConfigValue::Int() const {
  int64_t v = 0;
  if (!ParseSigned(text_, 32, v)) Fail("a 32-bit whole number");
  // The narrowing relies on the 32 bits asked of ParseSigned.
  return static_cast<int>(v);
}

int64_t GoogleSheetConfigValue::Long() const {
  int64_t v = 0;
  if (!ParseSigned(text_, 64, v)) Fail("a 64-bit whole number");
  return v;
}

bool GoogleSheetConfigValue::Boolean() const {
  const std::string v = Trimmed(text_);
  if (v == "true") return true;
  if (v == "false") return false;
  // Fail is [[noreturn]], so no return statement has to follow.
  Fail("true or false");
}

GoogleSheetConfigRepository::GoogleSheetConfigRepository(std::shared_ptr<RSDAsset> asset)
    : asset_(std::move(asset)) {
  if (!asset_) throw std::invalid_argument("GoogleSheetConfigRepository needs a sheet data asset");
}

std::unique_ptr<remote_config::IConfigValue> GoogleSheetConfigRepository::GetValue(
    const std::string& paramKey) {
  // The value object gets its own copy of the text. One handed out earlier does not change after a
  // Fetch; call GetValue again for the new text.
  const std::shared_ptr<GoogleSheetConfigData> row = asset_->GetFromSheet<GoogleSheetConfigData>(paramKey);
  return std::make_unique<GoogleSheetConfigValue>(paramKey, row ? row->Value : std::string());
}

engine::Task<> GoogleSheetConfigRepository::Fetch() {
  // Held by the task, so a repository let go during the fetch leaves nothing dangling.
  const std::shared_ptr<RSDAsset> asset = asset_;
  const std::string name = asset->DisplayName();
  // Empty means no reply yet, false a failed pull. It is shared with the callback because a late
  // reply may come after this coroutine has thrown and its locals are gone.
  auto reply = std::make_shared<std::optional<bool>>();
  asset->PullData([reply](bool ok) { *reply = ok; });
  const double start = engine::Time::unscaledTimeAsDouble();
  // The reply is looked at before the clock, so one that came in during the last delay counts even
  // if the limit has passed by then.
  while (!reply->has_value()) {
    if (engine::Time::unscaledTimeAsDouble() - start >= kFetchTimeoutSeconds)
      throw remote_config::ConfigFetchException("Sheet config '" + name + "' got no reply within " +
                                                std::to_string(static_cast<int>(kFetchTimeoutSeconds)) +
                                                " s; the values in force stay");
    // The delay runs on unscaled time like the clock above, so a game paused by its time scale
    // still reaches the time-out.
    engine::Task<> poll = engine::Tasks::Delay(50, engine::DelayType::Unscaled);
    co_await poll;
  }
  // Both dereferences rely on the loop, which is left normally only once the reply has a value.
  if (!**reply)
    throw remote_config::ConfigFetchException("Sheet config '" + name +
                                              "' could not be refreshed; the values in force stay");
}

SimpleRemoteConfig::SimpleRemoteConfig(std::shared_ptr<remote_config::IConfig> config)
    : config_(std::move(config)) {
  if (!config_) throw std::invalid_argument("SimpleRemoteConfig needs a configuration");
}

// Registered so that a sheet's TargetClass can name this row type through TypeRegistry::Find.
ENGINE_REGISTER(GoogleSheetConfigData).Fields(ENGINE_FIELDS(Id, Value));

}  // namespace framework
