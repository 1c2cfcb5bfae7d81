#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/config/config_cache.h"
#include "framework/config/config_provider.h"
#include "platform/remote_config/remote_config_sdk.h"

namespace framework {

// One value record of the remote-config SDK, taken when the value was asked for.
//
// A remote text that does not read as the asked type gives the fallback (the key's value in the
// blueprint: cached or built-in) and an error line naming the key, so a bad server value never
// reaches the game as 0. A key the SDK knows nothing of also reads its fallback.
class FirebaseConfigValue : public IConfigValue {
 public:
  explicit FirebaseConfigValue(platform::ConfigValue value,
                               std::optional<platform::ConfigDefault> fallback = std::nullopt)
      : value_(std::move(value)), fallback_(std::move(fallback)) {}

  float Float() const override;
  int Int() const override;
  std::string String() const override;
  bool Boolean() const override;

  const platform::ConfigValue& Record() const { return value_; }

 private:
  void ReportBad(const char* form) const;

  platform::ConfigValue value_;
  std::optional<platform::ConfigDefault> fallback_;
};

// The game's config provider over the remote-config SDK. Create it once and keep it for the run:
// SetDefaultValues(blueprint), subscribe to OnFetchSuccess, then Fetch().
class FirebaseConfigProvider : public IConfigProvider {
 public:
  // A fetch the SDK has not answered after this long lets the caller go on (the real SDK gives up
  // after a minute too); a later answer is still taken.
  static constexpr double kDefaultFetchTimeoutSeconds = 60.0;

  explicit FirebaseConfigProvider(std::shared_ptr<IConfigCache> cache);
  ~FirebaseConfigProvider() override;

  std::unique_ptr<IConfigValue> GetValue(const std::string& id) override;
  engine::Task<> SetDefaultValues(std::shared_ptr<IConfigBlueprint> config) override;
  engine::Task<> Fetch() override;

  const std::shared_ptr<IConfigCache>& cache() const { return cache_; }
  const std::shared_ptr<IConfigBlueprint>& defaultConfig() const { return defaultConfig_; }

  // Unscaled seconds; 0 waits for the SDK however long it takes.
  void SetFetchTimeout(double seconds) { fetchTimeout_ = seconds < 0 ? 0 : seconds; }
  double FetchTimeout() const { return fetchTimeout_; }

  // The SDK's failure reason as a fetch error: reason r in 0..2 gives 2 - r, else Unidentified.
  static ConfigFetchError ParseFetchError(const platform::ConfigInfo& info);

 protected:
  // Success: copy the values into the blueprint and cache, then raise OnFetchSuccess. Failure:
  // report the mapped reason. Pending: nothing. An unknown status throws std::out_of_range.
  virtual void HandleFetchStatus(platform::ConfigInfo info);

 private:
  void UpdateDefaultConfigs();
  void SetDefaultCompleteHandler(const platform::SdkResult& result);
  // Reads the SDK's fetch status and handles it; rethrows what the handler must not swallow.
  void FetchCompleteHandler();

  const std::shared_ptr<IConfigCache> cache_;
  std::shared_ptr<IConfigBlueprint> defaultConfig_;
  // Hooks of the provider's own; nothing sets them.
  std::function<void(ConfigFetchError)> OnFetchError;
  std::function<void()> OnSetDefaultComplete;
  double fetchTimeout_ = kDefaultFetchTimeoutSeconds;
  // SDK answers may come after the provider is gone; they check this first.
  std::shared_ptr<FirebaseConfigProvider*> self_;
};

}  // namespace framework
