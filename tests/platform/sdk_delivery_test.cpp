#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/time.h"
#include "engine/testing/world_test.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/attribution/attribution_sdk.h"
#include "platform/core/sdk.h"
#include "platform/messaging/cloud_messaging_sdk.h"
#include "platform/remote_config/remote_config_sdk.h"
#include "platform/social/social_sdk.h"

namespace {

using platform::Outcome;
using platform::SdkResult;

// Every stand-in whose calls answer through a callback, brought to one shape: script the outcome,
// make the call, hear the answer. `silentFailure`: the SDK reports a failure by never calling back.
struct SdkCase {
  const char* name;
  std::function<void(Outcome)> script;
  // Adapts one SDK call: it receives a handler for a plain `SdkResult` and must wrap it in
  // whatever callback the SDK expects.
  std::function<void(std::function<void(const SdkResult&)>)> call;
  bool silentFailure = false;
};

// A new asynchronous call gets the delivery checks by adding a row. The adapters copy `cb` into
// their callbacks, since the answer comes after the adapter has returned. Fetch and
// fetch-and-activate share one script, as they share the fetch itself.
std::vector<SdkCase> Cases() {
  using namespace platform;
  return {
      {"RemoteConfig.SetDefaultsAsync", RemoteConfigSdk::ScriptSetDefaults,
       [](auto cb) {
         RemoteConfigSdk::SetDefaultsAsync({{"k", 1}}, cb);
       }},
      {"RemoteConfig.FetchAsync", RemoteConfigSdk::ScriptFetch,
       [](auto cb) { RemoteConfigSdk::FetchAsync(cb); }},
      {"RemoteConfig.FetchAndActivateAsync", RemoteConfigSdk::ScriptFetch,
       [](auto cb) { RemoteConfigSdk::FetchAndActivateAsync([cb](const SdkResult& r, bool) { cb(r); }); }},
      {"RemoteConfig.ActivateAsync", RemoteConfigSdk::ScriptActivate,
       [](auto cb) { RemoteConfigSdk::ActivateAsync([cb](const SdkResult& r, bool) { cb(r); }); }},
      {"Analytics.GetAnalyticsInstanceIdAsync", AnalyticsSdk::ScriptInstanceId,
       [](auto cb) {
         AnalyticsSdk::GetAnalyticsInstanceIdAsync([cb](const SdkResult& r, const std::string&) { cb(r); });
       }},
      {"Analytics.CheckAndFixDependenciesAsync", AnalyticsSdk::ScriptDependencyCheck,
       [](auto cb) {
         AnalyticsSdk::CheckAndFixDependenciesAsync([cb](DependencyStatus s) {
           // This callback has no result, just a status, so one is built from it. The status
           // number becomes the code, which lets a scripted failure with code 2 come back as 2.
           cb(s == DependencyStatus::Available ? SdkResult::Success()
                                               : SdkResult::Failure(static_cast<int>(s), ToString(s)));
         });
       }},
      {"Attribution.Initialize", AttributionSdk::ScriptInitialize,
       [](auto cb) { AttributionSdk::Initialize(cb); }},
      {"Social.Init", SocialSdk::ScriptInit,
       [](auto cb) { SocialSdk::Init([cb] { cb(SdkResult::Success()); }); }, true},
      {"CloudMessaging.Token", CloudMessagingSdk::ScriptToken,
       [](auto cb) {
         // There is no request to make: adding a listener is what stands for the call here.
         CloudMessagingSdk::AddTokenReceived(
             [cb](const TokenReceivedEventArgs&) { cb(SdkResult::Success()); });
       },
       true},
  };
}

// Starts as "nothing heard", which is what the silent cases expect to get back.
struct Heard {
  int calls = 0;
  int frame = -1;
  SdkResult result;
};

class SdkDeliveryTest : public engine::testing::WorldTest {
 protected:
  // Calls on frame 1 (between frames, as the game would from a handler) and steps up to 40 frames.
  Heard Run(const SdkCase& c, const Outcome& outcome) {
    Step();
    // The outcome has to be in place before the call it is meant for.
    c.script(outcome);
    Heard heard;
    c.call([&heard](const SdkResult& r) {
      ++heard.calls;
      heard.frame = engine::Time::frameCount();
      heard.result = r;
    });
    EXPECT_EQ(heard.calls, 0) << c.name << ": answered inside the call";
    // Goes well past the latest answer expected, on frame 8, so a second call would be caught too.
    Step(40);
    return heard;
  }
};

TEST_F(SdkDeliveryTest, EveryStandInAnswersOnItsFrameAndNeverInsideTheCall) {
  // Matches the single step `Run` makes after a reset. An answer after 7 frames is thus expected
  // on frame 8, and the failure delayed by 3 on frame 4.
  const int callFrame = 1;
  for (const auto& c : Cases()) {
    // Code 2 is a failure code every one of these SDKs knows (fetch: Error; dependencies: invalid).
    struct {
      const char* what;
      Outcome outcome;
      // Empty when no answer may come at all.
      std::optional<int> frame;
      bool ok;
    } rows[] = {
        {"next frame", Outcome::Succeed(), callFrame + 1, true},
        {"after 7 frames", Outcome::Succeed(7), callFrame + 7, true},
        {"failure with a code", Outcome::Fail(2, "boom", 3), callFrame + 3, false},
        {"never", Outcome::Never(), std::nullopt, true},
    };
    for (const auto& row : rows) {
      // Sets the frame count to zero and drops listeners, scripts and pending answers of the
      // previous row.
      engine::testing::ResetWorld();
      SCOPED_TRACE(std::string(c.name) + ": " + row.what);
      const Heard heard = Run(c, row.outcome);
      // Two ways to stay silent: the outcome never comes, or it is a failure that the SDK does not
      // report.
      if (!row.frame || (!row.ok && c.silentFailure)) {
        EXPECT_EQ(heard.calls, 0);
        continue;
      }
      // Exactly one call; the fields below mean nothing unless an answer was heard.
      ASSERT_EQ(heard.calls, 1);
      EXPECT_EQ(heard.frame, *row.frame);
      EXPECT_EQ(heard.result.ok, row.ok);
      if (!row.ok) {
        EXPECT_EQ(heard.result.code, 2);
      }
    }
  }
}

TEST_F(SdkDeliveryTest, AnAnswerPostedFromACallbackWaitsForTheNextFrame) {
  using platform::RemoteConfigSdk;
  // The outer call is made on frame 0 and answered on 1. The inner one, made during that delivery,
  // must wait until 2; a dispatcher that ran until its queue was empty would give 1 and 1, and
  // could loop without end.
  std::vector<int> frames;
  RemoteConfigSdk::ActivateAsync([&](const SdkResult&, bool) {
    frames.push_back(engine::Time::frameCount());
    RemoteConfigSdk::ActivateAsync(
        [&](const SdkResult&, bool) { frames.push_back(engine::Time::frameCount()); });
  });
  Step(3);
  EXPECT_EQ(frames, (std::vector<int>{1, 2}));
}

TEST_F(SdkDeliveryTest, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
  bool second = false;
  // Posted first, so an exception that escaped the dispatcher would keep the second callback from
  // running.
  platform::Dispatcher::Post([] { throw std::runtime_error("handler broke"); });
  platform::Dispatcher::Post([&] { second = true; });
  Step();
  EXPECT_TRUE(second);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Exception, "handler broke"));
}

TEST_F(SdkDeliveryTest, ResetDropsPendingAnswersAndScripts) {
  int heard = 0;
  // Both the script and the pending answer must go with the reset. The second call then succeeds
  // and brings `heard` to 10; a surviving script would give 1, and a surviving first answer would
  // add 1 of its own.
  platform::AttributionSdk::ScriptInitialize(Outcome::Fail(5));
  platform::AttributionSdk::Initialize([&](const SdkResult&) { ++heard; });
  engine::testing::ResetWorld();
  Step(5);
  EXPECT_EQ(heard, 0);
  platform::AttributionSdk::Initialize([&](const SdkResult& r) { heard += r.ok ? 10 : 1; });
  Step();
  EXPECT_EQ(heard, 10);
  EXPECT_TRUE(platform::AttributionSdk::IsInitialized());
}

}  // namespace
