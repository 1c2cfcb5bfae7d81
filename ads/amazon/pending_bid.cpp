/*
 * Runs one bid request at a time against a time-out and reports the outcome through callbacks.
 * Sending replaces the previous request and starts a timer; an answer stops the timer, and an
 * expired timer disposes of the request. The timer's presence is what marks a bid as waiting.
 */
#include "ads/amazon/pending_bid.h"

#include <utility>

#include "engine/log/log.h"
#include "engine/tasks/task.h"
#include "engine/tasks/tasks.h"

namespace ads {
namespace {

// Runs fn once `milliseconds` of unscaled time have passed, unless the token is cancelled first.
engine::Task<> ExpireAfter(int milliseconds, engine::CancellationToken token, std::function<void()> fn) {
  engine::Task<> delay = engine::Tasks::Delay(milliseconds, engine::DelayType::Unscaled, token);
  co_await delay;
  // Tested again after the wait, so a cancelled timer that resumes does not run fn.
  if (!token.IsCancellationRequested()) fn();
}

}  // namespace

PendingBid::~PendingBid() { Dispose(); }

void PendingBid::Send(std::unique_ptr<platform::BidRequest> request,
                      std::function<void(const platform::BidResponse&)> onSuccess,
                      std::function<void(const platform::BidError&)> onFailure,
                      std::function<void()> onTimedOut) {
  Dispose();
  request_ = std::move(request);
  request_->SetListeners(
      [this, onSuccess = std::move(onSuccess)](const platform::BidResponse& response) {
        StopTimer();
        if (onSuccess) onSuccess(response);
      },
      [this, onFailure = std::move(onFailure)](const platform::BidError& error) {
        StopTimer();
        if (onFailure) onFailure(error);
      });
  // Started before LoadAd, so that even an immediate answer would find a timer to stop.
  timer_.emplace();
  ExpireAfter(kTimeoutMs, timer_->Token(), [this, onTimedOut = std::move(onTimedOut)] {
    // The timer is cleared and the request disposed of before onTimedOut runs, so that callback
    // may send a new bid without its state being wiped afterwards.
    timer_.reset();
    if (request_) request_->Dispose();
    engine::Log::Error("Header-bidding " + format_ +
                       " bid got no answer within 10 s; the mediation load goes on without a bid");
    if (onTimedOut) onTimedOut();
  }).Forget();
  request_->LoadAd();
}

void PendingBid::SendThenLoad(std::unique_ptr<platform::BidRequest> request,
                              std::function<void(const platform::BidResponse&)> onSuccess,
                              std::function<void(const platform::BidError&)> onFailure,
                              std::function<void()> load) {
  Send(
      std::move(request),
      [onSuccess = std::move(onSuccess), load](const platform::BidResponse& response) {
        // Called without the empty test that Send makes, so SendThenLoad needs callable functions.
        // The answer goes first so that load can use what it stored.
        onSuccess(response);
        load();
      },
      [onFailure = std::move(onFailure), load](const platform::BidError& error) {
        onFailure(error);
        load();
      },
      load);
}

void PendingBid::Dispose() {
  StopTimer();
  if (request_) request_->Dispose();
}

void PendingBid::StopTimer() {
  if (!timer_) return;
  timer_->Cancel();
  timer_.reset();
}

}  // namespace ads
