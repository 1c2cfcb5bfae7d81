#pragma once

#include <string>
#include <string_view>

#include "platform/core/sdk.h"

namespace platform {

enum class RuntimePlatform { Android, IPhonePlayer, LinuxPlayer, LinuxEditor, WindowsEditor, OSXEditor };
const char* ToString(RuntimePlatform platform);

// The device's interface language, alphabetical as the engine lists them, Unknown last.
enum class SystemLanguage {
  Afrikaans,
  Arabic,
  Basque,
  Belarusian,
  Bulgarian,
  Catalan,
  Chinese,
  Czech,
  Danish,
  Dutch,
  English,
  Estonian,
  Faroese,
  Finnish,
  French,
  German,
  Greek,
  Hebrew,
  Hindi,
  Hungarian,
  Icelandic,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Norwegian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  SerboCroatian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Vietnamese,
  ChineseSimplified,
  ChineseTraditional,
  Unknown
};
const char* ToString(SystemLanguage language);
// The language of that name (as ToString writes it); Unknown for any other text.
SystemLanguage SystemLanguageFromName(std::string_view name);

// A culture by its name: "" is the invariant culture, "fr" a neutral one, "fr-CA" a specific one.
struct CultureInfo {
  std::string Name;

  static CultureInfo InvariantCulture() { return {}; }
  // The lower-case language part ("iv" for the invariant culture, as the platform reports it).
  std::string TwoLetterISOLanguageName() const;
  bool IsInvariant() const { return Name.empty(); }
};

// The region of a specific culture ("fr-CA" gives "CA"). A neutral or invariant culture has none:
// the constructor throws std::invalid_argument naming the culture.
class RegionInfo {
 public:
  explicit RegionInfo(const CultureInfo& culture);
  const std::string& TwoLetterISORegionName() const { return region_; }

 private:
  std::string region_;
};

// Screen-sleep settings, as the engine numbers them.
struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

// Device facts and the few application settings the game changes. Every fact is settable so
// tests can play another device; the defaults are a mid-range Android phone in US English.
class Device {
 public:
  static RuntimePlatform Platform();
  static void SetPlatform(RuntimePlatform platform);
  static bool IsEditor();
  static void SetIsEditor(bool editor);

  static const std::string& DeviceUniqueIdentifier();
  static void SetDeviceUniqueIdentifier(std::string id);
  // What the Android settings store answers for "android_id" (through the bridge).
  static const std::string& AndroidId();
  static void SetAndroidId(std::string id);

  static int SystemMemorySize();  // megabytes
  static void SetSystemMemorySize(int megabytes);

  static SystemLanguage Language();
  static void SetLanguage(SystemLanguage language);
  // The current thread's culture; the game switches it to the invariant culture at start.
  static const CultureInfo& CurrentCulture();
  static void SetCurrentCulture(CultureInfo culture);

  // The application's version text and store identifier.
  static const std::string& Version();
  static void SetVersion(std::string version);
  static const std::string& Identifier();
  static void SetIdentifier(std::string identifier);
  // The name the player knows the application by.
  static const std::string& ProductName();
  static void SetProductName(std::string name);

  // Recorded settings: the frame rate also goes to engine::Time.
  static void SetTargetFrameRate(int fps);
  static int TargetFrameRate();
  static void SetSleepTimeout(int timeout);
  static int SleepTimeoutSetting();

  // Opens a web or store page; recorded, nothing is opened.
  static void OpenURL(const std::string& url);

  // "SetTargetFrameRate", "SetSleepTimeout", "OpenURL", in call order.
  static const platform::Recorder& Recorder();
  static void Reset();
};

}  // namespace platform
