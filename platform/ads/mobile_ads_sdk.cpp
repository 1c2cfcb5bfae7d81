/*
 * Plays the part of an ads SDK in memory, with banner views, app-open ads, a consent form and
 * per-network consent flags. A call notes itself in the recorder, draws a scripted outcome where
 * it needs an answer, and hands a callback to the dispatcher or to ScriptedAds::Deliver, which
 * later updates the state and raises the events. Everything shared sits in one SdkState reached
 * through S(), while each view or ad has its own State that points back to it. Consent has an
 * order: Update must have set the status to Required before the form call shows anything.
 */
#include "platform/ads/mobile_ads_sdk.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/screen.h"
#include "engine/runtime/runtime.h"

namespace platform {
namespace {

// Domain of presentation failures, and of load failures whose outcome names none.
constexpr const char* kDomain = "com.sim.mobileads";

struct SdkState {
  platform::Recorder recorder;
  ScriptedAds script{AdDefaults{300, 1.0, "SimNetwork", 0.0015, 3, "No fill.", 1}};
  AdOutcome init = AdOutcome::Fill(300);
  bool initialized = false;
  float density = 2.625f;
  // Weak on purpose: each view's State owns the SdkState, so strong pointers here would form a
  // cycle and neither side would be freed.
  std::vector<std::weak_ptr<BannerView>> views;
  // Count of responses handed out; it numbers the response ids and starts again with a new state.
  int responses = 0;

  Outcome update = Outcome::Succeed();
  Outcome form = Outcome::Succeed();
  bool formRequired = true;
  bool formShown = false;
  // The scripted answer, copied into consentGiven only when a form is actually shown.
  bool userConsents = true;
  bool consentGiven = false;
  ConsentStatus status = ConsentStatus::Unknown;

  // Empty until the setter is called, so a refusal (false) can be told from no answer at all.
  std::optional<bool> liftoff;
  std::string liftoffString;
  std::map<std::string, bool> metaData;
  std::optional<bool> ironSource;
};

// Replaced whole at reset: answers on their way compare their state with the current one and
// are dropped when it has gone.
std::shared_ptr<SdkState>& Current() {
  // Built on first use, so a call made during another file's static initialisation still finds a
  // state.
  static std::shared_ptr<SdkState> state = std::make_shared<SdkState>();
  return state;
}

// Evaluated for its side effect: initialising the constant registers Reset with the runtime's
// Services stage.
const bool kReset = [] {
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { MobileAdsSdk::Reset(); });
  return true;
}();

// The reference belongs to the state current at this moment. Deferred callbacks must not keep it
// across a Reset; they hold a shared or weak pointer instead and compare it with Current().
SdkState& S() {
  (void)kReset;
  return *Current();
}

// Each call uses up a number, so it runs once per delivered fill: the first gives
// "sim-response-1". An outcome without a source id gets one made from its network, such as
// "source-SimNetwork".
ResponseInfo ResponseOf(SdkState& sdk, const AdOutcome& o) {
  return {"sim-response-" + std::to_string(++sdk.responses),
          {o.network, o.sourceId.empty() ? "source-" + o.network : o.sourceId}};
}

// Converts whole currency units to micro-units, rounding to nearest because the product may fall
// just beside an integer: 0.0015 becomes 1500.
AdValue ValueOf(const AdOutcome& o) {
  return {std::llround(o.revenue * 1e6), o.currency.empty() ? "USD" : o.currency};
}

MobileAdsError ErrorOf(const AdOutcome& o) {
  return {o.errorCode, o.domain.empty() ? kDomain : o.domain, o.message, o.cause};
}

// Copies the extras only, so a request's keywords do not show up in the recorder.
Json ExtrasOf(const AdRequest& request) {
  Json extras = Json::object();
  for (const auto& [key, value] : request.Extras) extras[key] = value;
  return extras;
}

// The anchored adaptive size at a width in units (kFullWidth: the screen's width): the SDK picks a
// height between 50 and 90 units for the width.
AdSize Resolve(AdSize size, float density) {
  // Fixed sizes pass through untouched, even when their width is unusual.
  if (size.type != AdSize::Type::AnchoredAdaptive) return size;
  if (size.width == AdSize::kFullWidth)
    size.width = static_cast<int>(std::lround(engine::Screen::width() / density));
  // With a 1080 pixel screen at density 2.625 the width is 411 units and the height 61.65, rounded
  // to 62. A width of 320 gives 48, raised to 50; 700 gives 105, cut to 90.
  size.height = std::clamp(static_cast<int>(std::lround(size.width * 0.15)), 50, 90);
  return size;
}

}  // namespace

const char* ToString(AdPosition position) {
  switch (position) {
    case AdPosition::Top:
      return "Top";
    case AdPosition::Bottom:
      return "Bottom";
    case AdPosition::TopLeft:
      return "TopLeft";
    case AdPosition::TopRight:
      return "TopRight";
    case AdPosition::BottomLeft:
      return "BottomLeft";
    case AdPosition::BottomRight:
      return "BottomRight";
    case AdPosition::Center:
      return "Center";
  }
  // Reached only by a value outside the enumerators, for instance one made by a cast.
  return "Unknown";
}

// ---- Banner views

struct BannerView::State {
  // Shared ownership keeps the recorder that the view's events point to alive after a Reset.
  std::shared_ptr<SdkState> sdk;
  std::string unit;
  AdSize requested;
  AdSize size;
  AdPosition position = AdPosition::Bottom;
  // Drawn once it has an ad, until hidden.
  bool visible = true;
  bool loaded = false;
  // Set when the payment is posted, not when it is raised, and cleared by the next fill.
  bool paid = false;
  bool destroyed = false;
  // Drops the answer of a load superseded by a later one.
  int generation = 0;
  ResponseInfo response;
  AdValue value;
  std::vector<AdRequest> requests;

  // True when the SDK was reset or a later LoadAd has raised the generation. Destruction does not
  // count, so callers that care about it test destroyed themselves.
  bool Stale(int gen) const { return sdk != Current() || generation != gen; }
};

BannerView::BannerView(std::unique_ptr<State> state, Recorder* recorder)
    : OnBannerAdLoaded("BannerView.OnBannerAdLoaded", recorder),
      OnBannerAdLoadFailed("BannerView.OnBannerAdLoadFailed", recorder),
      OnAdPaid("BannerView.OnAdPaid", recorder),
      s_(std::move(state)) {}

// Defined here because the unique_ptr needs the complete State to delete it.
BannerView::~BannerView() = default;

std::shared_ptr<BannerView> BannerView::Create(const std::string& adUnitId, AdSize size,
                                               AdPosition position) {
  SdkState& sdk = S();
  auto state = std::make_unique<State>();
  state->sdk = Current();
  state->unit = adUnitId;
  state->requested = size;
  state->size = Resolve(size, sdk.density);
  state->position = position;
  sdk.recorder.Record("BannerView.Create", {{"unit", adUnitId},
                                            {"width", state->size.width},
                                            {"height", state->size.height},
                                            {"adaptive", size.type == AdSize::Type::AnchoredAdaptive},
                                            {"position", ToString(position)}});
  // The constructor is private, which rules out make_shared. The shared_ptr must exist before
  // LoadAd or PayIfSeen runs, since both call shared_from_this.
  std::shared_ptr<BannerView> view(new BannerView(std::move(state), &sdk.recorder));
  // Drops entries of views already freed, so the list does not grow with every view ever made.
  std::erase_if(sdk.views, [](const std::weak_ptr<BannerView>& v) { return v.expired(); });
  sdk.views.push_back(view);
  return view;
}

void BannerView::LoadAd(const AdRequest& request) {
  State& s = *s_;
  s.sdk->recorder.Record("BannerView.LoadAd", {{"unit", s.unit}, {"extras", ExtrasOf(request)}});
  // The call is recorded first, but a destroyed view neither keeps the request nor uses up a
  // scripted outcome.
  if (s.destroyed) return;
  s.requests.push_back(request);
  // Raising the generation makes an earlier load's answer stale, and also a payment posted but not
  // yet raised.
  const int generation = ++s.generation;
  // Drawn at the call, not at the answer, so scripted outcomes follow the order of the LoadAd
  // calls whatever their latencies.
  const AdOutcome outcome = s.sdk->script.Next(s.unit, "banner");
  // Held strongly: the answer reaches the view even when its owner has let go of it.
  ScriptedAds::Deliver(outcome, [self = shared_from_this(), generation](const AdOutcome& o) {
    State& st = *self->s_;
    if (st.Stale(generation)) return;
    if (o.IsFill()) {
      // State is filled in before the event, so a handler can already read the response info and
      // the loaded flag.
      st.loaded = true;
      st.paid = false;
      st.response = ResponseOf(*st.sdk, o);
      st.value = ValueOf(o);
      self->OnBannerAdLoaded.Invoke();
      // Runs after the handlers, so one that hides the view holds the payment back until Show. If
      // a handler calls Show itself, the payment is posted there and the paid flag stops a second
      // one here.
      self->PayIfSeen();
    } else {
      // A failed refresh also ends the loaded state of the ad served before it.
      st.loaded = false;
      self->OnBannerAdLoadFailed.Invoke(ErrorOf(o));
    }
  });
}

// Called from both events that can complete the conditions, a fill and a Show, so their order does
// not matter. The flag is set before posting, so two Show calls in a row still pay once. Hiding
// the view after the post does not take the payment back; destroying it or loading again does.
void BannerView::PayIfSeen() {
  State& s = *s_;
  if (!s.visible || !s.loaded || s.paid || s.destroyed) return;
  s.paid = true;
  Dispatcher::Post([self = shared_from_this(), generation = s.generation] {
    State& st = *self->s_;
    if (st.Stale(generation) || st.destroyed) return;
    self->OnAdPaid.Invoke(st.value);
  });
}

void BannerView::Show() {
  s_->sdk->recorder.Record("BannerView.Show", {{"unit", s_->unit}});
  if (s_->destroyed) return;
  s_->visible = true;
  PayIfSeen();
}

// Visibility outlasts loads: an ad that fills while the view is hidden stays unpaid until Show.
void BannerView::Hide() {
  s_->sdk->recorder.Record("BannerView.Hide", {{"unit", s_->unit}});
  if (s_->destroyed) return;
  s_->visible = false;
}

// Leaves the generation alone, which is why a load in flight still gets its answer; a pending
// payment is dropped by its own check.
void BannerView::Destroy() {
  s_->sdk->recorder.Record("BannerView.Destroy", {{"unit", s_->unit}});
  s_->destroyed = true;
  s_->visible = false;
}

ResponseInfo BannerView::GetResponseInfo() const { return s_->response; }
const std::string& BannerView::AdUnitId() const { return s_->unit; }
AdSize BannerView::Size() const { return s_->size; }
AdSize BannerView::RequestedSize() const { return s_->requested; }
AdPosition BannerView::Position() const { return s_->position; }
bool BannerView::IsVisible() const { return s_->visible; }
bool BannerView::IsLoaded() const { return s_->loaded; }
bool BannerView::IsDestroyed() const { return s_->destroyed; }
const std::vector<AdRequest>& BannerView::Requests() const { return s_->requests; }

// ---- App-open ads

struct AppOpenAd::State {
  std::shared_ptr<SdkState> sdk;
  std::string unit;
  ResponseInfo response;
  AdValue value;
  // Never cleared once set, which makes the ad good for a single Show.
  bool shown = false;
  bool showing = false;
  bool destroyed = false;

  // No generation is needed here, because every fill creates a new ad object.
  bool Stale() const { return sdk != Current(); }
};

AppOpenAd::AppOpenAd(std::unique_ptr<State> state, Recorder* recorder)
    : OnAdFullScreenContentClosed("AppOpenAd.OnAdFullScreenContentClosed", recorder),
      OnAdFullScreenContentFailed("AppOpenAd.OnAdFullScreenContentFailed", recorder),
      OnAdFullScreenContentOpened("AppOpenAd.OnAdFullScreenContentOpened", recorder),
      OnAdImpressionRecorded("AppOpenAd.OnAdImpressionRecorded", recorder),
      OnAdPaid("AppOpenAd.OnAdPaid", recorder),
      s_(std::move(state)) {}

AppOpenAd::~AppOpenAd() = default;

void AppOpenAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback) {
  SdkState& sdk = S();
  sdk.recorder.Record("AppOpenAd.Load", {{"unit", adUnitId}, {"extras", ExtrasOf(request)}});
  // Uses up a scripted outcome even if the callback turns out to be empty.
  const AdOutcome outcome = sdk.script.Next(adUnitId, "appopen");
  ScriptedAds::Deliver(outcome, [weak = std::weak_ptr<SdkState>(Current()), adUnitId,
                                 callback = std::move(callback)](const AdOutcome& o) {
    const std::shared_ptr<SdkState> sdk = weak.lock();
    // With no callback nobody could receive the ad, so none is made and no response number is
    // spent.
    if (!sdk || sdk != Current() || !callback) return;
    if (!o.IsFill()) {
      callback(nullptr, ErrorOf(o));
      return;
    }
    auto state = std::make_unique<State>();
    state->sdk = sdk;
    state->unit = adUnitId;
    state->response = ResponseOf(*sdk, o);
    state->value = ValueOf(o);
    callback(std::shared_ptr<AppOpenAd>(new AppOpenAd(std::move(state), &sdk->recorder)), std::nullopt);
  });
}

void AppOpenAd::Show() {
  State& s = *s_;
  s.sdk->recorder.Record("AppOpenAd.Show", {{"unit", s.unit}});
  // The posted callbacks hold this pointer, so the ad lives until its last event even if its owner
  // lets go during the show.
  auto self = shared_from_this();
  // Failures are posted too, so the handler does not run inside Show.
  auto fail = [self](MobileAdsError error) {
    Dispatcher::Post([self, error] {
      if (!self->s_->Stale()) self->OnAdFullScreenContentFailed.Invoke(error);
    });
  };
  if (!CanShowAd()) {
    // Destroyed wins when both apply: an ad shown and then destroyed reports code 2, not 1.
    fail({s.destroyed ? 2 : 1,
          kDomain,
          s.destroyed ? "The ad has been destroyed." : "The ad has already been shown.",
          {}});
    return;
  }
  // Set before the show outcome is drawn, so a scripted display failure spends the ad as well and
  // a retry needs a new Load.
  s.shown = true;
  const AdShowOutcome show = s.sdk->script.NextShow(s.unit, "appopen");
  if (show.fails) {
    fail({show.errorCode, kDomain, show.message, {}});
    return;
  }
  // True from the call itself, before the opened event is raised.
  s.showing = true;
  Dispatcher::Post([self] {
    if (self->s_->Stale()) return;
    self->OnAdFullScreenContentOpened.Invoke();
    self->OnAdImpressionRecorded.Invoke();
    self->OnAdPaid.Invoke(self->s_->value);
  });
  // A negative duration counts as zero, and 2000 ms is passed as 2.0 seconds. Only a reset cancels
  // the close, so an ad destroyed while on screen still reports it.
  Dispatcher::PostAfter(
      [self] {
        if (self->s_->Stale()) return;
        self->s_->showing = false;
        self->OnAdFullScreenContentClosed.Invoke();
      },
      1, std::max(0, show.durationMs) / 1000.0);
}

void AppOpenAd::Destroy() {
  s_->sdk->recorder.Record("AppOpenAd.Destroy", {{"unit", s_->unit}});
  s_->destroyed = true;
}

bool AppOpenAd::CanShowAd() const { return !s_->shown && !s_->destroyed; }
ResponseInfo AppOpenAd::GetResponseInfo() const { return s_->response; }
const std::string& AppOpenAd::AdUnitId() const { return s_->unit; }
bool AppOpenAd::IsShowing() const { return s_->showing; }

// ---- The SDK

void MobileAdsSdk::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  SdkState& s = S();
  s.recorder.Record("Initialize");
  ScriptedAds::Deliver(s.init, [weak = std::weak_ptr<SdkState>(Current()),
                                onComplete = std::move(onComplete)](const AdOutcome&) {
    const std::shared_ptr<SdkState> sdk = weak.lock();
    if (!sdk || sdk != Current()) return;
    sdk->initialized = true;
    if (onComplete) onComplete(InitializationStatus{{{"SimNetwork", true}}});
  });
}

bool MobileAdsSdk::IsInitialized() { return S().initialized; }
ScriptedAds& MobileAdsSdk::Script() { return S().script; }
void MobileAdsSdk::ScriptInitialize(AdOutcome outcome) { S().init = std::move(outcome); }

void MobileAdsSdk::SetScreenDensity(float density) {
  // Zero, negative and NaN values are ignored because Resolve divides by the density. Views
  // already made keep their size.
  if (density > 0.f) S().density = density;
}
float MobileAdsSdk::ScreenDensity() { return S().density; }

// The result owns the views it lists, so holding on to it keeps them alive and listed.
std::vector<std::shared_ptr<BannerView>> MobileAdsSdk::BannerViews() {
  std::vector<std::shared_ptr<BannerView>> out;
  for (const auto& weak : S().views)
    if (auto view = weak.lock()) out.push_back(std::move(view));
  return out;
}

const platform::Recorder& MobileAdsSdk::Recorder() { return S().recorder; }

// References obtained earlier from Script() or Recorder() belong to the old state and must be
// fetched again.
void MobileAdsSdk::Reset() {
  // Views still held keep the old state alive, but their answers are dropped from now on.
  Current() = std::make_shared<SdkState>();
}

// ---- Consent

void ConsentService::Update(const ConsentRequestParameters& parameters, Done done) {
  SdkState& s = S();
  s.recorder.Record("ConsentService.Update",
                    {{"tagForUnderAgeOfConsent", parameters.TagForUnderAgeOfConsent}});
  Dispatcher::Answer(
      s.update, [weak = std::weak_ptr<SdkState>(Current()), done = std::move(done)](const SdkResult& result) {
        const std::shared_ptr<SdkState> sdk = weak.lock();
        if (!sdk || sdk != Current()) return;
        // A failed update leaves the status as it was.
        if (!result) {
          if (done) done(FormError{result.code, result.message});
          return;
        }
        // An answer already obtained survives later updates, so the user is not asked again.
        // Otherwise formRequired is read now, when the answer arrives, not when Update was called.
        if (sdk->status != ConsentStatus::Obtained)
          sdk->status = sdk->formRequired ? ConsentStatus::Required : ConsentStatus::NotRequired;
        if (done) done(std::nullopt);
      });
}

void ConsentService::LoadAndShowConsentFormIfRequired(Done done) {
  SdkState& s = S();
  s.recorder.Record("ConsentService.LoadAndShowConsentFormIfRequired");
  Dispatcher::Answer(
      s.form, [weak = std::weak_ptr<SdkState>(Current()), done = std::move(done)](const SdkResult& result) {
        const std::shared_ptr<SdkState> sdk = weak.lock();
        if (!sdk || sdk != Current()) return;
        if (!result) {
          if (done) done(FormError{result.code, result.message});
          return;
        }
        // In any other status no form appears and the call still succeeds. That includes Unknown,
        // when no update has been answered yet, and Obtained, so a second call keeps the first
        // answer.
        if (sdk->status == ConsentStatus::Required) {
          sdk->formShown = true;
          sdk->status = ConsentStatus::Obtained;
          sdk->consentGiven = sdk->userConsents;
        }
        if (done) done(std::nullopt);
      });
}

ConsentStatus ConsentService::Status() { return S().status; }
bool ConsentService::ConsentGiven() { return S().consentGiven; }
void ConsentService::ScriptUpdate(Outcome outcome) { S().update = std::move(outcome); }
void ConsentService::ScriptForm(Outcome outcome) { S().form = std::move(outcome); }
void ConsentService::SetFormRequired(bool required) { S().formRequired = required; }
void ConsentService::SetUserConsents(bool consents) { S().userConsents = consents; }
bool ConsentService::FormShown() { return S().formShown; }

// ---- Mediated networks

void MediatedNetworks::SetLiftoffGdprStatus(bool consent, const std::string& consentString) {
  SdkState& s = S();
  s.recorder.Record("Liftoff.SetGdprStatus", {{"consent", consent}, {"consentString", consentString}});
  s.liftoff = consent;
  s.liftoffString = consentString;
}

void MediatedNetworks::SetConsentMetaData(const std::string& key, bool value) {
  SdkState& s = S();
  s.recorder.Record("ConsentMetaData.Set", {{"key", key}, {"value", value}});
  s.metaData[key] = value;
}

void MediatedNetworks::SetIronSourceConsent(bool consent) {
  SdkState& s = S();
  s.recorder.Record("IronSource.SetConsent", {{"consent", consent}});
  s.ironSource = consent;
}

std::optional<bool> MediatedNetworks::LiftoffGdprStatus() { return S().liftoff; }
const std::string& MediatedNetworks::LiftoffConsentString() { return S().liftoffString; }
// Returns nullopt for a key that was never set, as distinct from one set to false; find is used so
// that asking does not add the key.
std::optional<bool> MediatedNetworks::ConsentMetaData(const std::string& key) {
  auto it = S().metaData.find(key);
  return it == S().metaData.end() ? std::nullopt : std::optional<bool>(it->second);
}
std::optional<bool> MediatedNetworks::IronSourceConsent() { return S().ironSource; }

}  // namespace platform
