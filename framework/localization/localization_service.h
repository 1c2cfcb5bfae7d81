#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/services/service.h"
#include "framework/utilities/text/text_format.h"
#include "platform/device/device.h"

namespace framework {

class RSDAsset;

using Language = platform::SystemLanguage;

// Something that shows localised texts and refreshes them when the language is set.
class ILocalizable {
 public:
  virtual ~ILocalizable() = default;
  virtual void OnLocalizing(Language language) = 0;
};

// Texts by id in the current language. A missing text never fails: it gives a visible placeholder.
class ILocalizationService : public IService {
 public:
  virtual Language CurrentLanguage() const = 0;
  // Adds the listener (duplicates allowed) and tells it the current language at once.
  virtual void Register(ILocalizable* localizable) = 0;
  // Removes its first registration.
  virtual void Unregister(ILocalizable* localizable) = 0;
  // Sets the language, supported or not, and tells every listener in registration order.
  virtual void SetLanguage(Language language) = 0;
  virtual bool SupportLanguage(Language language) const = 0;
  virtual void ApplyCurrentLanguage() = 0;
  virtual std::string GetLocalizedString(const std::string& id) = 0;
  // The text used as a composite format ("{0}") with the parameters.
  virtual std::string GetLocalizedString(const std::string& id, const std::vector<FormatArg>& parameters) = 0;
  virtual void ClearListeners() = 0;
};

// The localisation table of a sheet data asset: one id -> text table per language column of
// LocalizationData, built once at construction; English when the current language has no column.
//
// Listeners must unregister before they go. Listeners may register, unregister or clear while they
// are being told of a language: one added then is told once (by Register), one removed then is not
// told any more.
class LocalizationService : public ILocalizationService {
 public:
  // The asset must have been initialised; its sheets of LocalizationData rows are read in order.
  explicit LocalizationService(const RSDAsset& sheet);

  Language CurrentLanguage() const override { return _currentLanguage; }
  void Register(ILocalizable* localizable) override;
  void Unregister(ILocalizable* localizable) override;
  void SetLanguage(Language language) override;
  bool SupportLanguage(Language language) const override { return _lookup.count(language) != 0; }
  void ApplyCurrentLanguage() override { SetLanguage(_currentLanguage); }
  std::string GetLocalizedString(const std::string& id) override;
  std::string GetLocalizedString(const std::string& id, const std::vector<FormatArg>& parameters) override;
  std::string GetLocalizedString(const std::string& id, Language language,
                                 const std::vector<FormatArg>& parameters);
  void ClearListeners() override;

  // The languages that have a table, in column order.
  const std::vector<Language>& Languages() const { return _languages; }
  size_t ListenerCount() const;

 private:
  using Table = std::unordered_map<std::string, std::string>;
  std::string GetLocalizedString(const std::string& id, Language language);
  const Table* TableOf(Language language) const;
  void CompactListeners();

  Language _currentLanguage = Language::English;
  std::vector<ILocalizable*> _listeners;
  std::map<Language, Table> _lookup;
  std::vector<Language> _languages;
  // While listeners are being told: removals leave empty slots, swept when the last telling ends.
  int _notifying = 0;
  bool _holes = false;
};

// The service of a game without localisation: English, no language supported, empty texts.
class NullLocalizationService : public ILocalizationService {
 public:
  Language CurrentLanguage() const override { return Language::English; }
  void Register(ILocalizable*) override {}
  void Unregister(ILocalizable*) override {}
  void SetLanguage(Language) override {}
  bool SupportLanguage(Language) const override { return false; }
  void ApplyCurrentLanguage() override {}
  std::string GetLocalizedString(const std::string&) override { return ""; }
  std::string GetLocalizedString(const std::string&, const std::vector<FormatArg>&) override { return ""; }
  void ClearListeners() override {}
};

// Texts through the service in the locator. Without one the id itself is given back, with a warning.
struct LocalizeExtensions {
  static std::string Localize(const std::string& id);
  static std::string Localize(const std::string& id, const std::vector<FormatArg>& param);
};

}  // namespace framework
