/*
 * Relays calls and events between a wrapped ad adapter and the holder of its decorator, so a
 * subclass writes just the behaviour it changes. The facade decorator passes on its getters,
 * setters and Initialize and has no events of its own. The four format decorators hook their
 * handlers to the wrapped adapter's events during construction; a handler then raises the
 * decorator's matching event, to which an outer decorator may itself be hooked. Their destructors
 * end those hooks. Besides the wrapped adapter and the hooks, the sole state kept is the banner's
 * last load request.
 */
#include "framework/ads/ad_decorators.h"

#include <string>
#include <utility>

#include "framework/events/exceptions.h"

namespace framework {

namespace {

// Runs inside the member initialisers, so a null adapter throws before a constructor body can
// dereference it or make a hook. The name in `what` starts the message, as in "BannerDecorator:
// the wrapped adapter is null".
template <typename T>
std::shared_ptr<T> Required(std::shared_ptr<T> adapter, const char* what) {
  if (!adapter) throw ArgumentException(std::string(what) + ": the wrapped adapter is null");
  return adapter;
}

}  // namespace

// ---- AdapterDecorator

AdapterDecorator::AdapterDecorator(std::shared_ptr<IAdAdapter> adapter)
    : adapter(Required(std::move(adapter), "AdapterDecorator")) {}

// The getters ask the wrapped facade on each call and cache nothing, so an adapter replaced
// further in is seen at the next call. They are final: a subclass cannot slip in a different
// adapter here and has to install it through the setters.
std::shared_ptr<IBannerAdapter> AdapterDecorator::Banner() const { return adapter->Banner(); }
std::shared_ptr<IInterstitialAdapter> AdapterDecorator::Interstitial() const {
  return adapter->Interstitial();
}
std::shared_ptr<IRewardVideoAdapter> AdapterDecorator::RewardVideo() const { return adapter->RewardVideo(); }
std::shared_ptr<IAppOpenAdapter> AdapterDecorator::AppOpen() const { return adapter->AppOpen(); }
std::shared_ptr<IMrecAdapter> AdapterDecorator::Mrec() const { return adapter->Mrec(); }

engine::Task<> AdapterDecorator::Initialize() {
  // Held here so the wrapped facade stays alive for the whole wait.
  const std::shared_ptr<IAdAdapter> inner = adapter;
  // Nothing after this wait reads a member, so the resumed body does not depend on the decorator.
  // An override that goes on to use its own members after awaiting this has to see to its own
  // lifetime.
  co_await inner->Initialize();
}

// The setters store nothing at this level. With two facade decorators stacked, the adapter passes
// through both and ends at the facade they wrap, so a later getter call on either level asks that
// same facade.
void AdapterDecorator::SetBanner(std::shared_ptr<IBannerAdapter> bannerAdapter) {
  adapter->SetBanner(std::move(bannerAdapter));
}
void AdapterDecorator::SetInterstitial(std::shared_ptr<IInterstitialAdapter> interstitialAdapter) {
  adapter->SetInterstitial(std::move(interstitialAdapter));
}
void AdapterDecorator::SetRewardVideo(std::shared_ptr<IRewardVideoAdapter> rewardVideoAdapter) {
  adapter->SetRewardVideo(std::move(rewardVideoAdapter));
}
void AdapterDecorator::SetAppOpen(std::shared_ptr<IAppOpenAdapter> appOpenAdapter) {
  adapter->SetAppOpen(std::move(appOpenAdapter));
}
void AdapterDecorator::SetMrec(std::shared_ptr<IMrecAdapter> mrecAdapter) {
  adapter->SetMrec(std::move(mrecAdapter));
}

// ---- BannerDecorator
// Virtual handlers are bound through the member pointer, so a subclass's override receives the event
// even though the hook is made here.

BannerDecorator::BannerDecorator(std::shared_ptr<IBannerAdapter> adapter)
    : adapter(Required(std::move(adapter), "BannerDecorator")) {
  // `this->` is needed: the plain name means the constructor parameter, which was moved from in
  // the initialiser and is null by now.
  IBannerAdapter& inner = *this->adapter;
  // Until the subclass's own constructor starts, a virtual call from here still lands in the base
  // handler, so an event raised that early would be forwarded without the subclass seeing it.
  hooks_.Listen(inner.OnLoadFailed, this, &BannerDecorator::LoadFailedHandler);
  hooks_.Listen(inner.OnLoadSucceeded, this, &BannerDecorator::LoadSucceededHandler);
  hooks_.Listen(inner.OnImpressionSuccess, this, &BannerDecorator::ImpressionSuccessHandler);
  hooks_.Listen(inner.OnClicked, this, &BannerDecorator::ClickedHandler);
  hooks_.Listen(inner.OnExpanded, this, &BannerDecorator::ExpandedHandler);
  hooks_.Listen(inner.OnCollapsed, this, &BannerDecorator::CollapsedHandler);
}

// The wrapped adapter is shared and may live on, so a hook left behind would call into a destroyed
// decorator. The subclass part is already gone when this runs; an override that needs its members
// can no longer be reached.
BannerDecorator::~BannerDecorator() { hooks_.End(); }

void BannerDecorator::Load(AdPlacement placement, BannerSize size, BannerPosition position) {
  // The request is recorded before the inner call, so a handler that runs during that call already
  // reads the new values. The placement has to be copied first because the call below moves it
  // away. A load that fails later still counts as the last request.
  lastPlacement_ = placement;
  lastSize_ = size;
  lastPosition_ = position;
  adapter->Load(std::move(placement), size, position);
}
// Show, Hide and Destroy leave the recorded request alone, so after Destroy a subclass can still
// read the placement, size and position of the last Load.
void BannerDecorator::Show() { adapter->Show(); }
void BannerDecorator::Hide() { adapter->Hide(); }
void BannerDecorator::Destroy() { adapter->Destroy(); }

// Raises this decorator's own event, not the wrapped one's, which would come straight back here
// through the hook. In a stack the event thus climbs one level per handler.
void BannerDecorator::ImpressionSuccessHandler(ImpressionData impressionData) {
  OnImpressionSuccess.Invoke(std::move(impressionData));
}
void BannerDecorator::LoadSucceededHandler(AdPlacement placement) {
  OnLoadSucceeded.Invoke(std::move(placement));
}
void BannerDecorator::LoadFailedHandler(AdError error) { OnLoadFailed.Invoke(std::move(error)); }
// Collapsed, expanded and clicked handlers are private and not virtual, so a subclass can neither
// hold these events back nor change them.
void BannerDecorator::CollapsedHandler(AdPlacement placement) { OnCollapsed.Invoke(std::move(placement)); }
void BannerDecorator::ExpandedHandler(AdPlacement placement) { OnExpanded.Invoke(std::move(placement)); }
void BannerDecorator::ClickedHandler(AdPlacement placement) { OnClicked.Invoke(std::move(placement)); }

// ---- InterstitialDecorator

InterstitialDecorator::InterstitialDecorator(std::shared_ptr<IInterstitialAdapter> adapter)
    : adapter(Required(std::move(adapter), "InterstitialDecorator")) {
  // The member again, since the parameter of the same name is null after the move.
  IInterstitialAdapter& inner = *this->adapter;
  hooks_.Listen(inner.OnLoadFailed, this, &InterstitialDecorator::LoadFailedHandler);
  hooks_.Listen(inner.OnShowFailed, this, &InterstitialDecorator::ShowFailedHandler);
  hooks_.Listen(inner.OnShowSucceeded, this, &InterstitialDecorator::ShowSucceededHandler);
  // ClickHandler is the one handler of this class that is not virtual, so clicks pass through
  // whatever a subclass overrides.
  hooks_.Listen(inner.OnClicked, this, &InterstitialDecorator::ClickHandler);
  hooks_.Listen(inner.OnImpressionSuccess, this, &InterstitialDecorator::ImpressionSuccessHandler);
  hooks_.Listen(inner.OnLoadSucceeded, this, &InterstitialDecorator::LoadSucceededHandler);
  hooks_.Listen(inner.OnClosed, this, &InterstitialDecorator::ClosedHandler);
}

InterstitialDecorator::~InterstitialDecorator() { hooks_.End(); }

// Asked afresh on each call. Load and Show do not consult it, so a Show without a ready ad is
// still passed inward.
bool InterstitialDecorator::IsReady() const { return adapter->IsReady(); }
void InterstitialDecorator::Load() { adapter->Load(); }
void InterstitialDecorator::Show(AdPlacement placement) { adapter->Show(std::move(placement)); }

void InterstitialDecorator::ClosedHandler(AdPlacement placement) { OnClosed.Invoke(std::move(placement)); }
// Unlike the banner's, this event carries no placement: an interstitial is loaded without one and
// gets it at Show.
void InterstitialDecorator::LoadSucceededHandler() { OnLoadSucceeded.Invoke(); }
void InterstitialDecorator::ImpressionSuccessHandler(ImpressionData impressionData) {
  OnImpressionSuccess.Invoke(std::move(impressionData));
}
void InterstitialDecorator::ShowSucceededHandler(AdPlacement placement) {
  OnShowSucceeded.Invoke(std::move(placement));
}
void InterstitialDecorator::ShowFailedHandler(AdPlacement placement, AdError error) {
  OnShowFailed.Invoke(std::move(placement), std::move(error));
}
void InterstitialDecorator::LoadFailedHandler(AdError error) { OnLoadFailed.Invoke(std::move(error)); }
void InterstitialDecorator::ClickHandler(AdPlacement placement) { OnClicked.Invoke(std::move(placement)); }

// ---- MrecDecorator

MrecDecorator::MrecDecorator(std::shared_ptr<IMrecAdapter> mrecAdapter)
    : mrecAdapter(Required(std::move(mrecAdapter), "MrecDecorator")) {
  IMrecAdapter& inner = *this->mrecAdapter;
  hooks_.Listen(inner.OnClicked, this, &MrecDecorator::ClickedHandler);
  hooks_.Listen(inner.OnImpressionSuccess, this, &MrecDecorator::ImpressionSuccessHandler);
  hooks_.Listen(inner.OnLoadFailed, this, &MrecDecorator::LoadFailedHandler);
  // The handler to override is LoadSuccessHandler, although the event and the other decorators say
  // LoadSucceeded.
  hooks_.Listen(inner.OnLoadSucceeded, this, &MrecDecorator::LoadSuccessHandler);
  hooks_.Listen(inner.OnDismissed, this, &MrecDecorator::DismissedHandler);
  hooks_.Listen(inner.OnExpanded, this, &MrecDecorator::ExpandedHandler);
}

MrecDecorator::~MrecDecorator() { hooks_.End(); }

bool MrecDecorator::IsReady() const { return mrecAdapter->IsReady(); }
// Show, Hide and SetPosition are final here, so a subclass can step in on readiness, loading and
// the events, but not on what is shown or where.
void MrecDecorator::Show(AdPlacement adPlacement) { mrecAdapter->Show(std::move(adPlacement)); }
void MrecDecorator::Hide() { mrecAdapter->Hide(); }
void MrecDecorator::Load() { mrecAdapter->Load(); }
void MrecDecorator::SetPosition(int x, int y) { mrecAdapter->SetPosition(x, y); }

void MrecDecorator::ExpandedHandler(AdPlacement placement) { OnExpanded.Invoke(std::move(placement)); }
void MrecDecorator::DismissedHandler(AdPlacement placement) { OnDismissed.Invoke(std::move(placement)); }
void MrecDecorator::LoadSuccessHandler() { OnLoadSucceeded.Invoke(); }
void MrecDecorator::LoadFailedHandler(AdError error) { OnLoadFailed.Invoke(std::move(error)); }
void MrecDecorator::ImpressionSuccessHandler(ImpressionData impressionData) {
  OnImpressionSuccess.Invoke(std::move(impressionData));
}
// Virtual here, unlike the click handlers of the banner and the interstitial.
void MrecDecorator::ClickedHandler(AdPlacement placement) { OnClicked.Invoke(std::move(placement)); }

// ---- RewardVideoDecorator

RewardVideoDecorator::RewardVideoDecorator(std::shared_ptr<IRewardVideoAdapter> adapter)
    : adapter(Required(std::move(adapter), "RewardVideoDecorator")) {
  // The eight hooks below are on separate events, so their order does not decide the order in
  // which handlers run.
  IRewardVideoAdapter& inner = *this->adapter;
  hooks_.Listen(inner.OnShowFailed, this, &RewardVideoDecorator::ShowFailedHandler);
  hooks_.Listen(inner.OnVideoOpened, this, &RewardVideoDecorator::VideoOpenedHandler);
  hooks_.Listen(inner.OnVideoClosed, this, &RewardVideoDecorator::VideoClosedHandler);
  hooks_.Listen(inner.OnRewarded, this, &RewardVideoDecorator::RewardHandler);
  hooks_.Listen(inner.OnLoadFailed, this, &RewardVideoDecorator::LoadFailedHandler);
  hooks_.Listen(inner.OnLoadSucceeded, this, &RewardVideoDecorator::LoadSucceededHandler);
  hooks_.Listen(inner.OnVideoClicked, this, &RewardVideoDecorator::VideoClickHandler);
  hooks_.Listen(inner.OnImpressionSuccess, this, &RewardVideoDecorator::ImpressionSuccessHandler);
}

RewardVideoDecorator::~RewardVideoDecorator() { hooks_.End(); }

bool RewardVideoDecorator::IsReady() const { return adapter->IsReady(); }
void RewardVideoDecorator::Load() { adapter->Load(); }
// The reward must go inward intact, because the events of this show hand it back; an override that
// swaps it changes what listeners receive.
void RewardVideoDecorator::Show(AdReward adReward, AdPlacement placement) {
  adapter->Show(std::move(adReward), std::move(placement));
}

void RewardVideoDecorator::LoadSucceededHandler() { OnLoadSucceeded.Invoke(); }
void RewardVideoDecorator::ImpressionSuccessHandler(ImpressionData impressionData) {
  OnImpressionSuccess.Invoke(std::move(impressionData));
}
void RewardVideoDecorator::VideoClickHandler(AdReward reward) { OnVideoClicked.Invoke(std::move(reward)); }
void RewardVideoDecorator::LoadFailedHandler(AdError error) { OnLoadFailed.Invoke(std::move(error)); }
// Reward and close are forwarded independently, in whatever order the wrapped adapter raises them.
// A subclass that needs both has to remember the first itself.
void RewardVideoDecorator::RewardHandler(AdReward reward) { OnRewarded.Invoke(std::move(reward)); }
void RewardVideoDecorator::VideoClosedHandler(AdReward reward) { OnVideoClosed.Invoke(std::move(reward)); }
void RewardVideoDecorator::VideoOpenedHandler(AdReward reward) { OnVideoOpened.Invoke(std::move(reward)); }
void RewardVideoDecorator::ShowFailedHandler(AdReward reward, AdError error) {
  OnShowFailed.Invoke(std::move(reward), std::move(error));
}

}  // namespace framework
