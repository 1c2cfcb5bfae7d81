/*
 * Simulates the device the game runs on: one process-wide record holds its facts and settings, and
 * the accessors of Device read and write it directly, so nothing here asks real hardware. Calls
 * that change the frame rate or sleep timeout, or open a page, also leave an entry in the recorder
 * for later inspection. The frame rate itself lives in engine::Time. Culture names are parsed
 * apart from that record, into a language part and a region part. Reset puts the whole record back
 * to its defaults and is hooked into the runtime's Services reset stage.
 */
#include "platform/device/device.h"

#include <array>
#include <cctype>
#include <stdexcept>
#include <utility>

#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"

namespace platform {
namespace {

// The initializers double as the reset values, since Reset assigns a fresh instance. A new field
// needs its default here.
struct DeviceState {
  RuntimePlatform platform = RuntimePlatform::Android;
  bool editor = false;
  std::string deviceId = "5f2b9c1e8a7d4e03b6c1a9f0e2d3c4b5";
  std::string androidId = "9774d56d682e549c";
  int memory = 3072;
  SystemLanguage language = SystemLanguage::English;
  CultureInfo culture{"en-US"};
  std::string version = "1.0.0";
  std::string identifier = "com.puzzle.game";
  std::string productName = "Puzzle";
  int sleepTimeout = SleepTimeout::SystemSetting;
  platform::Recorder recorder;
};

// Built on first use, so a static initializer elsewhere may call Device at any point of start-up.
// The object never moves: a reference got from Version() stays valid and shows the new text after
// SetVersion or Reset.
DeviceState& S() {
  static DeviceState state;
  return state;
}

// Indexed by the enumerator's value, so the order must match SystemLanguage: English is 10 and so
// is its name. One name too few would still compile, leaving a null last entry that
// SystemLanguageFromName would then compare against.
constexpr std::array<const char*, static_cast<size_t>(SystemLanguage::Unknown) + 1> kLanguageNames = {
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hindi",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Unknown"};

bool IsAlpha(std::string_view s) {
  // The cast matters: std::isalpha is undefined for negative values, which a plain char from
  // non-ASCII text can have.
  for (char c : s)
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  return !s.empty();
}

// Exists for its initializer, which registers the reset at program start; Reset mentions it so
// that it counts as used.
const bool kReset = [] {
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { Device::Reset(); });
  return true;
}();

}  // namespace

const char* ToString(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::Android:
      return "Android";
    case RuntimePlatform::IPhonePlayer:
      return "IPhonePlayer";
    case RuntimePlatform::LinuxPlayer:
      return "LinuxPlayer";
    case RuntimePlatform::LinuxEditor:
      return "LinuxEditor";
    case RuntimePlatform::WindowsEditor:
      return "WindowsEditor";
    case RuntimePlatform::OSXEditor:
      return "OSXEditor";
  }
  return "Unknown";
}

const char* ToString(SystemLanguage language) {
  // A negative value turns into a huge size_t, so the single bound check below covers both ends.
  const auto i = static_cast<size_t>(language);
  return i < kLanguageNames.size() ? kLanguageNames[i] : "Unknown";
}

// The match is exact and case-sensitive: "french" gives Unknown.
SystemLanguage SystemLanguageFromName(std::string_view name) {
  for (size_t i = 0; i < kLanguageNames.size(); ++i)
    if (name == kLanguageNames[i]) return static_cast<SystemLanguage>(i);
  return SystemLanguage::Unknown;
}

std::string CultureInfo::TwoLetterISOLanguageName() const {
  if (Name.empty()) return "iv";
  // Without a separator find_first_of gives npos and the whole name is taken. The part is not cut
  // to two letters: "fil-PH" gives "fil".
  std::string lang = Name.substr(0, Name.find_first_of("-_"));
  for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lang;
}

RegionInfo::RegionInfo(const CultureInfo& culture) {
  // The region is the last two-letter part after the language ("zh-Hant-TW" gives "TW").
  const std::string& name = culture.Name;
  size_t start = name.find_first_of("-_");
  // Starts at the first separator, so the language part is never a candidate. For "zh-Hant-TW"
  // start is 2 and end 7, and "Hant" is skipped for its length; then start is 7, end is npos, and
  // "TW" is taken. A later match overwrites an earlier one. "es-419" finds nothing and ends in the
  // throw.
  while (start != std::string::npos) {
    size_t end = name.find_first_of("-_", start + 1);
    std::string_view part = std::string_view(name).substr(
        start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    if (part.size() == 2 && IsAlpha(part)) {
      region_ = std::string(part);
      for (char& c : region_) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    start = end;
  }
  if (region_.empty()) {
    throw std::invalid_argument(name.empty() ? "The invariant culture has no region"
                                             : "Culture '" + name + "' is neutral and has no region");
  }
}

RuntimePlatform Device::Platform() { return S().platform; }
void Device::SetPlatform(RuntimePlatform platform) { S().platform = platform; }
bool Device::IsEditor() { return S().editor; }
void Device::SetIsEditor(bool editor) { S().editor = editor; }

const std::string& Device::DeviceUniqueIdentifier() { return S().deviceId; }
void Device::SetDeviceUniqueIdentifier(std::string id) { S().deviceId = std::move(id); }
const std::string& Device::AndroidId() { return S().androidId; }
void Device::SetAndroidId(std::string id) { S().androidId = std::move(id); }

int Device::SystemMemorySize() { return S().memory; }
void Device::SetSystemMemorySize(int megabytes) { S().memory = megabytes; }

SystemLanguage Device::Language() { return S().language; }
// Language and culture are independent; setting one leaves the other as it was.
void Device::SetLanguage(SystemLanguage language) { S().language = language; }
const CultureInfo& Device::CurrentCulture() { return S().culture; }
void Device::SetCurrentCulture(CultureInfo culture) { S().culture = std::move(culture); }

const std::string& Device::Version() { return S().version; }
void Device::SetVersion(std::string version) { S().version = std::move(version); }
const std::string& Device::Identifier() { return S().identifier; }
void Device::SetIdentifier(std::string identifier) { S().identifier = std::move(identifier); }
const std::string& Device::ProductName() { return S().productName; }
void Device::SetProductName(std::string name) { S().productName = std::move(name); }

void Device::SetTargetFrameRate(int fps) {
  // nlohmann reads a list of pairs that start with a string as an object, so this records {"fps":
  // 60} for 60.
  S().recorder.Record("SetTargetFrameRate", {{"fps", fps}});
  engine::Time::SetTargetFrameRate(fps);
}
int Device::TargetFrameRate() { return engine::Time::targetFrameRate(); }

void Device::SetSleepTimeout(int timeout) {
  S().recorder.Record("SetSleepTimeout", {{"timeout", timeout}});
  S().sleepTimeout = timeout;
}
int Device::SleepTimeoutSetting() { return S().sleepTimeout; }

void Device::OpenURL(const std::string& url) { S().recorder.Record("OpenURL", {{"url", url}}); }

const platform::Recorder& Device::Recorder() { return S().recorder; }

void Device::Reset() {
  (void)kReset;
  // Also empties the recorder. The frame rate held by engine::Time is not touched here.
  S() = DeviceState{};
}

}  // namespace platform
