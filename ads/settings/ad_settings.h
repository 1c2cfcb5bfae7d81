#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/sdk.h"

namespace ads {

// The publisher's account values of the ad services, read from one settings file of the content
// ("ad_settings.json"), never compiled in. They are never written to the log: errors name the file,
// the field and the expected form only.
struct AdSettings {
  static constexpr const char* kFileName = "ad_settings.json";

  // mediation.sdkKey: 86 characters of letters, digits, '-' and '_'.
  std::string MaxSdkKey;
  // mediation.units.*: 16 lower-case hexadecimal digits each.
  std::string MaxBannerUnitId;
  std::string MaxInterstitialUnitId;
  std::string MaxRewardedUnitId;
  std::string MaxMrecUnitId;
  std::string MaxAppOpenUnitId;
  // headerBidding.appId and headerBidding.slots.*: GUIDs in their 36-character form.
  std::string AmazonAppId;
  std::string AmazonBannerTabletSlotId;
  std::string AmazonBannerPhoneSlotId;
  std::string AmazonInterstitialSlotId;
  std::string AmazonVideoSlotId;
  // mobileAds.units.*: the mobile ads service's publisher prefix, 16 digits, '/', 10 digits.
  std::string AdmobBannerUnitId;
  std::string AdmobCollapsibleUnitId;
  std::string AdmobAppOpenUnitId;
  // offlineAds.apiKey: 16 letters and digits.
  std::string OfflineAdsApiKey;

  // The file in the content directory.
  static std::filesystem::path DefaultPath();
  // Reads the file. A missing or unreadable file, or a field that is missing or of the wrong form,
  // is an error line naming the file and the field; such fields stay empty and the rest is kept.
  // `errors`, when given, receives the same texts.
  static AdSettings Load(const std::filesystem::path& file = DefaultPath(),
                         std::vector<std::string>* errors = nullptr);
  static AdSettings Parse(const platform::Json& json, const std::string& source,
                          std::vector<std::string>& errors);

  static bool IsSdkKey(std::string_view text);
  static bool IsGuid(std::string_view text);
  static bool IsAdUnitId(std::string_view text);
  static bool IsMobileAdsUnitId(std::string_view text);

  // The fixed publisher prefix of every mobile-ads unit id.
  static constexpr std::string_view kMobileAdsUnitPrefix = "ca-app-pub-";
};

}  // namespace ads
