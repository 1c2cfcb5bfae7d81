/*
 * Hands out process-wide ad adapters that do nothing, and a facade that serves them until another
 * adapter is set. Each Instance builds its object on first call and keeps it in a function-local
 * static, so callers share one object and its state. A hook registered during static
 * initialisation runs in the Services reset stage: it clears listeners in place and points the
 * facade's replaceable slots back at the null adapters.
 */
#include "framework/ads/null_ad_adapters.h"

#include <string>
#include <utility>

#include "engine/log/log.h"
#include "engine/runtime/runtime.h"

namespace framework {

namespace {

// Between runs the shared instances forget their listeners and the debug facade its adapters, so
// one run's subscriptions never fire in the next.
void ResetSharedAdapters() {
  // The events are named one by one, so an event added to an adapter interface needs its own Clear
  // here or its listeners survive into the next run.
  auto clearBanner = [](IBannerAdapter& a) {
    a.OnLoadFailed.Clear();
    a.OnLoadSucceeded.Clear();
    a.OnImpressionSuccess.Clear();
    a.OnClicked.Clear();
    a.OnExpanded.Clear();
    a.OnCollapsed.Clear();
  };
  auto clearInterstitial = [](IInterstitialAdapter& a) {
    a.OnLoadSucceeded.Clear();
    a.OnLoadFailed.Clear();
    a.OnShowFailed.Clear();
    a.OnShowSucceeded.Clear();
    a.OnClicked.Clear();
    a.OnClosed.Clear();
    a.OnImpressionSuccess.Clear();
  };
  auto clearRewardVideo = [](IRewardVideoAdapter& a) {
    a.OnLoadSucceeded.Clear();
    a.OnLoadFailed.Clear();
    a.OnShowFailed.Clear();
    a.OnVideoOpened.Clear();
    a.OnVideoClosed.Clear();
    a.OnVideoClicked.Clear();
    a.OnRewarded.Clear();
    a.OnImpressionSuccess.Clear();
  };
  auto clearMrec = [](IMrecAdapter& a) {
    a.OnLoadSucceeded.Clear();
    a.OnLoadFailed.Clear();
    a.OnDismissed.Clear();
    a.OnClicked.Clear();
    a.OnExpanded.Clear();
    a.OnImpressionSuccess.Clear();
  };
  clearBanner(*NullBannerAdapter::Instance());
  clearInterstitial(*NullInterstitialAdapter::Instance());
  clearRewardVideo(*NullRewardVideoAdapter::Instance());
  clearMrec(*NullMrecAdapter::Instance());
  NullCollapsible::Instance()->OnLoadSuccess.Clear();
  // Instance returns the interface type; the downcast holds because the static behind it is
  // created as a DebugAdAdapter. Other adapters set during the run are only dropped from the
  // facade; their own listeners are not cleared.
  static_cast<DebugAdAdapter&>(*DebugAdAdapter::Instance()).Reset();
}

// The initialiser exists for its side effect: it registers the hook once, and the value true
// carries no meaning.
const bool kReset = [] {
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { ResetSharedAdapters(); });
  return true;
}();

// Callers spell out T because the adapter and the fallback arrive as different pointer types, from
// which T could not be deduced.
template <typename T>
std::shared_ptr<T> OrNull(std::shared_ptr<T> adapter, std::shared_ptr<T> fallback, const char* setter) {
  if (adapter) return adapter;
  // SetBanner with null logs "DebugAdAdapter.SetBanner: no adapter given; the null adapter is
  // used".
  engine::Log::Warning(std::string("DebugAdAdapter.") + setter +
                       ": no adapter given; the null adapter is used");
  return fallback;
}

}  // namespace

const std::shared_ptr<NullBannerAdapter>& NullBannerAdapter::Instance() {
  (void)kReset;
  // Plain new instead of make_shared, which could not reach the private constructor.
  static const std::shared_ptr<NullBannerAdapter> instance(new NullBannerAdapter());
  return instance;
}

const std::shared_ptr<NullInterstitialAdapter>& NullInterstitialAdapter::Instance() {
  static const std::shared_ptr<NullInterstitialAdapter> instance(new NullInterstitialAdapter());
  return instance;
}

const std::shared_ptr<NullRewardVideoAdapter>& NullRewardVideoAdapter::Instance() {
  static const std::shared_ptr<NullRewardVideoAdapter> instance(new NullRewardVideoAdapter());
  return instance;
}

const std::shared_ptr<NullMrecAdapter>& NullMrecAdapter::Instance() {
  static const std::shared_ptr<NullMrecAdapter> instance(new NullMrecAdapter());
  return instance;
}

const AdPlacement& NullMrecAdapter::LastPlacement() {
  static const AdPlacement placement("Unset");
  return placement;
}

// Listeners run before the call returns, so they must subscribe first; one added afterwards misses
// the event.
void NullMrecAdapter::Show(AdPlacement) { OnImpressionSuccess.Invoke(ImpressionData()); }
void NullMrecAdapter::Hide() { OnDismissed.Invoke(LastPlacement()); }
void NullMrecAdapter::Load() { OnLoadSucceeded.Invoke(); }

const std::shared_ptr<NullAppOpenAdapter>& NullAppOpenAdapter::Instance() {
  static const std::shared_ptr<NullAppOpenAdapter> instance(new NullAppOpenAdapter());
  return instance;
}

const std::shared_ptr<ICollapsibleBannerAdapter>& NullCollapsibleBanner::Instance() {
  static const std::shared_ptr<ICollapsibleBannerAdapter> instance(new NullCollapsibleBanner());
  return instance;
}

const std::shared_ptr<ICollapsible>& NullCollapsible::Instance() {
  static const std::shared_ptr<ICollapsible> instance(new NullCollapsible());
  return instance;
}

// ---- DebugAdAdapter

const std::shared_ptr<IAdAdapter>& DebugAdAdapter::Instance() {
  (void)kReset;
  // The constructor fetches the null adapters it stores, so their statics finish first and are
  // destroyed after the facade.
  static const std::shared_ptr<IAdAdapter> instance(new DebugAdAdapter());
  return instance;
}

// Reset fills the five replaceable slots; the collapsible slot is set here once and later resets
// leave it alone.
DebugAdAdapter::DebugAdAdapter() : collapsibleBanner_(NullCollapsibleBanner::Instance()) { Reset(); }

void DebugAdAdapter::Reset() {
  banner_ = NullBannerAdapter::Instance();
  interstitial_ = NullInterstitialAdapter::Instance();
  rewardVideo_ = NullRewardVideoAdapter::Instance();
  appOpen_ = NullAppOpenAdapter::Instance();
  mrec_ = NullMrecAdapter::Instance();
}

engine::Task<> DebugAdAdapter::Initialize() { co_await engine::Task<>::CompletedTask(); }

void DebugAdAdapter::SetBanner(std::shared_ptr<IBannerAdapter> bannerAdapter) {
  // Only the pointer changes: listeners stay on the former adapter, and code that kept the result
  // of Banner goes on using it.
  banner_ = OrNull<IBannerAdapter>(std::move(bannerAdapter), NullBannerAdapter::Instance(), "SetBanner");
}
void DebugAdAdapter::SetInterstitial(std::shared_ptr<IInterstitialAdapter> interstitialAdapter) {
  interstitial_ = OrNull<IInterstitialAdapter>(std::move(interstitialAdapter),
                                               NullInterstitialAdapter::Instance(), "SetInterstitial");
}
void DebugAdAdapter::SetRewardVideo(std::shared_ptr<IRewardVideoAdapter> rewardVideoAdapter) {
  rewardVideo_ = OrNull<IRewardVideoAdapter>(std::move(rewardVideoAdapter),
                                             NullRewardVideoAdapter::Instance(), "SetRewardVideo");
}
void DebugAdAdapter::SetAppOpen(std::shared_ptr<IAppOpenAdapter> appOpenAdapter) {
  appOpen_ = OrNull<IAppOpenAdapter>(std::move(appOpenAdapter), NullAppOpenAdapter::Instance(), "SetAppOpen");
}
void DebugAdAdapter::SetMrec(std::shared_ptr<IMrecAdapter> mrecAdapter) {
  mrec_ = OrNull<IMrecAdapter>(std::move(mrecAdapter), NullMrecAdapter::Instance(), "SetMrec");
}

}  // namespace framework
