// Remote configuration: the server's answer (the content folder's remote_config.json) fetched and
// activated, then every key read in every form, by the SDK and by the game's typed values.
#include <optional>
#include <string>

#include "engine/runtime/runtime.h"
#include "framework/config/firebase_config_provider.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/sdk.h"
#include "platform/remote_config/remote_config_sdk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetWorld();
  const auto& dir = fuzz::FreshDir();
  fuzz::WriteFile(dir / "content/remote_config.json", fuzz::Text(data, size));
  platform::ContentDirectory::Set(dir / "content");
  bool done = false;
  platform::RemoteConfigSdk::FetchAndActivateAsync([&](const platform::SdkResult&, bool) { done = true; });
  for (int frame = 0; frame < 120 && !done; ++frame) engine::Runtime::Step(1.f / 60.f);
  int keys = 0;
  for (const std::string& key : platform::RemoteConfigSdk::Keys()) {
    const platform::ConfigValue value = platform::RemoteConfigSdk::GetValue(key);
    (void)value.BooleanValue();
    (void)value.LongValue();
    (void)value.DoubleValue();
    const framework::FirebaseConfigValue typed(value, platform::ConfigDefault(1));
    (void)typed.Int();
    (void)typed.Float();
    (void)typed.Boolean();
    (void)typed.String();
    if (++keys == 64) break;
  }
  platform::ContentDirectory::Set({});
  return 0;
}
