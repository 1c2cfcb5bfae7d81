/*
 * Rewrites a text through a chain of modifiers, each one receiving the result of the one before.
 * StringProcessor::Process drives the chain through the virtual Processing call, and the case
 * changes are handed to CultureCasing or StringExtensions. The registrations at the end tie the
 * types to their base and list their fields.
 */
#include "framework/localization/string_modifiers.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "framework/utilities/text/culture_casing.h"
#include "framework/utilities/extensions/string_extensions.h"
#include "platform/device/device.h"

namespace framework {

std::string UpperCaseModifier::Processing(const std::string& str) {
  return _invariant ? CultureCasing::ToUpperInvariant(str)
                    : CultureCasing::ToUpper(str, platform::Device::CurrentCulture());
}

std::string FirstCharUpperModifier::Processing(const std::string& str) {
  // Lower-casing first drops capitals inside the text: "hELLO wORLD" becomes "Hello world".
  return CultureCasing::UpperFirst(CultureCasing::ToLowerInvariant(str), platform::Device::CurrentCulture());
}

std::string TitleCaseModifier::Processing(const std::string& str) {
  return StringExtensions::ToTitleCase(str);
}

std::string StringProcessor::Process(std::string str) const {
  // Order changes the result: for "five", a prefix "no. " and then upper case gives "NO. FIVE",
  // the other way round "no. FIVE".
  for (const auto& modifier : _modifiers)
    if (BaseStringModifier* m = modifier.get()) str = m->Processing(str);
  return str;
}

ENGINE_REGISTER(BaseStringModifier).Base<engine::Behaviour>();
ENGINE_REGISTER(AppendModifier).Base<BaseStringModifier>().Fields(ENGINE_FIELDS(_text));
ENGINE_REGISTER(PrefixModifier).Base<BaseStringModifier>().Fields(ENGINE_FIELDS(_prefix));
ENGINE_REGISTER(UpperCaseModifier).Base<BaseStringModifier>().Fields(ENGINE_FIELDS(_invariant));
ENGINE_REGISTER(FirstCharUpperModifier).Base<BaseStringModifier>();
ENGINE_REGISTER(TitleCaseModifier).Base<BaseStringModifier>();
ENGINE_REGISTER(StringProcessor).Fields(ENGINE_FIELDS(_modifiers));
}  // namespace framework
