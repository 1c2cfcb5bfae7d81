/*
 * Reads the ad account values from a JSON file and stores only those that have the expected form.
 * Load opens and parses the file, then hands the tree to Parse, which goes through the kFields
 * table: At finds the value, the row's check accepts or rejects it, and the row's member pointer
 * says where it is stored. An unreadable or malformed file gives default settings, while a bad
 * entry costs only its own member. Report sends each problem to the log and to the error list,
 * naming the field but not its value.
 */
#include "ads/settings/ad_settings.h"

#include <cctype>
#include <fstream>
#include <utility>

#include "engine/log/log.h"
#include "platform/ads/offline_ads_sdk.h"

namespace ads {
namespace {

// The cast matters: isxdigit is undefined for negative values, which a plain char can hold for
// non-ASCII bytes.
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// One row ties a path in the file to the member that receives it, the check it must pass and the
// wording of the error. `form` completes the sentence "... is not ", so it has to read as a noun
// phrase.
struct Field {
  const char* path;  // dotted, from the root of the file
  std::string AdSettings::*member;
  bool (*valid)(std::string_view);
  const char* form;
};

constexpr const char* kKeyForm = "86 characters of letters, digits, '-' and '_'";
constexpr const char* kGuidForm = "a GUID of 36 characters (8-4-4-4-12 hexadecimal digits)";
constexpr const char* kUnitForm = "16 lower-case hexadecimal digits";
constexpr const char* kOfflineKeyForm = "16 letters and digits";
constexpr const char* kMobileUnitForm =
    "the mobile-ads publisher prefix followed by 16 digits, a slash and 10 digits";

// Parse knows no setting by name, so a new one needs a row here to be read at all. Errors are
// reported in the order of the rows.
const Field kFields[] = {
    {"mediation.sdkKey", &AdSettings::MaxSdkKey, AdSettings::IsSdkKey, kKeyForm},
    {"mediation.units.banner", &AdSettings::MaxBannerUnitId, AdSettings::IsAdUnitId, kUnitForm},
    {"mediation.units.interstitial", &AdSettings::MaxInterstitialUnitId, AdSettings::IsAdUnitId, kUnitForm},
    {"mediation.units.rewarded", &AdSettings::MaxRewardedUnitId, AdSettings::IsAdUnitId, kUnitForm},
    {"mediation.units.mrec", &AdSettings::MaxMrecUnitId, AdSettings::IsAdUnitId, kUnitForm},
    {"mediation.units.appOpen", &AdSettings::MaxAppOpenUnitId, AdSettings::IsAdUnitId, kUnitForm},
    {"headerBidding.appId", &AdSettings::AmazonAppId, AdSettings::IsGuid, kGuidForm},
    {"headerBidding.slots.bannerTablet", &AdSettings::AmazonBannerTabletSlotId, AdSettings::IsGuid,
     kGuidForm},
    {"headerBidding.slots.bannerPhone", &AdSettings::AmazonBannerPhoneSlotId, AdSettings::IsGuid, kGuidForm},
    {"headerBidding.slots.interstitial", &AdSettings::AmazonInterstitialSlotId, AdSettings::IsGuid,
     kGuidForm},
    {"headerBidding.slots.video", &AdSettings::AmazonVideoSlotId, AdSettings::IsGuid, kGuidForm},
    {"mobileAds.units.banner", &AdSettings::AdmobBannerUnitId, AdSettings::IsMobileAdsUnitId,
     kMobileUnitForm},
    {"mobileAds.units.collapsible", &AdSettings::AdmobCollapsibleUnitId, AdSettings::IsMobileAdsUnitId,
     kMobileUnitForm},
    {"mobileAds.units.appOpen", &AdSettings::AdmobAppOpenUnitId, AdSettings::IsMobileAdsUnitId,
     kMobileUnitForm},
    {"offlineAds.apiKey", &AdSettings::OfflineAdsApiKey, platform::OfflineAdsSdk::IsApiKey, kOfflineKeyForm},
};

// The value at a dotted path; null when a step is missing or not an object.
const platform::Json* At(const platform::Json& root, std::string_view path) {
  // The result points into the tree of `root` and is valid only as long as that tree is.
  const platform::Json* node = &root;
  while (!path.empty()) {
    // For "mediation.units.banner" the steps are "mediation", "units" and "banner". At the last
    // one no dot is found, so substr takes the whole rest and the path becomes empty, which ends
    // the loop.
    const std::size_t dot = path.find('.');
    const std::string step(path.substr(0, dot));
    if (!node->is_object()) return nullptr;
    auto it = node->find(step);
    if (it == node->end()) return nullptr;
    node = &*it;
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  }
  return node;
}

void Report(std::vector<std::string>& errors, std::string text) {
  // Logged first, because the move below leaves the text unspecified.
  engine::Log::Error(text);
  errors.push_back(std::move(text));
}

}  // namespace

std::filesystem::path AdSettings::DefaultPath() { return platform::ContentDirectory::Path() / kFileName; }

AdSettings AdSettings::Load(const std::filesystem::path& file, std::vector<std::string>* errors) {
  std::vector<std::string> own;
  // A caller that passes no list gets a local one, so the code below never has to test for null.
  std::vector<std::string>& out = errors != nullptr ? *errors : own;
  std::ifstream in(file);
  if (!in) {
    Report(out, "Ad settings: cannot read " + file.string() + "; every ad account value is empty");
    return {};
  }
  platform::Json json;
  // parse_error derives from exception, so its handler must stand first, or the byte position
  // would be lost to the general one.
  try {
    json = platform::Json::parse(in);
  } catch (const platform::Json::parse_error& e) {
    // Only the position: the parser's own message quotes the text it last read, an account value.
    Report(out, "Ad settings: " + file.string() + " is not valid JSON (at byte " + std::to_string(e.byte) +
                    "); every ad account value is empty");
    return {};
  } catch (const platform::Json::exception& e) {
    // Any other parser error (a number too large for a double) is a broken file too; its message
    // is left out for the same reason.
    Report(out, "Ad settings: " + file.string() + " is not valid JSON (error " + std::to_string(e.id) +
                    "); every ad account value is empty");
    return {};
  }
  return Parse(json, file.string(), out);
}

AdSettings AdSettings::Parse(const platform::Json& json, const std::string& source,
                             std::vector<std::string>& errors) {
  AdSettings settings;
  // A bad field is reported and skipped, so one run lists every problem in the file and still
  // keeps the good values.
  for (const Field& field : kFields) {
    const platform::Json* value = At(json, field.path);
    if (value == nullptr) {
      Report(errors, "Ad settings: " + source + ": \"" + field.path + "\" is missing");
      continue;
    }
    // The type is tested first because get_ref throws when the value is not a string. A number or
    // a JSON null is thus reported as having the wrong form.
    if (!value->is_string() || !field.valid(value->get_ref<const std::string&>())) {
      Report(errors, "Ad settings: " + source + ": \"" + field.path + "\" is not " + field.form);
      continue;
    }
    settings.*field.member = value->get<std::string>();
  }
  return settings;
}

bool AdSettings::IsSdkKey(std::string_view text) {
  if (text.size() != 86) return false;
  for (char c : text)
    if (!(std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_')) return false;
  return true;
}

bool AdSettings::IsGuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The groups of 8, 4, 4, 4 and 12 digits put the dashes at 8, 13, 18 and 23, each group's
    // length plus one further on. A dash anywhere else fails as a non-hexadecimal character;
    // digits of either case pass.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !IsHex(text[i])) return false;
  }
  return true;
}

bool AdSettings::IsAdUnitId(std::string_view text) {
  if (text.size() != 16) return false;
  // Unlike in a GUID, upper-case digits are refused here.
  for (char c : text)
    if (!IsLowerHex(c)) return false;
  return true;
}

bool AdSettings::IsMobileAdsUnitId(std::string_view text) {
  if (!text.starts_with(kMobileAdsUnitPrefix)) return false;
  // Only the local view is shortened. Positions now count from the first digit after the prefix,
  // so the slash belongs at index 16.
  text.remove_prefix(kMobileAdsUnitPrefix.size());
  // The length of 27 is tested before text[16] is read, which keeps that index in range for short
  // input.
  if (text.size() != 16 + 1 + 10 || text[16] != '/') return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i != 16 && std::isdigit(static_cast<unsigned char>(text[i])) == 0) return false;
  return true;
}

}  // namespace ads
