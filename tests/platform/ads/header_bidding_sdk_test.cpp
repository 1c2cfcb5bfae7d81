/*
 * Checks that bid requests answer through their listeners on a later frame, and that a request
 * disposed or destroyed first stays silent. Outcomes come from a script keyed by slot, with a
 * default bid for a slot that has none. PendingBidCount is read beside the listeners to show that
 * no answer is left waiting.
 */
#include "platform/ads/header_bidding_sdk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/world_test.h"

namespace {

using platform::AdOutcome;
using platform::BidRequest;
using platform::HeaderBiddingSdk;

class HeaderBiddingSdkTest : public engine::testing::WorldTest {};

TEST_F(HeaderBiddingSdkTest, EachRequestGetsItsScriptedAnswerOnALaterFrame) {
  HeaderBiddingSdk::Script().Push("slot-b", AdOutcome::Fail(3, 0, "no bid"));
  std::vector<std::string> heard;
  auto banner = BidRequest::Banner("slot-a", 320, 50);
  auto failing = BidRequest::Interstitial("slot-b");
  banner->SetListeners([&](const platform::BidResponse& r) { heard.push_back("won " + r.SlotId); },
                       [&](const platform::BidError&) { heard.push_back("lost a"); });
  failing->SetListeners([&](const platform::BidResponse&) { heard.push_back("won b"); },
                        [&](const platform::BidError& e) {
                          heard.push_back("lost " + e.SlotId + " " + std::to_string(e.Code));
                        });
  banner->LoadAd();
  failing->LoadAd();
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(HeaderBiddingSdk::PendingBidCount(), 2);
  // Thirty frames are 500 ms, enough for both answers. The banner was loaded first yet answers
  // last, so arrival follows latency and not call order.
  Step(30);
  // The scripted failure answers on the next frame, the default bid after its 200 ms.
  EXPECT_EQ(heard, (std::vector<std::string>{"lost slot-b 3", "won slot-a"}));
  EXPECT_EQ(HeaderBiddingSdk::PendingBidCount(), 0);
}

TEST_F(HeaderBiddingSdkTest, ADisposedOrDestroyedRequestNeverAnswers) {
  int heard = 0;
  auto disposed = BidRequest::Video("v", 320, 480);
  auto destroyed = BidRequest::Video("v", 320, 480);
  for (auto* r : {disposed.get(), destroyed.get()}) {
    r->SetListeners([&](const platform::BidResponse&) { ++heard; },
                    [&](const platform::BidError&) { ++heard; });
    r->LoadAd();
  }
  disposed->Dispose();
  // Dispose leaves the object alive while reset destroys it, so both ways of dropping a load in
  // flight are covered.
  destroyed.reset();
  Step(60);
  EXPECT_EQ(heard, 0);
  EXPECT_EQ(HeaderBiddingSdk::PendingBidCount(), 0);
}

}  // namespace
