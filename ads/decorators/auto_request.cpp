/*
 * Closes a reload loop around each ad format. A failed load goes to the strategy's Request, the
 * strategy later raises OnRequest, requestHooks_ routes that to RequestHandler, and its Load ends
 * in one of the load handlers again. A reload enters the stack at this layer and travels inward,
 * so decorators wrapped around this one do not see the Load call, only its results.
 */
#include "ads/decorators/auto_request.h"

#include <string>
#include <utility>

#include "framework/events/exceptions.h"

namespace ads {

using framework::AdError;
using framework::AdPlacement;
using framework::AdReward;

namespace {

// Called from the member initialisers, so a null strategy throws before the constructor body
// dereferences it. The name in `what` leads the message, as in "AutoRequestBanner: the request
// strategy is null".
std::shared_ptr<IRequestStrategy> Required(std::shared_ptr<IRequestStrategy> strategy, const char* what) {
  if (!strategy) throw framework::ArgumentException(std::string(what) + ": the request strategy is null");
  return strategy;
}

}  // namespace

// ---- AutoRequestBanner

AutoRequestBanner::AutoRequestBanner(std::shared_ptr<IRequestStrategy> requestStrategy,
                                     std::shared_ptr<framework::IBannerAdapter> adapter)
    : BannerDecorator(std::move(adapter)),
      requestStrategy(Required(std::move(requestStrategy), "AutoRequestBanner")) {
  // The `this->` matters: the parameter of the same name has been moved from and is null by now,
  // while the member holds the strategy.
  requestHooks_.Listen(this->requestStrategy->OnRequest, this, &AutoRequestBanner::RequestHandler);
}

void AutoRequestBanner::LoadFailedHandler(AdError error) {
  BannerDecorator::LoadFailedHandler(std::move(error));
  // The strategy decides whether this counts: ExponentialCooldown drops it while a wait is
  // pending.
  requestStrategy->Request();
}

void AutoRequestBanner::LoadSucceededHandler(AdPlacement placement) {
  BannerDecorator::LoadSucceededHandler(std::move(placement));
  // Without this the waits would go on growing across successes. With a base of 2, three failures
  // in a row wait 2, 4 and 8 seconds; after a success the next failure waits 2 again.
  requestStrategy->MarkSuccess();
}

// A banner load needs a placement, size and position, so the last ones are sent again; the other
// formats load without arguments.
void AutoRequestBanner::RequestHandler() { Load(LastPlacement(), LastSize(), LastPosition()); }

// ---- AutoRequestInterstitial

AutoRequestInterstitial::AutoRequestInterstitial(std::shared_ptr<IRequestStrategy> requestStrategy,
                                                 std::shared_ptr<framework::IInterstitialAdapter> adapter)
    : InterstitialDecorator(std::move(adapter)),
      requestStrategy(Required(std::move(requestStrategy), "AutoRequestInterstitial")) {
  // Two decorators given the same strategy would both reload on each OnRequest and share one
  // failure count.
  requestHooks_.Listen(this->requestStrategy->OnRequest, this, &AutoRequestInterstitial::RequestHandler);
}

void AutoRequestInterstitial::LoadFailedHandler(AdError error) {
  InterstitialDecorator::LoadFailedHandler(std::move(error));
  requestStrategy->Request();
}

void AutoRequestInterstitial::LoadSucceededHandler() {
  InterstitialDecorator::LoadSucceededHandler();
  requestStrategy->MarkSuccess();
}

void AutoRequestInterstitial::ShowFailedHandler(AdPlacement placement, AdError error) {
  InterstitialDecorator::ShowFailedHandler(std::move(placement), std::move(error));
  // Loads without a wait, yet cannot spin on load failures: if this load fails, LoadFailedHandler
  // takes over and the back-off applies.
  Load();
}

void AutoRequestInterstitial::ClosedHandler(AdPlacement placement) {
  InterstitialDecorator::ClosedHandler(std::move(placement));
  Load();
}

void AutoRequestInterstitial::RequestHandler() { Load(); }

// ---- AutoRequestMrec

AutoRequestMrec::AutoRequestMrec(std::shared_ptr<IRequestStrategy> requestStrategy,
                                 std::shared_ptr<framework::IMrecAdapter> adapter)
    : MrecDecorator(std::move(adapter)),
      requestStrategy(Required(std::move(requestStrategy), "AutoRequestMrec")) {
  requestHooks_.Listen(this->requestStrategy->OnRequest, this, &AutoRequestMrec::RequestHandler);
}

void AutoRequestMrec::LoadFailedHandler(AdError error) {
  MrecDecorator::LoadFailedHandler(std::move(error));
  requestStrategy->Request();
}

// The MREC has no close or show-failure override here, so its reloads come from failed loads
// alone.
void AutoRequestMrec::LoadSuccessHandler() {
  MrecDecorator::LoadSuccessHandler();
  requestStrategy->MarkSuccess();
}

void AutoRequestMrec::RequestHandler() { Load(); }

// ---- AutoRequestRewardVideo

AutoRequestRewardVideo::AutoRequestRewardVideo(std::shared_ptr<IRequestStrategy> requestStrategy,
                                               std::shared_ptr<framework::IRewardVideoAdapter> adapter)
    : RewardVideoDecorator(std::move(adapter)),
      requestStrategy(Required(std::move(requestStrategy), "AutoRequestRewardVideo")) {
  requestHooks_.Listen(this->requestStrategy->OnRequest, this, &AutoRequestRewardVideo::RequestHandler);
}

void AutoRequestRewardVideo::LoadFailedHandler(AdError error) {
  RewardVideoDecorator::LoadFailedHandler(std::move(error));
  requestStrategy->Request();
}

void AutoRequestRewardVideo::LoadSucceededHandler() {
  RewardVideoDecorator::LoadSucceededHandler();
  requestStrategy->MarkSuccess();
}

void AutoRequestRewardVideo::ShowFailedHandler(AdReward reward, AdError error) {
  RewardVideoDecorator::ShowFailedHandler(std::move(reward), std::move(error));
  Load();
}

void AutoRequestRewardVideo::VideoClosedHandler(AdReward reward) {
  RewardVideoDecorator::VideoClosedHandler(std::move(reward));
  // The reward is passed outward unexamined, so the next video loads whether or not this one was
  // watched to the end.
  Load();
}

void AutoRequestRewardVideo::RequestHandler() { Load(); }

}  // namespace ads
