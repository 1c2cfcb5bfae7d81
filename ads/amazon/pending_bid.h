#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/tasks/cancellation.h"
#include "platform/ads/header_bidding_sdk.h"

namespace ads {

// The current bid request of one header-bidding adapter. A bid that never answered would hold back
// the mediation load behind it for good, so each bid gets kTimeoutMs of unscaled time: then the
// request is disposed of (a late answer is dropped), an error line names the format, and the
// time-out callback lets the mediation load go on without a bid.
class PendingBid {
 public:
  static constexpr int kTimeoutMs = 10000;

  // `format` names the adapter's format in the error line (never the slot: it is an account value).
  explicit PendingBid(std::string format) : format_(std::move(format)) {}
  // Disposes of the request and stops the time-out, so no callback outlives the owner.
  ~PendingBid();
  PendingBid(const PendingBid&) = delete;
  PendingBid& operator=(const PendingBid&) = delete;

  // Disposes of the previous request, then sends `request`. Exactly one of the callbacks runs, on
  // a later frame: the bid's answer, or the time-out.
  void Send(std::unique_ptr<platform::BidRequest> request,
            std::function<void(const platform::BidResponse&)> onSuccess,
            std::function<void(const platform::BidError&)> onFailure, std::function<void()> onTimedOut);
  // Send for the full-screen formats: `load` (the mediation load) follows whichever callback ran.
  void SendThenLoad(std::unique_ptr<platform::BidRequest> request,
                    std::function<void(const platform::BidResponse&)> onSuccess,
                    std::function<void(const platform::BidError&)> onFailure, std::function<void()> load);
  // Disposes of the current request (if any) and stops its time-out.
  void Dispose();

  // The current request; null before the first bid.
  const platform::BidRequest* Request() const { return request_.get(); }
  bool IsWaiting() const { return timer_.has_value(); }

 private:
  void StopTimer();

  std::string format_;
  std::unique_ptr<platform::BidRequest> request_;
  std::optional<engine::CancellationTokenSource> timer_;
};

}  // namespace ads
