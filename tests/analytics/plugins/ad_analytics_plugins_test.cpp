/*
 * Drives three ad plugins with published game records and broadcast messages, then reads back what
 * reached the analytics SDK. SetUp adds, installs and begins the plugins on one object, so a test
 * can publish at once. Time moves in frames of a sixtieth of a second, which makes the expected
 * load times exact. The tests compare complete parameter lists, so a missing, extra or reordered
 * parameter fails them.
 */
#include "analytics/plugins/ad_analytics_plugins.h"

#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "tests/analytics/plugins/plugin_fixture.h"

namespace analytics_test {
namespace {

using namespace analytics;
using framework::Messenger;
using platform::AnalyticsSdk;

class AdAnalyticsTest : public AnalyticsPluginTest {
 protected:
  void SetUp() override {
    AnalyticsPluginTest::SetUp();
    request = Add<LogAdsRequest>();
    impression = Add<LogAdsImpression>();
    complete = Add<LogAdsComplete>();
    // The plugins have different types, so each pointer is cast to the common base to share one
    // list. Begin runs after Install has completed.
    for (framework::IPlugin* p :
         {static_cast<framework::IPlugin*>(request), static_cast<framework::IPlugin*>(impression),
          static_cast<framework::IPlugin*>(complete)}) {
      Run(p->Install());
      Run(p->Begin());
    }
  }
  // Gathers the load_time of the ad_request events in the order they were sent, so one comparison
  // covers the values and their sequence.
  static std::vector<std::string> LoadTimes() {
    std::vector<std::string> out;
    for (const auto& e : AnalyticsSdk::EventsNamed("ad_request"))
      for (const auto& [name, value] : ParamsOf(e))
        if (name == "load_time") out.push_back(value);
    return out;
  }

  LogAdsRequest* request = nullptr;
  LogAdsImpression* impression = nullptr;
  LogAdsComplete* complete = nullptr;
};

// The load time counts from the earliest start since the previous result, whatever format started
// it; a result with no start between carries 0, and a result stops and clears the watch.
TEST_F(AdAnalyticsTest, LoadTimeRunsFromTheEarliestStartSinceTheLastResult) {
  Messenger::Broadcast(framework::MessageNames::StartTimer);  // t = 0
  Step(12);                                                   // 200 ms
  // A restart here would make the first result 300 ms (18 frames) instead of 500 ms (12 + 18
  // frames).
  Messenger::Broadcast(framework::MessageNames::StartTimer);  // keeps running, not reset
  Step(18);                                                   // 500 ms
  Publish(game::AdsRequested("Interstitial", "ApplovinMax", "", "", 1));
  EXPECT_FALSE(request->stopwatch().IsRunning());
  // These 30 frames pass with the watch stopped, so the next result carries 0 and not 500.
  Step(30);
  Publish(game::AdsRequested("RewardedVideo", "ApplovinMax", "AppLovin", "", 0));
  Messenger::Broadcast(framework::MessageNames::StartTimer);
  // Six frames are 100 ms. Time left over from the first measurement would show up here as a
  // larger number.
  Step(6);
  Publish(game::AdsRequested("Banner", "ApplovinMax", "AppLovin", "Bottom", 1));
  EXPECT_EQ(LoadTimes(), (std::vector<std::string>{"500", "0", "100"}));

  // An empty network is left out; the others keep their order.
  EXPECT_EQ(ParamsOf(AnalyticsSdk::EventsNamed("ad_request").at(0)), (Params{{"eventName", "ad_request"},
                                                                             {"ad_format", "Interstitial"},
                                                                             {"ad_platform", "ApplovinMax"},
                                                                             {"is_load", "1"},
                                                                             {"load_time", "500"}}));

  // Uninstalled, neither the starts nor the results are heard.
  Run(request->Uninstall());
  Messenger::Broadcast(framework::MessageNames::StartTimer);
  // The watch staying stopped shows that the start message is no longer handled, apart from the
  // check on results below.
  EXPECT_FALSE(request->stopwatch().IsRunning());
  Publish(game::AdsRequested("Banner", "ApplovinMax", "AppLovin", "Bottom", 1));
  EXPECT_EQ(LoadTimes().size(), 3u);
}

TEST_F(AdAnalyticsTest, ImpressionGoesToTheSdkWithItsSevenParametersEmptyTextsKept) {
  // The record names Admob while the expected ad_platform is ApplovinMax, so the second argument
  // does not reach the event. The currency is not part of the record either.
  Publish(game::AdsImpression("RewardedVideo", "Admob", "", "", 1, 0.0125));
  // The d: prefix shows that the value travels as a double; std::to_string prints six decimals, so
  // 0.0125 reads 0.012500. There is no eventName entry here, unlike in the events that go through
  // the tracker.
  EXPECT_EQ(Only("ad_impression"), (Params{{"ad_platform", "ApplovinMax"},
                                           {"ad_network", ""},
                                           {"ad_format", "RewardedVideo"},
                                           {"placement", ""},
                                           {"is_show", "1"},
                                           {"value", "d:0.012500"},
                                           {"currency", "USD"}}));
}

TEST_F(AdAnalyticsTest, CompletionGoesThroughTheTracker) {
  Publish(game::AdsCompleted("RewardedVideo", "ApplovinMax", "AppLovin", "done", 30250, "hint"));
  // The empty network and end type drop out of the second event, while the duration 0 is still
  // sent as a number.
  Publish(game::AdsCompleted("Interstitial", "ApplovinMax", "", "", 0, "lvcomplete"));
  const auto events = AnalyticsSdk::EventsNamed("ad_complete");
  // Stops the test before the indexing below if an event is missing.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(ParamsOf(events[0]), (Params{{"eventName", "ad_complete"},
                                         {"ad_format", "RewardedVideo"},
                                         {"ad_platform", "ApplovinMax"},
                                         {"ad_network", "AppLovin"},
                                         {"end_type", "done"},
                                         {"ad_duration", "30250"},
                                         {"placement", "hint"}}));
  EXPECT_EQ(ParamsOf(events[1]), (Params{{"eventName", "ad_complete"},
                                         {"ad_format", "Interstitial"},
                                         {"ad_platform", "ApplovinMax"},
                                         {"ad_duration", "0"},
                                         {"placement", "lvcomplete"}}));
  Run(complete->Uninstall());
  Publish(game::AdsCompleted("Interstitial", "ApplovinMax", "", "", 0, "lvcomplete"));
  EXPECT_EQ(AnalyticsSdk::EventsNamed("ad_complete").size(), 2u);
}

}  // namespace
}  // namespace analytics_test
