/*
 * Plays an ad mediation SDK inside the process: calls change per-unit state and log themselves,
 * and the resulting events are raised on later frames from scripted outcomes. Full-screen units go
 * from loading to ready to showing and back, while banner and MREC views load and show
 * independently and earn revenue once both have happened. Everything lives in one State, with
 * units keyed by id and one set of events per format. Delayed steps go through Later, which drops
 * them if the State was replaced or the unit's generation has moved on.
 */
#include "platform/ads/mediation_sdk.h"

#include <map>
#include <memory>
#include <utility>

#include "engine/runtime/runtime.h"

namespace platform {
namespace {

// Picks the event set, the script key and the default format text. Units don't store it, so an id
// used with two formats would share one set of flags.
enum class Format { Banner, Mrec, Interstitial, Rewarded, AppOpen };

const char* KeyOf(Format f) {
  switch (f) {
    case Format::Banner:
      return "banner";
    case Format::Mrec:
      return "mrec";
    case Format::Interstitial:
      return "interstitial";
    case Format::Rewarded:
      return "rewarded";
    case Format::AppOpen:
      return "appopen";
  }
  return "";
}

// The format text put in the ad info when the outcome brings none of its own.
const char* TextOf(Format f) {
  switch (f) {
    case Format::Banner:
      return "BANNER";
    case Format::Mrec:
      return "MREC";
    case Format::Interstitial:
      return "INTER";
    case Format::Rewarded:
      return "REWARDED";
    case Format::AppOpen:
      return "APP_OPEN";
  }
  return "";
}

struct Unit {
  // Full-screen ads.
  bool loading = false;
  // Set by a fill and cleared by a failed load. A show also clears it, unless shownAdStaysReady is
  // on.
  bool ready = false;
  // Holds from an accepted show until just before the hidden event.
  bool showing = false;
  // Banner and MREC views.
  bool created = false;
  // Independent of loaded: a view may be shown before its ad arrives, or loaded while hidden.
  bool visible = false;
  // Stays set from the previous ad while a new load is under way; only the answer or DestroyBanner
  // changes it.
  bool loaded = false;
  // Limits revenue to one event per served ad; each new fill clears it.
  bool paid = false;
  AdViewPosition position = AdViewPosition::BottomCenter;
  MediationRect frame;
  // Copied into the ad info when a banner fill arrives, so a later change shows up only from the
  // next fill on.
  std::string placement;
  // Both: the served ad, and a counter that drops the answers of superseded loads.
  MediationAdInfo ad;
  // Raised by LoadView and DestroyBanner. Full-screen loads leave it alone, since their loading
  // flag lets only one run at a time.
  int generation = 0;
  std::map<std::string, std::any> extras;
};

struct State {
  platform::Recorder recorder;
  ScriptedAds script;
  MediationSwitches switches;
  // What InitializeSdk delivers; ScriptInitialize replaces it.
  AdOutcome init = AdOutcome::Fill(500);
  std::string sdkKey;
  std::string userId;
  bool consent = false;
  bool doNotSell = false;
  bool initialized = false;
  bool tablet = false;
  float density = 2.625f;
  float mrecWidth = 300.f;
  float mrecHeight = 250.f;
  // Map nodes don't move on insertion, so a Unit reference stays good while a handler brings in
  // new ids.
  std::map<std::string, Unit> units;

  // The event sets keep a pointer to recorder above, so a State must not be copied or moved, and
  // recorder must stay declared before them.
  MediationCallbacks banner{"Banner", &recorder};
  MediationCallbacks mrec{"Mrec", &recorder};
  MediationCallbacks interstitial{"Interstitial", &recorder};
  MediationCallbacks rewarded{"Rewarded", &recorder};
  MediationCallbacks appOpen{"AppOpen", &recorder};
  SdkEvent<MediationSdkConfiguration> onInitialized{"OnSdkInitializedEvent", &recorder};

  MediationCallbacks& Callbacks(Format f) {
    switch (f) {
      case Format::Banner:
        return banner;
      case Format::Mrec:
        return mrec;
      case Format::Interstitial:
        return interstitial;
      case Format::Rewarded:
        return rewarded;
      case Format::AppOpen:
        // AppOpen leaves the switch and shares the final return, so the function has a result on
        // every path.
        break;
    }
    return appOpen;
  }
};

// Replaced whole at reset; answers on their way hold it weakly and are dropped with it.
std::shared_ptr<State>& Current() {
  static std::shared_ptr<State> state = std::make_shared<State>();
  return state;
}
State& S() { return *Current(); }

// Runs once and hooks Reset into the Services stage, so each such reset starts with a new State.
const bool kReset = [] {
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { MediationSdk::Reset(); });
  return true;
}();

Unit& UnitOf(const std::string& id) {
  (void)kReset;
  // Creates an empty unit for an unknown id. Queries that should leave the map alone use find
  // instead.
  return S().units[id];
}

// Runs fn on a later frame (after `seconds` of unscaled time) with the unit, unless the SDK was
// reset or the unit's load was superseded in between.
void Later(const std::string& id, int generation, double seconds, std::function<void(State&, Unit&)> fn) {
  std::weak_ptr<State> weak = Current();
  Dispatcher::PostAfter(
      [weak, id, generation, fn = std::move(fn)] {
        // The lock also keeps the State and its units alive while fn runs, even if a handler calls
        // Reset.
        const std::shared_ptr<State> state = weak.lock();
        if (!state) return;
        auto it = state->units.find(id);
        // For example, a view load started at generation 1 is dropped when a second load has
        // raised the unit to 2 before the first answer arrives.
        if (it == state->units.end() || it->second.generation != generation) return;
        fn(*state, it->second);
      },
      1, seconds);
}

MediationAdInfo InfoOf(const std::string& id, Format f, const AdOutcome& o, std::string placement) {
  MediationAdInfo info;
  info.AdUnitIdentifier = id;
  info.AdFormat = o.formatText.empty() ? TextOf(f) : o.formatText;
  info.NetworkName = o.network;
  info.Placement = std::move(placement);
  info.Revenue = o.revenue;
  return info;
}

void Record(const char* call, const std::string& id, Json args = Json::object()) {
  // Starts with the unit id and then adds the call's own arguments, so an argument named "unit"
  // would overwrite the id.
  Json all = {{"unit", id}};
  for (auto it = args.begin(); it != args.end(); ++it) all[it.key()] = it.value();
  // Called for its side effect: an id that has been logged also has an entry in the map.
  UnitOf(id);
  S().recorder.Record(call, std::move(all));
}

// ---- Full-screen formats

void LoadFullscreen(const char* call, Format f, const std::string& id) {
  // Logged before any test, so refused loads appear in the log too.
  Record(call, id);
  State& s = S();
  Unit& u = UnitOf(id);
  // A second load during the first uses up no scripted outcome. With the switch on it gets failure
  // -26 on a later frame, but loading stays set and the first load still answers.
  if (u.loading) {
    if (s.switches.loadWhileLoadingFails) {
      Later(id, u.generation, 0.0, [id, f](State& st, Unit&) {
        st.Callbacks(f).OnAdLoadFailedEvent.Invoke(id,
                                                   {-26, "A full-screen ad of this unit is already loading"});
      });
    }
    return;
  }
  u.loading = true;
  // The outcome is fixed when the load starts; changing the script afterwards doesn't affect a
  // load under way.
  const AdOutcome outcome = s.script.Next(id, KeyOf(f));
  // Loading stays set here, so further loads of this unit take the branch above.
  if (outcome.kind == AdOutcome::Kind::Never) return;
  // The latency becomes seconds, so 250 ms gives 0.25, and a negative value counts as 0. Even 0
  // answers on a later frame, not inside the load call.
  Later(id, u.generation, std::max(0, outcome.latencyMs) / 1000.0, [id, f, outcome](State& st, Unit& unit) {
    // Cleared before the event, so a handler can start the next load straight away.
    unit.loading = false;
    if (outcome.IsFill()) {
      unit.ready = true;
      unit.ad = InfoOf(id, f, outcome, {});
      st.Callbacks(f).OnAdLoadedEvent.Invoke(id, unit.ad);
    } else {
      // A failed load also takes away an ad that was ready from an earlier load.
      unit.ready = false;
      st.Callbacks(f).OnAdLoadFailedEvent.Invoke(id, {outcome.errorCode, outcome.message});
    }
  });
}

void DisplayFailure(const std::string& id, Format f, int code, std::string message, MediationAdInfo info) {
  // Sent later so that the caller's show call returns before its failure is reported. The unit's
  // flags are left as the caller set them.
  Later(id, UnitOf(id).generation, 0.0, [id, f, code, message, info](State& st, Unit&) {
    st.Callbacks(f).OnAdDisplayFailedEvent.Invoke(id, {code, message}, info);
  });
}

void ShowFullscreen(const char* call, Format f, const std::string& id, const std::string& placement,
                    const std::string& customData) {
  // customData goes only into the log; the events carry just the placement.
  Record(call, id, {{"placement", placement}, {"customData", customData}});
  State& s = S();
  Unit& u = UnitOf(id);
  // A copy, so an ad loaded while this one is on screen can't change the info in this show's
  // remaining events.
  MediationAdInfo info = u.ad;
  info.Placement = placement;
  // Tested before ready, because with shownAdStaysReady on a unit can be both. Without
  // showWhileShowingFails the extra show is ignored and raises no event.
  if (u.showing) {
    if (s.switches.showWhileShowingFails)
      DisplayFailure(id, f, -23, "A full-screen ad of this unit is already showing", info);
    return;
  }
  if (!u.ready) {
    DisplayFailure(id, f, -24, "No ad of this unit has been loaded", info);
    return;
  }
  // Taken only after both tests pass, so a refused show leaves the script's next show outcome in
  // place.
  const AdShowOutcome show = s.script.NextShow(id, KeyOf(f));
  if (show.fails) {
    // A failed display uses up the ad like a successful one, unless the switch keeps it.
    u.ready = s.switches.shownAdStaysReady;
    DisplayFailure(id, f, show.errorCode, show.message, info);
    return;
  }
  // Set at once rather than with the displayed event, so a second show in the same frame is
  // already refused.
  u.showing = true;
  if (!s.switches.shownAdStaysReady) u.ready = false;
  const int generation = u.generation;
  // Opening step on a later frame: displayed, then revenue, then the click if one is scripted.
  Later(id, generation, 0.0, [id, f, info, show](State& st, Unit&) {
    MediationCallbacks& cb = st.Callbacks(f);
    cb.OnAdDisplayedEvent.Invoke(id, info);
    cb.OnAdRevenuePaidEvent.Invoke(id, info);
    if (show.clicked) cb.OnAdClickedEvent.Invoke(id, info);
  });
  // Closing step after the scripted duration, so 1500 ms gives 1.5 s. A rewarded ad grants its
  // reward before the hidden event, so a hidden handler can already tell whether the reward came.
  Later(id, generation, std::max(0, show.durationMs) / 1000.0, [id, f, info](State& st, Unit& unit) {
    MediationCallbacks& cb = st.Callbacks(f);
    if (f == Format::Rewarded) cb.OnAdReceivedRewardEvent.Invoke(id, {"reward", 1}, info);
    // Cleared before the hidden event, so its handler can show the next ready ad at once.
    unit.showing = false;
    cb.OnAdHiddenEvent.Invoke(id, info);
  });
}

// ---- Views

void PayIfSeen(State& st, Unit& unit, const std::string& id, Format f) {
  // Called from both the fill and the show, so whichever happens last pays. A banner filled while
  // hidden stops here, and the later ShowBanner brings the payment.
  if (!unit.visible || !unit.loaded || unit.paid) return;
  // Set before the event, so a handler that shows the view again can't cause a second payment.
  unit.paid = true;
  st.Callbacks(f).OnAdRevenuePaidEvent.Invoke(id, unit.ad);
}

void LoadView(Format f, const std::string& id) {
  State& s = S();
  Unit& u = UnitOf(id);
  // The newest load wins: answers still on their way for this unit no longer match and are
  // dropped. Full-screen loads do the opposite and keep the first.
  const int generation = ++u.generation;
  u.loading = true;
  const AdOutcome outcome = s.script.Next(id, KeyOf(f));
  // Unlike with full-screen ads, loading doesn't hold back the next view load, so a unit left here
  // can simply be loaded again.
  if (outcome.kind == AdOutcome::Kind::Never) return;
  Later(id, generation, std::max(0, outcome.latencyMs) / 1000.0, [id, f, outcome](State& st, Unit& unit) {
    unit.loading = false;
    if (outcome.IsFill()) {
      unit.loaded = true;
      unit.paid = false;
      // The placement is read when the answer arrives, so one set right after CreateBanner still
      // reaches the first ad. MREC ads carry an empty one.
      unit.ad = InfoOf(id, f, outcome, f == Format::Banner ? unit.placement : std::string());
      st.Callbacks(f).OnAdLoadedEvent.Invoke(id, unit.ad);
      // Checked after the loaded handlers have run, so a handler may decide visibility. If it
      // shows the view, this line pays, and the payment queued by ShowView finds paid set and does
      // nothing.
      PayIfSeen(st, unit, id, f);
    } else {
      unit.loaded = false;
      st.Callbacks(f).OnAdLoadFailedEvent.Invoke(id, {outcome.errorCode, outcome.message});
    }
  });
}

void ShowView(const char* call, Format f, const std::string& id) {
  Record(call, id);
  Unit& u = UnitOf(id);
  u.visible = true;
  // Pays for an ad that arrived while the view was hidden. The step tests visibility again when it
  // runs, so hiding the view before then puts the payment off. With no ad yet, the fill pays
  // instead.
  if (u.loaded && !u.paid)
    Later(id, u.generation, 0.0, [id, f](State& st, Unit& unit) { PayIfSeen(st, unit, id, f); });
}

void SetExtra(const char* call, const std::string& id, const std::string& key, std::any value) {
  // Only the key is logged; the value can be read back through LocalExtra.
  Record(call, id, {{"key", key}});
  UnitOf(id).extras[key] = std::move(value);
}

}  // namespace

const char* ToString(AdViewPosition position) {
  switch (position) {
    case AdViewPosition::TopLeft:
      return "TopLeft";
    case AdViewPosition::TopCenter:
      return "TopCenter";
    case AdViewPosition::TopRight:
      return "TopRight";
    case AdViewPosition::Centered:
      return "Centered";
    case AdViewPosition::CenterLeft:
      return "CenterLeft";
    case AdViewPosition::CenterRight:
      return "CenterRight";
    case AdViewPosition::BottomLeft:
      return "BottomLeft";
    case AdViewPosition::BottomCenter:
      return "BottomCenter";
    case AdViewPosition::BottomRight:
      return "BottomRight";
  }
  return "Unknown";
}

// The format is put before each event name, as in "Banner.OnAdLoadedEvent", so one recorder can
// tell the formats apart.
MediationCallbacks::MediationCallbacks(const std::string& format, Recorder* recorder)
    : OnAdLoadedEvent(format + ".OnAdLoadedEvent", recorder),
      OnAdLoadFailedEvent(format + ".OnAdLoadFailedEvent", recorder),
      OnAdDisplayedEvent(format + ".OnAdDisplayedEvent", recorder),
      OnAdDisplayFailedEvent(format + ".OnAdDisplayFailedEvent", recorder),
      OnAdClickedEvent(format + ".OnAdClickedEvent", recorder),
      OnAdHiddenEvent(format + ".OnAdHiddenEvent", recorder),
      OnAdRevenuePaidEvent(format + ".OnAdRevenuePaidEvent", recorder),
      OnAdExpandedEvent(format + ".OnAdExpandedEvent", recorder),
      OnAdCollapsedEvent(format + ".OnAdCollapsedEvent", recorder),
      OnAdReceivedRewardEvent(format + ".OnAdReceivedRewardEvent", recorder) {}

// An event added to the class needs its line here as well as its name in the constructor.
void MediationCallbacks::Clear() {
  OnAdLoadedEvent.Clear();
  OnAdLoadFailedEvent.Clear();
  OnAdDisplayedEvent.Clear();
  OnAdDisplayFailedEvent.Clear();
  OnAdClickedEvent.Clear();
  OnAdHiddenEvent.Clear();
  OnAdRevenuePaidEvent.Clear();
  OnAdExpandedEvent.Clear();
  OnAdCollapsedEvent.Clear();
  OnAdReceivedRewardEvent.Clear();
}

// ---- Set-up

void MediationSdk::SetSdkKey(const std::string& sdkKey) {
  (void)kReset;
  // Only the key's length is logged, so the key itself stays out of the log.
  S().recorder.Record("SetSdkKey", {{"length", sdkKey.size()}});
  S().sdkKey = sdkKey;
}

void MediationSdk::SetUserId(const std::string& userId) {
  (void)kReset;
  S().recorder.Record("SetUserId", {{"id", userId}});
  S().userId = userId;
}

void MediationSdk::SetHasUserConsent(bool consent) {
  (void)kReset;
  S().recorder.Record("SetHasUserConsent", {{"value", consent}});
  S().consent = consent;
}

void MediationSdk::SetDoNotSell(bool doNotSell) {
  (void)kReset;
  S().recorder.Record("SetDoNotSell", {{"value", doNotSell}});
  S().doNotSell = doNotSell;
}

void MediationSdk::InitializeSdk() {
  (void)kReset;
  State& s = S();
  s.recorder.Record("InitializeSdk");
  // Held weakly, so an initialization still under way at a Reset can't mark the new State as
  // initialized.
  std::weak_ptr<State> weak = Current();
  // The callback ignores the outcome it is given; being called is enough to finish initialization.
  ScriptedAds::Deliver(s.init, [weak](const AdOutcome&) {
    const std::shared_ptr<State> state = weak.lock();
    if (!state) return;
    // Set before the event, so handlers already see IsInitialized return true.
    state->initialized = true;
    state->onInitialized.Invoke(MediationSdkConfiguration{});
  });
}

bool MediationSdk::IsInitialized() { return S().initialized; }
SdkEvent<MediationSdkConfiguration>& MediationSdk::OnSdkInitializedEvent() { return S().onInitialized; }

bool MediationSdk::IsTablet() { return S().tablet; }
float MediationSdk::GetScreenDensity() { return S().density; }

// Takes the position from the unit but the size from the current settings. After CreateMRec at
// (10, 20) with 300 x 250 and then SetMRecSize(320, 100), this gives 320 x 100 at (10, 20), while
// ViewFrame still gives 300 x 250. An unknown id gets a default position, and no unit is created.
MediationRect MediationSdk::GetMRecLayout(const std::string& adUnitId) {
  const State& s = S();
  auto it = s.units.find(adUnitId);
  MediationRect r = it == s.units.end() ? MediationRect{} : it->second.frame;
  r.width = s.mrecWidth;
  r.height = s.mrecHeight;
  return r;
}

// ---- MREC

void MediationSdk::CreateMRec(const std::string& adUnitId, float x, float y) {
  // Only places the view; unlike CreateBanner it starts no load, so LoadMRec must follow.
  Record("CreateMRec", adUnitId, {{"x", x}, {"y", y}});
  Unit& u = UnitOf(adUnitId);
  u.created = true;
  u.frame = {x, y, S().mrecWidth, S().mrecHeight};
}

void MediationSdk::LoadMRec(const std::string& adUnitId) {
  Record("LoadMRec", adUnitId);
  LoadView(Format::Mrec, adUnitId);
}

void MediationSdk::ShowMRec(const std::string& adUnitId) { ShowView("ShowMRec", Format::Mrec, adUnitId); }

void MediationSdk::HideMRec(const std::string& adUnitId) {
  Record("HideMRec", adUnitId);
  // The ad stays loaded and paid, so showing the view again brings no second revenue event for it.
  UnitOf(adUnitId).visible = false;
}

void MediationSdk::UpdateMRecPosition(const std::string& adUnitId, float x, float y) {
  Record("UpdateMRecPosition", adUnitId, {{"x", x}, {"y", y}});
  Unit& u = UnitOf(adUnitId);
  u.frame.x = x;
  u.frame.y = y;
}

// ---- Banner

void MediationSdk::CreateBanner(const std::string& adUnitId, AdViewPosition position) {
  Record("CreateBanner", adUnitId, {{"position", ToString(position)}});
  Unit& u = UnitOf(adUnitId);
  u.created = true;
  u.position = position;
  // Loads at once, without waiting for a show. Calling CreateBanner again for the same id starts a
  // new load that supersedes the first.
  LoadView(Format::Banner, adUnitId);
}

void MediationSdk::SetBannerPlacement(const std::string& adUnitId, const std::string& placement) {
  Record("SetBannerPlacement", adUnitId, {{"placement", placement}});
  UnitOf(adUnitId).placement = placement;
}

void MediationSdk::SetBannerLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                                std::any value) {
  SetExtra("SetBannerLocalExtraParameter", adUnitId, key, std::move(value));
}

void MediationSdk::ShowBanner(const std::string& adUnitId) {
  ShowView("ShowBanner", Format::Banner, adUnitId);
}

void MediationSdk::HideBanner(const std::string& adUnitId) {
  Record("HideBanner", adUnitId);
  UnitOf(adUnitId).visible = false;
}

void MediationSdk::DestroyBanner(const std::string& adUnitId) {
  Record("DestroyBanner", adUnitId);
  Unit& u = UnitOf(adUnitId);
  // Placement, position and extras are kept and apply again if the banner is created anew.
  u.created = u.visible = u.loaded = u.loading = false;
  // Drops a load answer or a payment still on its way, so a destroyed banner raises no late
  // events.
  ++u.generation;
}

// ---- Full-screen

void MediationSdk::LoadInterstitial(const std::string& adUnitId) {
  LoadFullscreen("LoadInterstitial", Format::Interstitial, adUnitId);
}
// An unknown id gives false, but UnitOf adds an empty unit for it.
bool MediationSdk::IsInterstitialReady(const std::string& adUnitId) { return UnitOf(adUnitId).ready; }
void MediationSdk::ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                                    const std::string& customData) {
  ShowFullscreen("ShowInterstitial", Format::Interstitial, adUnitId, placement, customData);
}
void MediationSdk::SetInterstitialLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                                      std::any value) {
  SetExtra("SetInterstitialLocalExtraParameter", adUnitId, key, std::move(value));
}

void MediationSdk::LoadRewardedAd(const std::string& adUnitId) {
  LoadFullscreen("LoadRewardedAd", Format::Rewarded, adUnitId);
}
bool MediationSdk::IsRewardedAdReady(const std::string& adUnitId) { return UnitOf(adUnitId).ready; }
void MediationSdk::ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                                  const std::string& customData) {
  ShowFullscreen("ShowRewardedAd", Format::Rewarded, adUnitId, placement, customData);
}
void MediationSdk::SetRewardedAdLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                                    std::any value) {
  SetExtra("SetRewardedAdLocalExtraParameter", adUnitId, key, std::move(value));
}

void MediationSdk::LoadAppOpenAd(const std::string& adUnitId) {
  LoadFullscreen("LoadAppOpenAd", Format::AppOpen, adUnitId);
}
bool MediationSdk::IsAppOpenAdReady(const std::string& adUnitId) { return UnitOf(adUnitId).ready; }
void MediationSdk::ShowAppOpenAd(const std::string& adUnitId, const std::string& placement,
                                 const std::string& customData) {
  ShowFullscreen("ShowAppOpenAd", Format::AppOpen, adUnitId, placement, customData);
}

// The event sets belong to the current State, so handlers must be hooked again after a Reset.
MediationCallbacks& MediationSdk::Banner() { return S().banner; }
MediationCallbacks& MediationSdk::Mrec() { return S().mrec; }
MediationCallbacks& MediationSdk::Interstitial() { return S().interstitial; }
MediationCallbacks& MediationSdk::Rewarded() { return S().rewarded; }
MediationCallbacks& MediationSdk::AppOpen() { return S().appOpen; }

// ---- Scripting and inspection

ScriptedAds& MediationSdk::Script() {
  (void)kReset;
  return S().script;
}
MediationSwitches& MediationSdk::Switches() {
  (void)kReset;
  return S().switches;
}
void MediationSdk::ScriptInitialize(AdOutcome outcome) {
  (void)kReset;
  // InitializeSdk reads this when called, so it has to be set beforehand to have an effect.
  S().init = std::move(outcome);
}
void MediationSdk::SetIsTablet(bool tablet) {
  (void)kReset;
  S().tablet = tablet;
}
void MediationSdk::SetScreenDensity(float density) {
  (void)kReset;
  // Zero, negative and NaN values fail the test and leave the old density in place.
  if (density > 0.f) S().density = density;
}
void MediationSdk::SetMRecSize(float width, float height) {
  (void)kReset;
  // Applies to views created from now on and to GetMRecLayout; frames already stored keep their
  // size.
  S().mrecWidth = width;
  S().mrecHeight = height;
}

const std::string& MediationSdk::SdkKey() { return S().sdkKey; }
const std::string& MediationSdk::UserId() { return S().userId; }
bool MediationSdk::HasUserConsent() { return S().consent; }
bool MediationSdk::IsDoNotSell() { return S().doNotSell; }

// Null for both an unknown unit and an unknown key. The pointer leads into the stored map, so
// setting the same key again changes what it points to, and a Reset leaves it dangling.
const std::any* MediationSdk::LocalExtra(const std::string& adUnitId, const std::string& key) {
  auto unit = S().units.find(adUnitId);
  if (unit == S().units.end()) return nullptr;
  auto it = unit->second.extras.find(key);
  return it == unit->second.extras.end() ? nullptr : &it->second;
}

bool MediationSdk::IsViewVisible(const std::string& adUnitId) {
  auto it = S().units.find(adUnitId);
  return it != S().units.end() && it->second.visible;
}

MediationRect MediationSdk::ViewFrame(const std::string& adUnitId) {
  auto it = S().units.find(adUnitId);
  return it == S().units.end() ? MediationRect{} : it->second.frame;
}

// An unknown id reads as BottomCenter, the same as a unit whose position was never set.
AdViewPosition MediationSdk::BannerPosition(const std::string& adUnitId) {
  auto it = S().units.find(adUnitId);
  return it == S().units.end() ? AdViewPosition::BottomCenter : it->second.position;
}

const platform::Recorder& MediationSdk::Recorder() { return S().recorder; }

void MediationSdk::Reset() {
  // The old state's events go with it: handlers hooked in one run never hear the next.
  auto old = std::move(Current());
  // The new State is in place before the old one is released at the end of the function. Delayed
  // steps of the old one then fail to lock it and do nothing.
  Current() = std::make_shared<State>();
}

}  // namespace platform
