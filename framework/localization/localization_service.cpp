/*
 * Builds one id-to-text table per language column, answers text lookups from them and tells
 * listeners when the language is set. Lookups start at the current language and turn to English
 * only if that language has no table at all; failures come back as visible placeholder strings.
 * Listeners are raw pointers in a vector that may change while it is being walked, so removals
 * during a walk only blank their slots and the outermost walk sweeps them.
 */
#include "framework/localization/localization_service.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "framework/localization/localization_data.h"
#include "framework/services/service_locator.h"
#include "framework/sheets/rsd_asset.h"

namespace framework {

namespace {

std::string NameOf(Language language) { return platform::ToString(language); }

void ReportNoLanguage(Language language) {
  engine::Log::Error("Localization sheet does not contain language " + NameOf(language));
}

}  // namespace

LocalizationService::LocalizationService(const RSDAsset& sheet) {
  const engine::TypeInfo& rowType = engine::TypeOf<LocalizationData>();
  const auto sheets = sheet.GetAllSheets<LocalizationData>();
  bool first = true;
  for (const auto& [owner, field] : rowType.AllFields()) {
    // The type check is what makes the cast of the field address to a string pointer below valid.
    if (field->name == "Id" || field->valueType != typeid(std::string)) continue;
    const Language language = platform::SystemLanguageFromName(field->name);
    if (language == Language::Unknown) continue;
    // Made before any row is read, so a language column counts as supported even when the sheets
    // have no rows.
    Table& table = _lookup[language];
    _languages.push_back(language);
    std::unordered_set<std::string> seen;
    for (const auto& rows : sheets)
      for (const auto& row : rows) {
        const auto* text = static_cast<const std::string*>(field->address(row.get()));
        // emplace keeps the first row's text. Ids are the same in every column, so only the first
        // column warns, and `seen` limits that to once per id: an id in three rows fails twice but
        // warns once.
        if (!table.emplace(row->Id, *text).second && first && seen.insert(row->Id).second)
          engine::Log::Warning("[LocalizationService] Id " + row->Id +
                               " is in more than one row of the localization sheets; the first is used");
      }
    first = false;
  }
}

const LocalizationService::Table* LocalizationService::TableOf(Language language) const {
  auto it = _lookup.find(language);
  return it == _lookup.end() ? nullptr : &it->second;
}

std::string LocalizationService::GetLocalizedString(const std::string& id) {
  const Language language = _currentLanguage;
  const Table* table = TableOf(language);
  if (table == nullptr) {
    ReportNoLanguage(language);
    // The overload with a language has no fallback of its own, so this ends even without an
    // English table: the result is then "No Support" and the language name.
    return GetLocalizedString(id, Language::English);
  }
  auto it = table->find(id);
  // An id missing from an existing table gives a placeholder; English is not tried for it.
  if (it == table->end()) return "Missing " + id + " " + NameOf(language);
  if (it->second.empty()) return TextFormat::Format("Missing Text {0} {1}", id, NameOf(language));
  return it->second;
}

std::string LocalizationService::GetLocalizedString(const std::string& id, Language language) {
  const Table* table = TableOf(language);
  if (table == nullptr) {
    ReportNoLanguage(language);
    return "No Support " + NameOf(language);
  }
  auto it = table->find(id);
  if (it == table->end()) return "Missing " + id + " " + NameOf(language);
  if (it->second.empty()) return TextFormat::Format("Missing Text {0} {1}", id, NameOf(language));
  return it->second;
}

std::string LocalizationService::GetLocalizedString(const std::string& id,
                                                    const std::vector<FormatArg>& parameters) {
  const Language language = _currentLanguage;
  if (TableOf(language) == nullptr) {
    ReportNoLanguage(language);
    // As in the plain lookup, the explicit-language overload stops the fallback after one step.
    return GetLocalizedString(id, Language::English, parameters);
  }
  return GetLocalizedString(id, language, parameters);
}

std::string LocalizationService::GetLocalizedString(const std::string& id, Language language,
                                                    const std::vector<FormatArg>& parameters) {
  const Table* table = TableOf(language);
  if (table == nullptr) {
    ReportNoLanguage(language);
    return "Not Support " + NameOf(language);
  }
  auto it = table->find(id);
  if (it == table->end()) return TextFormat::Format("Id Missing {0} {1}", id, NameOf(language));
  if (it->second.empty()) return TextFormat::Format("{0} Missing {1}", id, NameOf(language));
  // Parameters are applied only to a text that was found; the placeholders above ignore them.
  return TextFormat::FormatList(it->second, parameters);
}

void LocalizationService::Register(ILocalizable* localizable) {
  if (localizable == nullptr) return;
  // Added before it is told, so the listener can already unregister itself inside OnLocalizing.
  _listeners.push_back(localizable);
  localizable->OnLocalizing(_currentLanguage);
}

void LocalizationService::Unregister(ILocalizable* localizable) {
  auto it = std::find(_listeners.begin(), _listeners.end(), localizable);
  // The null test matters during a walk: a null argument would otherwise match a blanked slot.
  if (it == _listeners.end() || localizable == nullptr) return;
  // Erasing during a walk would shift later listeners. If A at index 0 of A, B, C removed itself,
  // B would move to 0 and the walk would go on to C, skipping B.
  if (_notifying > 0) {
    *it = nullptr;
    _holes = true;
  } else {
    _listeners.erase(it);
  }
}

void LocalizationService::SetLanguage(Language language) {
  _currentLanguage = language;
  // A counter and not a flag, because a listener may call SetLanguage again from OnLocalizing.
  ++_notifying;
  // Listeners added while telling were told by Register; the count is fixed before the walk.
  const size_t count = _listeners.size();
  // Walks by index, since a Register from inside OnLocalizing can reallocate the vector and
  // invalidate iterators.
  for (size_t i = 0; i < count && i < _listeners.size(); ++i)
    if (ILocalizable* listener = _listeners[i]) listener->OnLocalizing(language);
  // Lowered before the sweep, which does nothing while the count is above zero.
  --_notifying;
  CompactListeners();
}

void LocalizationService::ClearListeners() {
  if (_notifying > 0) {
    // Blanked slots keep the vector's size, so a running walk passes over the rest without telling
    // anyone.
    std::fill(_listeners.begin(), _listeners.end(), nullptr);
    _holes = true;
  } else {
    _listeners.clear();
  }
}

void LocalizationService::CompactListeners() {
  // Only the end of the outermost walk gets past this; a nested one leaves the slots for it.
  if (_notifying > 0 || !_holes) return;
  std::erase(_listeners, nullptr);
  _holes = false;
}

size_t LocalizationService::ListenerCount() const {
  // Slots blanked during a walk are still in the vector and must not be counted.
  return static_cast<size_t>(
      std::count_if(_listeners.begin(), _listeners.end(), [](auto* l) { return l != nullptr; }));
}

std::string LocalizeExtensions::Localize(const std::string& id) {
  // Looked up on each call, so a service registered or replaced later is picked up.
  ILocalizationService* service = ServiceLocator::GetService<ILocalizationService>();
  if (service == nullptr) {
    engine::Log::Warning("[LocalizeExtensions] No localization service; '" + id + "' is shown as it is");
    return id;
  }
  return service->GetLocalizedString(id);
}

std::string LocalizeExtensions::Localize(const std::string& id, const std::vector<FormatArg>& param) {
  ILocalizationService* service = ServiceLocator::GetService<ILocalizationService>();
  if (service == nullptr) {
    engine::Log::Warning("[LocalizeExtensions] No localization service; '" + id + "' is shown as it is");
    // The id comes back unformatted; the parameters are not used.
    return id;
  }
  return service->GetLocalizedString(id, param);
}

}  // namespace framework
