#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace framework {

// Where in the game an ad is requested. The text means nothing to the ad layer; callers pick their own.
struct AdPlacement {
  std::string location;

  AdPlacement() = default;
  explicit AdPlacement(std::string location) : location(std::move(location)) {}

  const std::string& ToString() const { return location; }
  friend bool operator==(const AdPlacement&, const AdPlacement&) = default;
};

// The reward a rewarded video is shown for; events of a show carry it back so callers tell shows apart.
struct AdReward {
  std::string RewardId;

  AdReward() = default;
  explicit AdReward(std::string rewardId) : RewardId(std::move(rewardId)) {}

  // The reward with the empty id.
  static const AdReward& None();

  friend bool operator==(const AdReward&, const AdReward&) = default;
};

enum class AdErrorCode : int32_t {
  Unexpected = 0,
  NoAdToShow = 1,
  ServerResponseFailed = 2,
  NoInternet = 3,
  CannotShowWhileOtherShowing = 4,
  CannotLoadWhileOtherShowing = 5,
  ReachPlacementCapLimit = 6,
  ReachAdUnitDailyCapLimit = 7,
};

// The names double as the ad-format texts of analytics records.
enum class AdFormat : int32_t {
  Unidentified = 0,
  Banner = 1,
  Interstitial = 2,
  RewardedVideo = 4,
  AppOpen = 8,
  Mrec = 16,
  CollapsibleBanner = 32,
  Native = 64,
};

// The mediation platform that served an impression.
enum class AdPlatform : int32_t {
  Unidentified = -1,
  IronSource = 0,
  Max = 1,
  Admob = 2,
};

enum class BannerSize : int32_t { Standard = 0, Medium = 1, Large = 2, Adaptive = 3 };

enum class BannerPosition : int32_t { Top = 0, Bottom = 1 };

// Enumerator names ("RewardedVideo", "Max"); a value without a name is written as its number.
std::string ToString(AdErrorCode value);
std::string ToString(AdFormat value);
std::string ToString(AdPlatform value);
std::string ToString(BannerSize value);
std::string ToString(BannerPosition value);

// The failure of a load or a show, as the ad service reported it.
struct AdError {
  AdPlacement Placement;
  AdErrorCode ErrorCode = AdErrorCode::Unexpected;
  std::string Message;

  AdError() = default;
  AdError(AdPlacement placement, AdErrorCode errorCode, std::string message)
      : Placement(std::move(placement)), ErrorCode(errorCode), Message(std::move(message)) {}

  friend bool operator==(const AdError&, const AdError&) = default;
};

// One paid impression. The default record has no texts, no revenue, format Unidentified and
// platform IronSource (the platform's zero value).
struct ImpressionData {
  framework::AdPlatform AdPlatform = framework::AdPlatform::IronSource;
  std::string AdNetwork;
  std::string AdUnit;
  std::string RawAdFormat;
  framework::AdFormat AdFormat = framework::AdFormat::Unidentified;
  std::string Currency;
  double Revenue = 0.0;
  std::string NetworkPlacement;
  AdPlacement InGamePlacement;
  framework::AdReward AdReward;

  ImpressionData() = default;
  // Note the order: the network placement and in-game placement come before the formats.
  ImpressionData(framework::AdPlatform adPlatform, std::string adNetwork, std::string adUnit,
                 std::string networkPlacement, AdPlacement inGamePlacement, std::string rawAdFormat,
                 framework::AdFormat adFormat, std::string currency, double revenue,
                 framework::AdReward adReward);

  // "Impression data: network unit placement rawFormat Format revenue currency", the revenue in
  // plain decimals (never an exponent, no trailing zeros).
  std::string ToString() const;

  friend bool operator==(const ImpressionData&, const ImpressionData&) = default;
};

}  // namespace framework
