/*
 * Checks the offline ad service from its settings to its events, along with the numbering of the
 * game's placements. The key is read from a settings file, where a bad value gives an empty key
 * and a described error. The service takes that key, adds its SDK handlers, initialises, and on
 * success creates a hidden banner. SDK answers come back through the service's events as frames
 * are stepped, so the tests record them in a list and compare its order.
 */
#include "ads/playgap/playgap_offline_ads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/world_test.h"
#include "game/context/game_context.h"
#include "platform/ads/offline_ads_sdk.h"

namespace {

using ads::PlaygapOfflineAds;
using platform::OfflineAdsSdk;

// Has the accepted form of 16 letters and digits, and is distinctive enough that finding it in a
// log line means the key was printed.
constexpr const char* kSecret = "Zq1Gf6Qu7Ph2Na3U";
// Built from kSecret so that the key in the file and the key expected from it cannot drift apart.
const std::string kGoodSettings = std::string(R"({"offlineAds": {"apiKey": ")") + kSecret + "\"}}";

class PlaygapOfflineAdsTest : public engine::testing::WorldTest {
 protected:
  // Sets just the offline key, which shows that initialisation does not depend on the other
  // services' fields.
  static ads::AdSettings KeyOnly() {
    ads::AdSettings settings;
    settings.OfflineAdsApiKey = kSecret;
    return settings;
  }
  // Overwrites the same file on each call, so a case reads its own text and not that of the case
  // before.
  std::filesystem::path Settings(const std::string& text) const {
    dataDir->Write("ad_settings.json", text);
    return dataDir->path() / "ad_settings.json";
  }
};

TEST_F(PlaygapOfflineAdsTest, TheKeyComesFromTheAdSettingsAndNoErrorShowsIt) {
  struct Case {
    const char* name;
    const char* text;  // null: no file
    std::string key;
    std::string error;
  };
  // The last two cases each miss the form in one way: the first has 17 characters, and the second
  // has 16 digits but is a JSON number, not a string.
  const std::vector<Case> cases = {
      {"a key of the form", kGoodSettings.c_str(), kSecret, ""},
      {"no file", nullptr, "", "cannot read"},
      {"not JSON", "{\"offlineAds\": ", "", "ad_settings.json is not valid JSON"},
      {"no section", "{}", "", "\"offlineAds.apiKey\" is missing"},
      {"a key too long", R"({"offlineAds": {"apiKey": "Zq7Wx3Yv9Ut5Sr1PX"}})", "",
       "\"offlineAds.apiKey\" is not 16 letters and digits"},
      {"a number", R"({"offlineAds": {"apiKey": 1234567890123456}})", "",
       "\"offlineAds.apiKey\" is not 16 letters and digits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case without a file points into a folder that was not created, because an earlier case
    // has already written ad_settings.json in the data folder itself.
    const std::filesystem::path file =
        c.text != nullptr ? Settings(c.text) : dataDir->path() / "missing" / "ad_settings.json";
    std::vector<std::string> errors;
    EXPECT_EQ(ads::AdSettings::Load(file, &errors).OfflineAdsApiKey, c.key);
    // The file holds only the offline section: the other services' fields are reported missing.
    std::vector<std::string> offline;
    // Keeps messages that name the offline section and those that speak for every account value at
    // once, as a failure of the whole file can.
    for (const std::string& e : errors)
      if (e.find("offlineAds") != std::string::npos || e.find("every ad account value") != std::string::npos)
        offline.push_back(e);
    if (c.error.empty()) {
      EXPECT_TRUE(offline.empty());
    } else {
      ASSERT_EQ(offline.size(), 1u);
      EXPECT_NE(offline[0].find(c.error), std::string::npos) << offline[0];
    }
  }
  // The key that is too long begins with these same 16 characters, so this search also covers its
  // rejection.
  for (const auto& line : log->lines) EXPECT_EQ(line.text.find("Zq1Gf6Qu7Ph2Na3U"), std::string::npos);
  EXPECT_EQ(ads::AdSettings::Load().OfflineAdsApiKey.size(), 16u)
      << "the shipped settings carry a placeholder of the form";
}

TEST_F(PlaygapOfflineAdsTest, TheBootInitialisationMakesTheHiddenBannerAndTheCallbacksComeThrough) {
  PlaygapOfflineAds service;
  std::vector<std::string> heard;
  // An empty optional means success and is recorded as plain "init"; otherwise the error text
  // follows it.
  service.OnInitializationComplete.Add(
      [&](const std::optional<std::string>& error) { heard.push_back(error ? "init " + *error : "init"); });
  service.OnBannerShowImpression.Add([&](const std::string&) { heard.push_back("impression"); });
  service.OnShowCompleted.Add([&] { heard.push_back("completed"); });
  service.OnUserEarnedReward.Add([&](const std::string&) { heard.push_back("earned"); });

  ASSERT_TRUE(service.InitializeFromSettings(KeyOnly()));
  Step(2);
  EXPECT_EQ(heard, std::vector<std::string>{"init"});
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Initialization playgap completed triggered"));
  EXPECT_EQ(OfflineAdsSdk::BannerPosition(), platform::OfflineBannerPosition::BottomCenter);
  // The handlers are added before Initialize, so the completion cannot be missed. The banner is
  // created and hidden at once, and stays unseen until ShowBanner.
  EXPECT_EQ(OfflineAdsSdk::Recorder().Names(),
            (std::vector<std::string>{"AddHandler", "AddHandler", "AddHandler", "AddHandler", "AddHandler",
                                      "AddHandler", "Initialize", "CreateBanner", "HideBanner"}));
  EXPECT_FALSE(OfflineAdsSdk::IsBannerVisible());

  service.ShowBanner();
  Step(10);
  service.ShowInterstitial();
  Step(150);
  service.ShowRewarded();
  Step(150);
  // The rewarded ad adds "earned" but no second "completed", so a listener has to treat the two
  // kinds of show separately.
  EXPECT_EQ(heard, (std::vector<std::string>{"init", "impression", "completed", "earned"}));

  // A fresh SDK (a new run): the service hooks it again at its next call.
  OfflineAdsSdk::Reset();
  OfflineAdsSdk::ScriptInitialize(platform::AdOutcome::Fail(5, 0, "no network"));
  ASSERT_TRUE(service.InitializeFromSettings(KeyOnly()));
  Step(2);
  // The listeners added to the service at the start still hear this, so replacing the SDK's state
  // does not drop them.
  EXPECT_EQ(heard.back(), "init no network");
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Initialzation playgap failed triggered: no network"));
  EXPECT_FALSE(OfflineAdsSdk::BannerPosition().has_value()) << "no banner without an initialised SDK";
}

TEST(PlayGapAdPlacement, TheContextsPlacementsKeepTheirNumbersAndNames) {
  using Placement = game::GameContext::PlayGapAdPlacement;
  // A row's position is its expected number, from Home at 0 to UnlockLevel at 8. Inserting or
  // reordering a placement shifts the values after it and fails the loop below.
  const std::vector<std::pair<Placement, const char*>> table = {
      {Placement::Home, "Home"},
      {Placement::NextLevel, "NextLevel"},
      {Placement::Replay, "Replay"},
      {Placement::SkipReward, "SkipReward"},
      {Placement::HintReward, "HintReward"},
      {Placement::GetMoreTimeReward, "GetMoreTimeReward"},
      {Placement::OutOfTimeReviveReward, "OutOfTimeReviveReward"},
      {Placement::UnlockAllLevel, "UnlockAllLevel"},
      {Placement::UnlockLevel, "UnlockLevel"},
  };
  static_assert(sizeof(Placement) == 4, "a 32-bit enumeration");
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(static_cast<int>(table[i].first), static_cast<int>(i));
    // Compares the characters, as comparing the two pointers would not prove equal text.
    EXPECT_STREQ(game::ToString(table[i].first), table[i].second);
  }
}

}  // namespace
