#include "framework/localization/string_modifiers.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "framework/localization/culture_casing.h"
#include "framework/utilities/extensions/string_extensions.h"
#include "platform/device/device.h"

namespace framework {

std::string UpperCaseModifier::Processing(const std::string& str) {
  return _invariant ? CultureCasing::ToUpperInvariant(str)
                    : CultureCasing::ToUpper(str, platform::Device::CurrentCulture());
}

std::string FirstCharUpperModifier::Processing(const std::string& str) {
  return CultureCasing::UpperFirst(CultureCasing::ToLowerInvariant(str), platform::Device::CurrentCulture());
}

std::string TitleCaseModifier::Processing(const std::string& str) {
  return StringExtensions::ToTitleCase(str);
}

std::string StringProcessor::Process(std::string str) const {
  for (const auto& modifier : _modifiers)
    if (BaseStringModifier* m = modifier.get()) str = m->Processing(str);
  return str;
}

ENGINE_REGISTER(BaseStringModifier, "BaseStringModifier", "framework::BaseStringModifier")
    .Base<engine::Behaviour>();
ENGINE_REGISTER(AppendModifier, "AppendModifier", "framework::AppendModifier")
    .Base<BaseStringModifier>()
    .Field("_text", &AppendModifier::_text);
ENGINE_REGISTER(PrefixModifier, "PrefixModifier", "framework::PrefixModifier")
    .Base<BaseStringModifier>()
    .Field("_prefix", &PrefixModifier::_prefix);
ENGINE_REGISTER(UpperCaseModifier, "UpperCaseModifier", "framework::UpperCaseModifier")
    .Base<BaseStringModifier>()
    .Field("_invariant", &UpperCaseModifier::_invariant);
ENGINE_REGISTER(FirstCharUpperModifier, "FirstCharUpperModifier", "framework::FirstCharUpperModifier")
    .Base<BaseStringModifier>();
ENGINE_REGISTER(TitleCaseModifier, "TitleCaseModifier", "framework::TitleCaseModifier")
    .Base<BaseStringModifier>();
ENGINE_REGISTER(StringProcessor, "StringProcessor", "framework::StringProcessor")
    .Field("_modifiers", &StringProcessor::_modifiers);
ENGINE_FIELD_JSON_REF(BaseStringModifier);

}  // namespace framework
