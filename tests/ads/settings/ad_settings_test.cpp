/*
 * Checks how the ad account settings are read from JSON and which text forms they accept. Loading
 * reads the file and parsing examines the fields: a bad field is left empty and reported in the
 * error list, while good ones are kept. The form checks are static functions that the tests also
 * call directly. Error texts name the file and the field, and the tests search the log to make
 * sure that the rejected value is not in it.
 */
#include "ads/settings/ad_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/testing/world_test.h"
#include "platform/core/sdk.h"

namespace {

using ads::AdSettings;

class AdSettingsTest : public engine::testing::WorldTest {};

TEST_F(AdSettingsTest, TheShippedPlaceholdersHaveTheRightForms) {
  std::vector<std::string> errors;
  const AdSettings s = AdSettings::Load(AdSettings::DefaultPath(), &errors);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_TRUE(AdSettings::IsSdkKey(s.MaxSdkKey));
  for (const std::string* unit : {&s.MaxBannerUnitId, &s.MaxInterstitialUnitId, &s.MaxRewardedUnitId,
                                  &s.MaxMrecUnitId, &s.MaxAppOpenUnitId})
    EXPECT_TRUE(AdSettings::IsAdUnitId(*unit)) << *unit;
  for (const std::string* guid : {&s.AmazonAppId, &s.AmazonBannerTabletSlotId, &s.AmazonBannerPhoneSlotId,
                                  &s.AmazonInterstitialSlotId, &s.AmazonVideoSlotId})
    EXPECT_TRUE(AdSettings::IsGuid(*guid)) << *guid;
  for (const std::string* unit : {&s.AdmobBannerUnitId, &s.AdmobCollapsibleUnitId, &s.AdmobAppOpenUnitId})
    EXPECT_TRUE(AdSettings::IsMobileAdsUnitId(*unit)) << *unit;
}

TEST_F(AdSettingsTest, FormsOfTheAccountValues) {
  // Pairs a form check with a text and its expected answer. The rejected texts miss by little: 85
  // letters plus an underscore make a valid SDK key of 86 characters, while 85 letters alone are
  // too short and a plus sign is outside the allowed set. GUIDs may mix upper and lower case, but
  // ad unit ids take lower-case hex digits only.
  struct Row {
    bool (*test)(std::string_view);
    std::string text;
    bool ok;
  } rows[] = {
      {AdSettings::IsSdkKey, std::string(85, 'a') + "_", true},
      {AdSettings::IsSdkKey, std::string(85, 'a'), false},
      {AdSettings::IsSdkKey, std::string(85, 'a') + "+", false},
      {AdSettings::IsGuid, "0a1B2c3D-0000-4000-8000-00000000000f", true},
      {AdSettings::IsGuid, "0a1b2c3d00000-4000-8000-00000000000f", false},
      {AdSettings::IsGuid, "0a1b2c3d-0000-4000-8000-00000000000g", false},
      {AdSettings::IsAdUnitId, "0123456789abcdef", true},
      {AdSettings::IsAdUnitId, "0123456789ABCDEF", false},
      {AdSettings::IsAdUnitId, "0123456789abcde", false},
      {AdSettings::IsMobileAdsUnitId, "ca-app-pub-0123456789012345/0123456789", true},
      {AdSettings::IsMobileAdsUnitId, "ca-app-pub-0123456789012345/012345678", false},
      {AdSettings::IsMobileAdsUnitId, "ca-app-pub-0123456789012345-0123456789", false},
      {AdSettings::IsMobileAdsUnitId, "ca-app-pub-012345678901234x/0123456789", false},
      {AdSettings::IsMobileAdsUnitId, "xx-app-pub-0123456789012345/0123456789", false},
  };
  for (const Row& row : rows) EXPECT_EQ(row.test(row.text), row.ok) << row.text;
}

TEST_F(AdSettingsTest, AWrongOrMissingValueIsAnErrorNamingTheFieldNeverTheValue) {
  const std::string secret = "not-a-key-but-secret";
  // One malformed key, one valid unit and everything else absent, so a single parse covers
  // rejected, kept and missing fields.
  platform::Json json = {{"mediation", {{"sdkKey", secret}, {"units", {{"banner", "0123456789abcdef"}}}}}};
  std::vector<std::string> errors;
  const AdSettings s = AdSettings::Parse(json, "ad_settings.json", errors);
  EXPECT_EQ(s.MaxSdkKey, "");
  EXPECT_EQ(s.MaxBannerUnitId, "0123456789abcdef") << "valid fields are kept";
  // The count shows that parsing goes on past the first bad field and collects every error in one
  // pass.
  ASSERT_EQ(errors.size(), 14u);
  EXPECT_EQ(errors[0],
            "Ad settings: ad_settings.json: \"mediation.sdkKey\" is not 86 characters of letters, "
            "digits, '-' and '_'");
  // The valid banner adds no error, so the next one in order is the interstitial.
  EXPECT_EQ(errors[1], "Ad settings: ad_settings.json: \"mediation.units.interstitial\" is missing");
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "mediation.sdkKey"));
  EXPECT_FALSE(log->Contains(secret));
}

TEST_F(AdSettingsTest, TheFileComesFromTheContentFolderTheRunnerGives) {
  platform::ContentDirectory::Set(dataDir->path());
  EXPECT_EQ(AdSettings::DefaultPath(), dataDir->path() / "ad_settings.json");
  // An empty path removes the override, and the default path no longer points into the test's
  // folder.
  platform::ContentDirectory::Set({});  // back to $PUZZLE_CONTENT
  EXPECT_NE(AdSettings::DefaultPath(), dataDir->path() / "ad_settings.json");
}

TEST_F(AdSettingsTest, AMissingOrBrokenFileLeavesEveryValueEmpty) {
  std::vector<std::string> errors;
  EXPECT_EQ(AdSettings::Load(dataDir->path() / "none.json", &errors).MaxSdkKey, "");
  // An unreadable file gives one error for the whole file and not one for each missing field.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("cannot read"), std::string::npos);
  const auto broken = dataDir->path() / "broken.json";
  // The text stops inside a string. The temporary stream closes at the end of the statement, so
  // the file is fully written before it is loaded.
  std::ofstream(broken) << "{\"mediation\": {\"sdkKey\": \"secret-text";
  errors.clear();
  AdSettings::Load(broken, &errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("is not valid JSON"), std::string::npos);
  EXPECT_FALSE(log->Contains("secret-text"));

  // Any error of the parser is a broken file, a number too large for a double too.
  std::ofstream(broken) << "{\"mediation\": {\"sdkKey\": \"secret-text\", \"units\": 1e400}}";
  // Emptied so that the count below belongs to this load alone.
  errors.clear();
  // 1e400 is well-formed JSON, but a double ends near 1.8e308. The parser's range error is handled
  // like a syntax error and the whole document is refused.
  EXPECT_EQ(AdSettings::Load(broken, &errors).MaxSdkKey, "");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("is not valid JSON"), std::string::npos) << errors[0];
  EXPECT_FALSE(log->Contains("secret-text"));
}

}  // namespace
