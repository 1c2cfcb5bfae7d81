#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/sdk.h"

namespace platform {

// The social SDK: initialisation, app activation and app events. The initialisation answers on
// the next frame by default; a failed one leaves the SDK uninitialised and calls no callback.
class SocialSdk {
 public:
  static void Init(std::function<void()> onInit = {}, std::function<void(bool shown)> onHideGame = {});
  static bool IsInitialized();
  static void ActivateApp();
  static void LogAppEvent(const std::string& name, std::optional<double> valueToSum = std::nullopt,
                          const std::vector<Param>& params = {});

  static void ScriptInit(Outcome outcome);

  // "Init", "ActivateApp", "LogAppEvent" {"name", "value_to_sum", "params"}.
  static const platform::Recorder& Recorder();
  static void Reset();
};

}  // namespace platform
