/*
 * Holds one shared key catalogue, loaded on demand and dropped at the Services reset stage, and
 * registers the key type under its keyword base.
 */
#include "framework/localization/localization_key.h"

#include "engine/content/assets.h"
#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/runtime/runtime.h"

namespace framework {

namespace {

std::shared_ptr<const KeywordsConfig>& Kept() {
  static std::shared_ptr<const KeywordsConfig> config;
  return config;
}

[[maybe_unused]] const bool resetRegistered = [] {
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { Kept().reset(); });
  return true;
}();

}  // namespace

std::shared_ptr<const KeywordsConfig> LocalizationKeys::Config() {
  // A failed load leaves the pointer null, so the next call tries again.
  if (!Kept()) Kept() = engine::Resources::Load<KeywordsConfig>(kConfigPath);
  return Kept();
}

ENGINE_REGISTER(LocalizationKey).Base<Keyword>();

}  // namespace framework
