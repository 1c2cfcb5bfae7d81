#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/storage/data_directory.h"
#include "engine/testing/world_test.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/attribution/attribution_sdk.h"
#include "platform/messaging/cloud_messaging_sdk.h"
#include "platform/social/social_sdk.h"

namespace {

using platform::AnalyticsSdk;
using platform::Param;

class AnalyticsTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Named after the running test, so two tests run at once in separate processes don't share a
    // folder.
    dir =
        std::filesystem::temp_directory_path() /
        ("puzzle_analytics_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that crashed skips TearDown and leaves its lines behind; since the log is appended to,
    // they would be counted here. The folder is removed and not created again by the fixture.
    std::filesystem::remove_all(dir);
    engine::DataDirectory::Set(dir);
  }
  void TearDown() override {
    // Cleared before the folder is deleted, so the engine no longer points at a path that is about
    // to vanish.
    engine::DataDirectory::Set({});
    std::filesystem::remove_all(dir);
    WorldTest::TearDown();
  }
  // A file that does not exist gives an empty vector, because the stream fails to open and the
  // loop never runs. The attribution test uses this to show that no analytics line was written.
  std::vector<std::string> Lines(const char* fileName = AnalyticsSdk::kFileName) {
    std::ifstream in(dir / fileName);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::filesystem::path dir;
};

TEST_F(AnalyticsTest, EventsAreJsonLinesWithTheirParametersInOrder) {
  // "zeta" is logged before "alpha" on purpose: a container that sorts its keys would swap them,
  // and the order checks below would fail.
  AnalyticsSdk::LogEvent("level_end", {Param("eventName", "level_end"), Param("level", "0"), Param("zeta", 3),
                                       Param("alpha", 0.25)});
  AnalyticsSdk::LogEvent("ad_inter_show");
  AnalyticsSdk::SetUserProperty("win_streak", "0");

  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  // `ordered_json` keeps the keys as they stand in the text; plain `nlohmann::json` sorts them and
  // would hide the written order.
  const auto first = nlohmann::ordered_json::parse(lines[0]);
  EXPECT_EQ(first["event"], "level_end");
  std::vector<std::string> names;
  for (auto it = first["params"].begin(); it != first["params"].end(); ++it) names.push_back(it.key());
  EXPECT_EQ(names, (std::vector<std::string>{"eventName", "level", "zeta", "alpha"}));
  EXPECT_EQ(first["params"]["level"], "0");
  EXPECT_EQ(first["params"]["zeta"], 3);
  EXPECT_EQ(first["params"]["alpha"], 0.25);
  // The text keeps the order too, whatever a reader does with objects.
  EXPECT_LT(lines[0].find("\"zeta\""), lines[0].find("\"alpha\""));

  EXPECT_TRUE(nlohmann::json::parse(lines[1])["params"].empty());
  const auto property = nlohmann::json::parse(lines[2]);
  EXPECT_EQ(property["user_property"], "win_streak");
  EXPECT_EQ(property["value"], "0");

  // The in-memory record keeps the parameter as a typed value at its logged position: index 2 is
  // the third one, the integer 3.
  EXPECT_EQ(AnalyticsSdk::EventsNamed("level_end").at(0).params.at(2), Param("zeta", 3));
  EXPECT_EQ(AnalyticsSdk::UserProperties().at("win_streak"), "0");
}

TEST_F(AnalyticsTest, LinesAppendAcrossResets) {
  AnalyticsSdk::LogEvent("a");
  // The reset empties the event list but neither deletes the file nor changes the data directory.
  // So "a" and "b" make two lines, while only "b" is left in memory.
  engine::testing::ResetWorld();
  AnalyticsSdk::LogEvent("b");
  EXPECT_EQ(Lines().size(), 2u);
  EXPECT_EQ(AnalyticsSdk::Events().size(), 1u);
}

TEST_F(AnalyticsTest, AnUnwritableFileIsReportedOnceAndEventsAreStillKept) {
  // Opening a folder for appending fails even for a user who may write anywhere, which file
  // permissions would not guarantee.
  std::filesystem::create_directories(dir / AnalyticsSdk::kFileName);  // a folder where the file should be
  AnalyticsSdk::LogEvent("a");
  AnalyticsSdk::LogEvent("b");
  // Two events fail to be written but one error is logged, so a broken disk does not flood the
  // log.
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Analytics: cannot append to"));
  EXPECT_EQ(AnalyticsSdk::Events().size(), 2u);
}

TEST_F(AnalyticsTest, InstanceIdAndDependencyStatus) {
  AnalyticsSdk::SetInstanceId("abc");
  std::string id;
  AnalyticsSdk::GetAnalyticsInstanceIdAsync(
      [&](const platform::SdkResult&, const std::string& v) { id = v; });
  // The failure code carries the dependency status as an int, and the callback gets it back as the
  // enum.
  platform::AnalyticsSdk::ScriptDependencyCheck(
      platform::Outcome::Fail(static_cast<int>(platform::DependencyStatus::UnavailableUpdating)));
  // Starts at a value other than the expected one, so a callback that never ran would fail the
  // check.
  platform::DependencyStatus status = platform::DependencyStatus::Available;
  AnalyticsSdk::CheckAndFixDependenciesAsync([&](platform::DependencyStatus s) { status = s; });
  Step();
  EXPECT_EQ(id, "abc");
  EXPECT_EQ(status, platform::DependencyStatus::UnavailableUpdating);
}

TEST_F(AnalyticsTest, AttributionAndSocialCallsAreRecordedInOrder) {
  using platform::AttributionSdk;
  // Its answer stays pending until the `Step` further down, so the calls after it are made,
  // recorded and written before the SDK counts as initialized.
  AttributionSdk::Initialize();
  AttributionSdk::SetCustomUserId("1b4e28ba-2fa1-11d2-883f-0016d3cca427");
  AttributionSdk::TrackingOptIn();
  AttributionSdk::Event("sng_level_achieved", {Param("sng_attr_level", 7)});
  AttributionSdk::AdRevenue({"GoogleAdMob", "USD", 0.0125, "Collapsible"});
  EXPECT_EQ(
      AttributionSdk::Recorder().Names(),
      (std::vector<std::string>{"Initialize", "SetCustomUserId", "TrackingOptIn", "Event", "AdRevenue"}));
  EXPECT_EQ(AttributionSdk::Recorder().Last("Event")->args["args"]["sng_attr_level"], 7);
  EXPECT_EQ(AttributionSdk::Recorder().Last("AdRevenue")->args["revenue"], 0.0125);
  // Both are left in the data directory, apart from the analytics file.
  const auto lines = Lines(AttributionSdk::kFileName);
  // Five calls were recorded, but just the event and the ad revenue write a line.
  ASSERT_EQ(lines.size(), 2u);
  const auto event = nlohmann::ordered_json::parse(lines[0]);
  EXPECT_EQ(event["event"], "sng_level_achieved");
  EXPECT_EQ(event["attributes"].dump(), R"({"sng_attr_level":7})");
  EXPECT_EQ(nlohmann::ordered_json::parse(lines[1])["ad_revenue"].dump(),
            R"({"ad_platform":"GoogleAdMob","currency":"USD","revenue":0.0125,"ad_type":"Collapsible"})");
  EXPECT_TRUE(Lines().empty());
  EXPECT_FALSE(AttributionSdk::IsInitialized());
  Step();
  EXPECT_TRUE(AttributionSdk::IsInitialized());
  EXPECT_TRUE(AttributionSdk::IsTrackingOptedIn());

  using platform::SocialSdk;
  SocialSdk::Init();
  SocialSdk::ActivateApp();
  // The missing sum is recorded as JSON null, which keeps it apart from a sum of zero.
  SocialSdk::LogAppEvent("ad_impression_rev", std::nullopt,
                         {Param("ad_platform", "Max"), Param("value", 0.5)});
  const auto* ev = SocialSdk::Recorder().Last("LogAppEvent");
  ASSERT_NE(ev, nullptr);
  EXPECT_TRUE(ev->args["value_to_sum"].is_null());
  EXPECT_EQ(ev->args["params"].dump(), R"({"ad_platform":"Max","value":0.5})");
}

TEST_F(AnalyticsTest, CloudMessagingTokenAndMessages) {
  using platform::CloudMessagingSdk;
  CloudMessagingSdk::SetToken("tok");
  std::vector<std::string> heard;
  CloudMessagingSdk::AddTokenReceived(
      [&](const platform::TokenReceivedEventArgs& a) { heard.push_back(a.Token); });
  CloudMessagingSdk::AddMessageReceived(
      [&](const platform::MessageReceivedEventArgs& a) { heard.push_back("from " + a.Message.From); });
  // The trailing 3 holds the message back, so nothing is heard after two frames. The token comes
  // later still, although its listener was added first: `heard` shows the order of delivery, not
  // of registration.
  CloudMessagingSdk::PushMessage({"sender-1", "m1", {}, "t", "b"}, 3);
  Step(2);
  EXPECT_TRUE(heard.empty());
  Step(20);
  EXPECT_EQ(heard, (std::vector<std::string>{"from sender-1", "tok"}));
}

}  // namespace
