/*
 * Checks two connection monitors against a scripted network: when they send a probe, how they read
 * its answer and when they tell their listeners. The tests script an answer for the probed URL,
 * start a monitor, step frames in place of real time and then compare the states heard with those
 * expected. The network recorder counts the requests sent, which shows whether an interval has
 * passed or a second routine is running. Most tests use the monitor made by the fixture; the last
 * one covers the older component, which has its own URL and judges answers differently.
 */
#include "framework/network/internet_monitor.h"

#include <string>
#include <vector>

#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/testing/world_test.h"
#include "framework/network/network_monitor.h"
#include "platform/network/web_request.h"

namespace {

using framework::InternetState;
using framework::UnityInternetMonitor;
using platform::Network;
using platform::WebResponse;

// One Step() is a sixtieth of a second, so waits below are written as seconds times this.
constexpr int kSecond = 60;  // frames

class InternetMonitorTest : public engine::testing::WorldTest {
 protected:
  // The game's monitor: a probe every 10 s, each timing out after 5 s.
  UnityInternetMonitor* Make() {
    UnityInternetMonitor* m = UnityInternetMonitor::New(10, 5);
    // Added before a test can add its own listener, so a state is recorded here even when a later
    // listener throws.
    m->OnNetworkStateChanged.Add([this](InternetState s) { raised.push_back(s); });
    return m;
  }
  static const std::string& Url() { return UnityInternetMonitor::PingDomains().front(); }
  // Counts the requests since the test began, across monitors and restarts, so the expected
  // numbers below are running totals.
  static int Probes() { return Network::Recorder().Count("Send"); }

  std::vector<InternetState> raised;
};

TEST_F(InternetMonitorTest, TheFirstResultIsRaisedAndARepeatIsNot) {
  UnityInternetMonitor* m = Make();
  EXPECT_EQ(m->gameObject()->name(), "InternetMonitor");
  EXPECT_FALSE(m->IsMonitoring());
  EXPECT_EQ(m->CurrentInternetState(), InternetState::Unknown);

  m->StartMonitor();
  m->StartMonitor();
  EXPECT_TRUE(m->IsMonitoring());
  ASSERT_EQ(Probes(), 1);  // sent at once, and only one routine
  EXPECT_EQ(Network::Recorder().Last("Send")->args["timeout"], 5);
  EXPECT_EQ(Network::Recorder().Last("Send")->args["url"], Url());

  ASSERT_TRUE(StepUntil([&] { return !raised.empty(); }, kSecond));
  EXPECT_EQ(raised, std::vector<InternetState>{InternetState::Available});
  EXPECT_EQ(m->CurrentInternetState(), InternetState::Available);

  // Up to 1 s went by before the answer; 9 s more stays within the 10 s interval, and the next 2 s
  // cross it.
  Step(9 * kSecond);
  EXPECT_EQ(Probes(), 1);  // the interval has not passed yet
  Step(2 * kSecond);
  EXPECT_EQ(Probes(), 2);
  Step(kSecond);
  EXPECT_EQ(raised.size(), 1u);
}

TEST_F(InternetMonitorTest, OnlyAFailureToConnectMeansUnavailable) {
  struct Case {
    const char* name;
    WebResponse response;
    bool offline;
    InternetState expected;
    // For a timeout this is 5 * 60 - 2 = 298 frames, which leaves two frames of slack for
    // rounding.
    int minFrames;  // the answer must not come sooner
  };
  const std::vector<Case> cases{
      {"ok", WebResponse::Ok(), false, InternetState::Available, 0},
      {"server error", WebResponse::Status(503), false, InternetState::Available, 0},
      {"not found", WebResponse::Status(404), false, InternetState::Available, 0},
      {"bad data", WebResponse::DataProcessingFailure(), false, InternetState::Available, 0},
      {"refused", WebResponse::ConnectionFailure(), false, InternetState::Unavailable, 0},
      {"no answer", WebResponse::Hang(), false, InternetState::Unavailable, 5 * kSecond - 2},
      {"slow answer", WebResponse::Ok().AfterMs(7000), false, InternetState::Unavailable, 5 * kSecond - 2},
      {"offline", WebResponse::Ok(), true, InternetState::Unavailable, 0},
  };
  for (const Case& c : cases) {
    raised.clear();
    Network::ScriptResponse(Url(), c.response);
    Network::SetOnline(!c.offline);
    // A new monitor replaces the last one and starts at Unknown, so its first result is raised
    // even when it equals that of the case before.
    UnityInternetMonitor* m = Make();
    m->StartMonitor();
    int frames = 0;
    // The limit of 480 frames lies beyond the slow answer at 7 s (420 frames), so a monitor that
    // ignored its timeout would be seen to report Available.
    while (raised.empty() && frames < 8 * kSecond) {
      Step();
      ++frames;
    }
    EXPECT_EQ(raised, std::vector<InternetState>{c.expected}) << c.name;
    EXPECT_GE(frames, c.minFrames) << c.name;
  }
}

TEST_F(InternetMonitorTest, ChangesAreRaisedEachTimeTheStateFlips) {
  UnityInternetMonitor* m = Make();
  // A listener that fails must not end the probing.
  m->OnNetworkStateChanged.Add([](InternetState) { throw std::runtime_error("listener broke"); });
  m->StartMonitor();
  Step(kSecond);
  Network::SetOnline(false);
  // Eleven seconds are longer than the 10 s interval, so at least one probe falls into each of
  // these stretches.
  Step(11 * kSecond);
  Step(11 * kSecond);  // still offline: nothing new
  Network::SetOnline(true);
  Step(11 * kSecond);
  EXPECT_EQ(raised, (std::vector<InternetState>{InternetState::Available, InternetState::Unavailable,
                                                InternetState::Available}));
  // One exception for each of the three changes raised; the repeated offline result calls no
  // listener.
  EXPECT_EQ(log->Count(engine::LogLevel::Exception), 3);
}

TEST_F(InternetMonitorTest, NoProbeStartsWhileTimeIsStopped) {
  UnityInternetMonitor* m = Make();
  m->StartMonitor();
  Step(kSecond);
  ASSERT_EQ(Probes(), 1);
  engine::Time::SetTimeScale(0.f);
  // Long enough for three intervals if the wait counted frames instead of scaled time.
  Step(30 * kSecond);
  EXPECT_EQ(Probes(), 1);
  engine::Time::SetTimeScale(1.f);
  // With the second run before the stop, this brings scaled time to 11 s: past one interval, short
  // of two.
  Step(10 * kSecond);
  EXPECT_EQ(Probes(), 2);
}

TEST_F(InternetMonitorTest, StopKeepsTheStateSoARestartRaisesOnlyAChange) {
  UnityInternetMonitor* m = Make();
  m->StopMonitor();  // not monitoring: nothing happens
  EXPECT_FALSE(m->IsMonitoring());
  m->StartMonitor();
  Step(kSecond);
  m->StopMonitor();
  EXPECT_FALSE(m->IsMonitoring());
  // Two intervals' worth of frames, so a routine that had survived the stop would have sent again.
  Step(20 * kSecond);
  EXPECT_EQ(Probes(), 1);

  m->StartMonitor();  // same result as before
  Step(kSecond);
  EXPECT_EQ(Probes(), 2);
  EXPECT_EQ(raised.size(), 1u);
  m->StopMonitor();
  // Scripted for a single answer, before the start, because a start sends its probe at once.
  Network::ScriptOnce(Url(), WebResponse::ConnectionFailure());
  m->StartMonitor();
  Step(kSecond);
  EXPECT_EQ(raised, (std::vector<InternetState>{InternetState::Available, InternetState::Unavailable}));

  // An object switched off stops probing; once back, the monitor can be started again.
  m->gameObject()->SetActive(false);
  EXPECT_FALSE(m->IsMonitoring());
  m->gameObject()->SetActive(true);
  m->StartMonitor();
  EXPECT_TRUE(m->IsMonitoring());
  // One probe per start: the first, the restart, the refused one and the one after reactivation.
  // No frame step is needed for the last.
  EXPECT_EQ(Probes(), 4);
}

TEST_F(InternetMonitorTest, NewReplacesTheMonitor) {
  UnityInternetMonitor* first = Make();
  first->StartMonitor();
  Step(kSecond);
  // The reference turns false once the object is destroyed, which the raw pointer cannot show.
  engine::Ref<UnityInternetMonitor> old = first;

  UnityInternetMonitor* second = UnityInternetMonitor::New(2, 1);
  EXPECT_FALSE(first->IsMonitoring());
  EXPECT_EQ(UnityInternetMonitor::instance(), second);
  EXPECT_EQ(second->CurrentInternetState(), InternetState::Unknown);
  EXPECT_FALSE(second->IsMonitoring());
  Step();
  EXPECT_FALSE(old);  // destroyed at the end of that frame
  EXPECT_EQ(engine::GameObject::Find("InternetMonitor"), second->gameObject());

  std::vector<InternetState> heard;
  second->OnNetworkStateChanged.Add([&](InternetState s) { heard.push_back(s); });
  second->StartMonitor();
  EXPECT_EQ(Network::Recorder().Last("Send")->args["timeout"], 1);
  Step(4 * kSecond);
  // One from the first monitor, then two from the second: at its start and after about 2 s. The
  // next would come just after the 4 s stepped here.
  EXPECT_EQ(Probes(), 3);  // the new interval is 2 s
  EXPECT_EQ(heard, std::vector<InternetState>{InternetState::Available});
  EXPECT_EQ(raised.size(), 1u);  // the first monitor's subscribers are not carried over
}

TEST_F(InternetMonitorTest, TheOlderMonitorLogsEachChangeOnce) {
  auto* m = engine::GameObject::Create("Net")->AddComponent<framework::NetworkMonitor>();
  m->checkInterval = 1.f;
  std::vector<bool> heard;
  m->OnConnectionStatusChange.Add([&](bool c) { heard.push_back(c); });
  m->StartMonitorInternet();
  Step(kSecond);
  EXPECT_TRUE(m->ConnectedToInternet());
  // Here a server error counts as not connected, whereas the monitor above takes any server answer
  // as a connection.
  Network::ScriptResponse(framework::NetworkMonitor::kProbeUrl, WebResponse::Status(500));
  Step(3 * kSecond);
  EXPECT_FALSE(m->ConnectedToInternet());
  m->StartMonitorInternet();  // a restart runs one routine still
  Step(kSecond);
  const int probes = Probes();
  Step(2 * kSecond);
  // At one probe a second, a single routine sends two at most in this time; two routines would
  // send about four.
  EXPECT_LE(Probes() - probes, 2);
  m->StopMonitorInternet();
  Network::ScriptResponse(framework::NetworkMonitor::kProbeUrl, WebResponse::Ok());
  Step(3 * kSecond);
  // The good answer scripted after the stop is never fetched, so no third entry follows.
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "Connection Status Changed: True"));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "Connection Status Changed: False"));
}

}  // namespace
