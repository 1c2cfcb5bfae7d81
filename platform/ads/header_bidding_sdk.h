#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/scripted_ads.h"
#include "platform/core/sdk.h"

namespace platform {

// The mediation platforms the header-bidding SDK can hand its bids to, by the SDK's own numbers;
// only the one this game uses is named.
enum class MediationNetwork : int32_t { Unknown = 0, MaxMediation = 5 };

struct HeaderBiddingNetworkInfo {
  MediationNetwork network = MediationNetwork::Unknown;
};

enum class BidKind { Banner, Interstitial, Video };
const char* ToString(BidKind kind);

// A won bid, handed on opaquely to the mediation SDK.
struct BidResponse {
  std::string SlotId;
  BidKind Kind = BidKind::Banner;
  int Width = 0;
  int Height = 0;
  // The bid's price bucket, as the SDK encodes it.
  std::string PricePoint;
};

// A failed bid, handed on opaquely to the mediation SDK.
struct BidError {
  std::string SlotId;
  int Code = 0;
  std::string Message;
};

// One bid request on one slot. LoadAd sends it; exactly one of the listeners answers on a later
// frame (or none, in the never-answer mode). Disposing of it, or destroying it, drops the answer.
class BidRequest {
 public:
  static std::unique_ptr<BidRequest> Banner(const std::string& slotId, int width, int height);
  static std::unique_ptr<BidRequest> Interstitial(const std::string& slotId);
  static std::unique_ptr<BidRequest> Video(const std::string& slotId, int width, int height);

  ~BidRequest();
  BidRequest(const BidRequest&) = delete;
  BidRequest& operator=(const BidRequest&) = delete;

  void SetListeners(std::function<void(const BidResponse&)> onSuccess,
                    std::function<void(const BidError&)> onFailure);
  void LoadAd();
  void Dispose();

  const std::string& SlotId() const;
  BidKind Kind() const;
  int Width() const;
  int Height() const;
  bool IsDisposed() const;

 private:
  struct State;
  explicit BidRequest(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

// The header-bidding SDK stand-in. Bids are answered from the scripted-outcome core (keys: the
// slot id, then the kind names "banner", "interstitial", "video"); a fill is a won bid, a failure
// carries its error code. By default every bid wins after 200 ms.
class HeaderBiddingSdk {
 public:
  static void Initialize(const std::string& appId);
  static bool IsInitialized();
  static void SetMediationNetworkInfo(HeaderBiddingNetworkInfo info);

  // ---- Scripting and inspection.
  static ScriptedAds& Script();
  static const std::string& AppId();
  static std::optional<HeaderBiddingNetworkInfo> NetworkInfo();
  // Requests sent and not yet answered or disposed of.
  static int PendingBidCount();

  // "Initialize" {"appId"}, "SetMediationNetworkInfo" {"network"}, "CreateBannerRequest" {"slot",
  // "width", "height"}, "CreateInterstitialRequest" {"slot"}, "CreateVideoRequest" {"slot",
  // "width", "height"}, "LoadAd" {"slot", "kind"}, "Dispose" {"slot"}.
  static const platform::Recorder& Recorder();
  static void Reset();
};

}  // namespace platform
