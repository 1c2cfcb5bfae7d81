/*
 * Plays the part of an ad SDK inside the process, answering banner, full-screen, reward and
 * network calls with scripted outcomes. All of it lives in one shared State, reached through S().
 * A call records itself, checks the state, and hands Deliver a lambda that later changes the state
 * and raises an event. Initialize has to be answered with a fill before CreateBanner or a
 * full-screen show takes effect, and ShowBanner needs a created banner. Reset swaps in a new
 * State, and answers still pending for the old one are dropped because they hold it weakly.
 */
#include "platform/ads/offline_ads_sdk.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

#include "engine/runtime/runtime.h"
#include "platform/network/web_request.h"

namespace platform {
namespace {

// The events keep a pointer to the recorder of the same object and cannot be copied, so a State
// must stay at its address. That is why a reset replaces the shared pointer instead of assigning
// over the members.
struct State {
  platform::Recorder recorder;
  // Sets the default latency to 100 ms; the other defaults stay, among them a fill rate of 1, so
  // unscripted requests are filled.
  ScriptedAds script{AdDefaults{100}};
  AdOutcome initOutcome = AdOutcome::Fill(0);
  std::string apiKey;
  bool initialized = false;
  std::optional<OfflineBannerPosition> banner;
  bool bannerVisible = false;
  // Raised by every show and hide of the banner, so that a hide drops the impression of a show
  // still on its way.
  int bannerRequest = 0;
  // Shared by interstitial and rewarded ads, so one kind blocks the other while it is on.
  bool fullScreen = false;
  std::vector<std::string> claimed;
  std::vector<std::string> unclaimed;
  int nextRewardId = 1;
  std::vector<std::function<void(bool)>> observers;
  // Empty until the first observer registers, then the baseline PollNetwork compares with.
  std::optional<bool> lastConnected;
  int generation = 0;

  SdkEvent<std::optional<std::string>> onInitializationComplete{"OnInitializationComplete", &recorder};
  SdkEvent<> onShowCompleted{"OnShowCompleted", &recorder};
  SdkEvent<std::string> onUserEarnedReward{"OnUserEarnedReward", &recorder};
  SdkEvent<std::vector<std::string>> onUserClaimedRewards{"OnUserClaimedRewards", &recorder};
  SdkEvent<std::string> onBannerShowFailed{"OnBannerShowFailed", &recorder};
  SdkEvent<std::string> onBannerShowImpression{"OnBannerShowImpression", &recorder};
};

// Kept outside State so that the count survives resets: the first state has generation 0, the one
// after the first reset 1.
int& Generations() {
  static int generations = 0;
  return generations;
}

std::shared_ptr<State>& Current() {
  static std::shared_ptr<State> state = std::make_shared<State>();
  return state;
}

// Tells the observers of a change of the connection, once per change, as the network's state is
// seen at the start of a frame's deliveries.
void PollNetwork() {
  std::shared_ptr<State> s = Current();
  if (s->observers.empty() || !s->lastConnected) return;
  const bool connected = Network::Online();
  if (connected == *s->lastConnected) return;
  // Stored before the observers are called, so an observer that registers another leaves the new
  // value as that one's baseline.
  s->lastConnected = connected;
  // Copied out: an observer may register another.
  std::vector<std::function<void(bool)>> observers = s->observers;
  for (auto& observer : observers) observer(connected);
}

// Somebody observes the network: the frame hook runs.
engine::WorkFlag& Observed() {
  static engine::WorkFlag observed;
  return observed;
}

// The bool is a carrier: its initialiser registers the frame hook and the reset as a side effect.
const bool kHooks = [] {
  engine::Runtime::AddHook(engine::FrameStep::SdkDeliveries, PollNetwork, &Observed());
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { OfflineAdsSdk::Reset(); });
  return true;
}();

// The reference is good until the next Reset; fetch it again rather than keep it across one.
State& S() {
  (void)kHooks;
  return *Current();
}

// Runs `answer` on the state it was asked of, unless a reset has replaced that state since.
void Deliver(const AdOutcome& outcome, std::function<void(State&, const AdOutcome&)> answer) {
  std::weak_ptr<State> weak = Current();
  ScriptedAds::Deliver(outcome, [weak, answer = std::move(answer)](const AdOutcome& o) {
    // The locked pointer keeps the state alive while the answer runs, even if a handler calls
    // Reset.
    if (std::shared_ptr<State> s = weak.lock()) answer(*s, o);
  });
}

void ShowFullScreen(const char* format, bool rewarded) {
  State& s = S();
  // A refused show returns before the script is asked, so it uses up no queued outcome.
  if (!s.initialized || s.fullScreen) return;
  // Unit and format are the same key here. A never-answering outcome is no fill either, so it also
  // ends the show before the full-screen flag is raised.
  const AdOutcome outcome = s.script.Next(format, format);
  if (!outcome.IsFill()) return;
  const AdShowOutcome show = s.script.NextShow(format, format);
  if (show.fails) return;
  s.fullScreen = true;
  AdOutcome over = outcome;
  // One delivery covers loading and showing: 100 ms latency and 2000 ms on screen end the ad after
  // 2100 ms. Negative parts count as 0, so -50 and 500 give 500.
  over.latencyMs = std::max(0, outcome.latencyMs) + std::max(0, show.durationMs);
  Deliver(over, [rewarded](State& state, const AdOutcome&) {
    // Lowered before the event, so a handler can start the next ad at once.
    state.fullScreen = false;
    // A rewarded ad raises the reward event in place of the completion event. Ids count from 1 in
    // each state: offline_reward_1, then offline_reward_2. The id is not added to the unclaimed
    // list.
    if (rewarded)
      state.onUserEarnedReward.Invoke("offline_reward_" + std::to_string(state.nextRewardId++));
    else
      state.onShowCompleted.Invoke();
  });
}

}  // namespace

const char* ToString(OfflineBannerPosition position) {
  switch (position) {
    case OfflineBannerPosition::BottomCenter:
      return "BottomCenter";
    case OfflineBannerPosition::TopCenter:
      return "TopCenter";
  }
  return "Unknown";
}

bool OfflineAdsSdk::IsApiKey(std::string_view text) {
  return text.size() == kApiKeyLength && std::all_of(text.begin(), text.end(), [](char c) {
           // The cast matters: isalnum is undefined for a negative char other than EOF, which a
           // non-ASCII byte can be.
           return std::isalnum(static_cast<unsigned char>(c)) != 0;
         });
}

void OfflineAdsSdk::Initialize(const std::string& apiKey) {
  State& s = S();
  s.recorder.Record("Initialize", {{"keyLength", apiKey.size()}});
  s.apiKey = apiKey;
  AdOutcome outcome = s.initOutcome;
  // A malformed key overrides the scripted outcome, even a never-answering one, and keeps its
  // latency.
  if (!IsApiKey(apiKey)) {
    // The key itself stays out of the message: it is a secret of the publisher.
    outcome = AdOutcome::Fail(401, std::max(0, s.initOutcome.latencyMs), "invalid API key");
  }
  Deliver(outcome, [](State& state, const AdOutcome& o) {
    if (o.IsFill()) {
      // Set before the event, so a handler can create a banner straight away.
      state.initialized = true;
      state.onInitializationComplete.Invoke(std::nullopt);
    } else {
      state.onInitializationComplete.Invoke(o.message);
    }
  });
}

bool OfflineAdsSdk::IsInitialized() { return S().initialized; }

void OfflineAdsSdk::CreateBanner(OfflineBannerPosition position) {
  State& s = S();
  s.recorder.Record("CreateBanner", {{"position", ToString(position)}});
  if (!s.initialized) return;
  s.banner = position;
  s.bannerVisible = false;
  // A show still pending for the former banner is thereby dropped and raises neither impression
  // nor failure.
  ++s.bannerRequest;
}

void OfflineAdsSdk::ShowBanner() {
  State& s = S();
  s.recorder.Record("ShowBanner");
  const int request = ++s.bannerRequest;
  // Without a banner the script is left untouched, and the failure arrives after the default
  // latency.
  AdOutcome outcome = s.banner ? s.script.Next("banner", "banner")
                               : AdOutcome::Fail(0, s.script.Defaults().latencyMs, "no banner");
  Deliver(outcome, [request](State& state, const AdOutcome& o) {
    // Only the latest request may answer. If a show takes number 2 and a hide then raises it to 3,
    // the answer carrying 2 stops here, whether it was a fill or a failure.
    if (state.bannerRequest != request) return;
    if (!o.IsFill()) {
      state.onBannerShowFailed.Invoke(o.message);
      return;
    }
    state.bannerVisible = true;
    state.onBannerShowImpression.Invoke(o.network + " banner");
  });
}

// The banner itself is kept, so ShowBanner can bring it back without another CreateBanner.
void OfflineAdsSdk::HideBanner() {
  State& s = S();
  s.recorder.Record("HideBanner");
  ++s.bannerRequest;
  s.bannerVisible = false;
}

void OfflineAdsSdk::ShowInterstitial() {
  S().recorder.Record("ShowInterstitial");
  ShowFullScreen("interstitial", false);
}

void OfflineAdsSdk::ShowRewarded() {
  S().recorder.Record("ShowRewarded");
  ShowFullScreen("rewarded", true);
}

void OfflineAdsSdk::ObserveNetwork(std::function<void(bool connected)> observer) {
  State& s = S();
  s.recorder.Record("ObserveNetwork");
  if (!observer) return;
  s.observers.push_back(observer);
  Observed() = true;
  // An existing baseline is left alone: refreshing it here could hide a change that PollNetwork
  // has yet to report to earlier observers.
  if (!s.lastConnected) s.lastConnected = Network::Online();
  std::weak_ptr<State> weak = Current();
  Dispatcher::Post([weak, observer] {
    if (std::shared_ptr<State> state = weak.lock())
      observer(state->lastConnected.value_or(Network::Online()));
  });
}

OfflineRewards OfflineAdsSdk::CheckRewards() {
  State& s = S();
  s.recorder.Record("CheckRewards");
  OfflineRewards rewards;
  if (!s.claimed.empty()) rewards.claimed = s.claimed;
  if (!s.unclaimed.empty()) rewards.unclaimed = s.unclaimed;
  return rewards;
}

void OfflineAdsSdk::ClaimRewards() {
  State& s = S();
  s.recorder.Record("ClaimRewards");
  // The list is read when the answer arrives, so a reward added during the latency is claimed too.
  // With "a" claimed and "b", "c" waiting, handlers hear b, c and the claimed list becomes a, b,
  // c.
  Deliver(AdOutcome::Fill(s.script.Defaults().latencyMs), [](State& state, const AdOutcome&) {
    std::vector<std::string> ids = std::move(state.unclaimed);
    state.unclaimed.clear();
    state.claimed.insert(state.claimed.end(), ids.begin(), ids.end());
    state.onUserClaimedRewards.Invoke(ids);
  });
}

// This and the other event accessors return events of the current state; after a Reset, subscribe
// again through a fresh call.
SdkEvent<std::optional<std::string>>& OfflineAdsSdk::OnInitializationComplete() {
  return S().onInitializationComplete;
}
SdkEvent<>& OfflineAdsSdk::OnShowCompleted() { return S().onShowCompleted; }
SdkEvent<std::string>& OfflineAdsSdk::OnUserEarnedReward() { return S().onUserEarnedReward; }
SdkEvent<std::vector<std::string>>& OfflineAdsSdk::OnUserClaimedRewards() { return S().onUserClaimedRewards; }
SdkEvent<std::string>& OfflineAdsSdk::OnBannerShowFailed() { return S().onBannerShowFailed; }
SdkEvent<std::string>& OfflineAdsSdk::OnBannerShowImpression() { return S().onBannerShowImpression; }

ScriptedAds& OfflineAdsSdk::Script() { return S().script; }
void OfflineAdsSdk::ScriptInitialize(AdOutcome outcome) { S().initOutcome = std::move(outcome); }
void OfflineAdsSdk::AddUnclaimedReward(const std::string& rewardId) { S().unclaimed.push_back(rewardId); }
std::optional<OfflineBannerPosition> OfflineAdsSdk::BannerPosition() { return S().banner; }
bool OfflineAdsSdk::IsBannerVisible() { return S().bannerVisible; }
bool OfflineAdsSdk::IsShowingFullScreen() { return S().fullScreen; }
std::size_t OfflineAdsSdk::ApiKeyLength() { return S().apiKey.size(); }
const platform::Recorder& OfflineAdsSdk::Recorder() { return S().recorder; }
int OfflineAdsSdk::Generation() { return S().generation; }

void OfflineAdsSdk::Reset() {
  // The old state's callbacks go with it: handlers hooked in one run never hear the next.
  auto old = std::move(Current());
  // The new state is in place before the old one is destroyed at the end of the function, so
  // Current() is not null when the old handlers are released.
  Current() = std::make_shared<State>();
  Current()->generation = ++Generations();
  Observed() = false;
}

}  // namespace platform
