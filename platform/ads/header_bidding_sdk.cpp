/*
 * Answers header-bidding requests inside the process from scripted outcomes and logs the calls
 * made. A BidRequest owns a shared State. LoadAd takes an outcome for its slot and kind and hands
 * Deliver a callback that holds that State weakly, so an answer for a destroyed request finds
 * nothing. The log, script, app id and pending count live in one SdkState that Reset replaces
 * whole, and requests point to it weakly. Listeners are read when the answer arrives, so they may
 * be set after LoadAd.
 */
#include "platform/ads/header_bidding_sdk.h"

#include <utility>

#include "engine/runtime/runtime.h"

namespace platform {
namespace {

struct SdkState {
  platform::Recorder recorder;
  ScriptedAds script{AdDefaults{200}};
  std::string appId;
  bool initialized = false;
  std::optional<HeaderBiddingNetworkInfo> networkInfo;
  // Goes up in LoadAd and down in StopWaiting, and the request's waiting flag keeps the two in
  // step.
  int pending = 0;
};

std::shared_ptr<SdkState>& Current() {
  static std::shared_ptr<SdkState> state = std::make_shared<SdkState>();
  return state;
}
SdkState& S() { return *Current(); }

// The initializer runs once and hooks Reset into the Services stage; the bool only gives it
// something to initialize.
const bool kReset = [] {
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { HeaderBiddingSdk::Reset(); });
  return true;
}();

// Lower-case names are the script keys, while ToString gives the capitalized names that go into
// the log.
const char* KeyOf(BidKind kind) {
  switch (kind) {
    case BidKind::Banner:
      return "banner";
    case BidKind::Interstitial:
      return "interstitial";
    case BidKind::Video:
      return "video";
  }
  return "";
}

}  // namespace

const char* ToString(BidKind kind) {
  switch (kind) {
    case BidKind::Banner:
      return "Banner";
    case BidKind::Interstitial:
      return "Interstitial";
    case BidKind::Video:
      return "Video";
  }
  return "Unknown";
}

// Kept apart from BidRequest so that a delivery callback can watch it weakly and outlive the
// request. The factories fill it by position, so a new or moved field must be matched in all
// three.
struct BidRequest::State {
  std::string slot;
  BidKind kind = BidKind::Banner;
  int width = 0;
  int height = 0;
  std::function<void(const BidResponse&)> onSuccess;
  std::function<void(const BidError&)> onFailure;
  bool disposed = false;
  bool waiting = false;
  std::weak_ptr<SdkState> sdk;

  // Can be called repeatedly: one load takes pending from 0 to 1, Dispose brings it back to 0, and
  // the destructor then changes nothing. After a Reset the weak pointer is empty, so an old
  // request can't lower the new state's count.
  void StopWaiting() {
    if (!waiting) return;
    waiting = false;
    if (auto s = sdk.lock()) --s->pending;
  }
};

BidRequest::BidRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}

BidRequest::~BidRequest() {
  // Quietly: destruction is how an owner lets go, not a call to the SDK.
  state_->StopWaiting();
  state_->disposed = true;
  state_->onSuccess = nullptr;
  state_->onFailure = nullptr;
}

std::unique_ptr<BidRequest> BidRequest::Banner(const std::string& slotId, int width, int height) {
  (void)kReset;
  S().recorder.Record("CreateBannerRequest", {{"slot", slotId}, {"width", width}, {"height", height}});
  auto state = std::make_shared<State>();
  *state = State{slotId, BidKind::Banner, width, height, {}, {}, false, false, Current()};
  return std::unique_ptr<BidRequest>(new BidRequest(std::move(state)));
}

std::unique_ptr<BidRequest> BidRequest::Interstitial(const std::string& slotId) {
  (void)kReset;
  S().recorder.Record("CreateInterstitialRequest", {{"slot", slotId}});
  auto state = std::make_shared<State>();
  *state = State{slotId, BidKind::Interstitial, 0, 0, {}, {}, false, false, Current()};
  return std::unique_ptr<BidRequest>(new BidRequest(std::move(state)));
}

std::unique_ptr<BidRequest> BidRequest::Video(const std::string& slotId, int width, int height) {
  (void)kReset;
  S().recorder.Record("CreateVideoRequest", {{"slot", slotId}, {"width", width}, {"height", height}});
  auto state = std::make_shared<State>();
  *state = State{slotId, BidKind::Video, width, height, {}, {}, false, false, Current()};
  return std::unique_ptr<BidRequest>(new BidRequest(std::move(state)));
}

void BidRequest::SetListeners(std::function<void(const BidResponse&)> onSuccess,
                              std::function<void(const BidError&)> onFailure) {
  state_->onSuccess = std::move(onSuccess);
  state_->onFailure = std::move(onFailure);
}

void BidRequest::LoadAd() {
  const std::shared_ptr<SdkState> sdk = state_->sdk.lock();
  // A request from before a Reset, a disposed one, or one still waiting sends nothing, logs
  // nothing and uses up no outcome.
  if (!sdk || state_->disposed || state_->waiting) return;
  sdk->recorder.Record("LoadAd", {{"slot", state_->slot}, {"kind", ToString(state_->kind)}});
  const AdOutcome outcome = sdk->script.Next(state_->slot, KeyOf(state_->kind));
  // If no answer ever comes, this stays set and the request stays in the pending count until it is
  // disposed of or destroyed.
  state_->waiting = true;
  ++sdk->pending;
  std::weak_ptr<State> weak = state_;
  ScriptedAds::Deliver(outcome, [weak](const AdOutcome& o) {
    // The strong pointer keeps the State alive while the listener runs, even if the listener
    // destroys the request.
    const std::shared_ptr<State> request = weak.lock();
    if (!request || request->disposed || !request->waiting) return;
    // Done before the listener is called, so the listener can call LoadAd again at once.
    request->StopWaiting();
    // Copied out: a listener may dispose of (or destroy) its own request.
    if (o.IsFill()) {
      auto onSuccess = request->onSuccess;
      if (onSuccess)
        onSuccess(BidResponse{request->slot, request->kind, request->width, request->height,
                              o.network + ":" + std::to_string(o.revenue)});
    } else {
      auto onFailure = request->onFailure;
      if (onFailure) onFailure(BidError{request->slot, o.errorCode, o.message});
    }
  });
}

void BidRequest::Dispose() {
  // A second call returns before logging, so one request logs at most one Dispose.
  if (state_->disposed) return;
  if (auto sdk = state_->sdk.lock()) sdk->recorder.Record("Dispose", {{"slot", state_->slot}});
  state_->StopWaiting();
  state_->disposed = true;
  state_->onSuccess = nullptr;
  state_->onFailure = nullptr;
}

const std::string& BidRequest::SlotId() const { return state_->slot; }
BidKind BidRequest::Kind() const { return state_->kind; }
int BidRequest::Width() const { return state_->width; }
int BidRequest::Height() const { return state_->height; }
bool BidRequest::IsDisposed() const { return state_->disposed; }

void HeaderBiddingSdk::Initialize(const std::string& appId) {
  (void)kReset;
  S().recorder.Record("Initialize", {{"appId", appId}});
  S().appId = appId;
  S().initialized = true;
}

bool HeaderBiddingSdk::IsInitialized() { return S().initialized; }

void HeaderBiddingSdk::SetMediationNetworkInfo(HeaderBiddingNetworkInfo info) {
  (void)kReset;
  S().recorder.Record("SetMediationNetworkInfo", {{"network", static_cast<int>(info.network)}});
  S().networkInfo = info;
}

ScriptedAds& HeaderBiddingSdk::Script() {
  (void)kReset;
  return S().script;
}
const std::string& HeaderBiddingSdk::AppId() { return S().appId; }
std::optional<HeaderBiddingNetworkInfo> HeaderBiddingSdk::NetworkInfo() { return S().networkInfo; }
int HeaderBiddingSdk::PendingBidCount() { return S().pending; }
const platform::Recorder& HeaderBiddingSdk::Recorder() { return S().recorder; }

void HeaderBiddingSdk::Reset() {
  // The old state is held until the function ends, so the new one is in place before the old is
  // released. References got earlier from Script, AppId or Recorder belong to the old state and
  // must be fetched again.
  auto old = std::move(Current());
  Current() = std::make_shared<SdkState>();
}

}  // namespace platform
