/*
 * Turns ad records into text for logs and analytics and supplies the shared empty reward. The enum
 * overloads of ToString give names, and ImpressionData::ToString combines one of them with the
 * record's texts and a formatted revenue into a single line.
 */
#include "framework/ads/ad_records.h"

#include <cmath>

#include "framework/utilities/text/text_format.h"

namespace framework {

namespace {

// At least one integer digit and up to 339 decimals without trailing zeros: every decimal a double
// can carry, and never an exponent.
const std::string& RevenuePattern() {
  // Built once, on the first call, and shared afterwards; the pattern is 341 characters long.
  static const std::string pattern = "0." + std::string(339, '#');
  return pattern;
}

}  // namespace

// The reference stays valid because the object is a function-local static. Rewards compare by id,
// so a default-constructed AdReward equals this one.
const AdReward& AdReward::None() {
  static const AdReward none{std::string()};
  return none;
}

std::string ToString(AdErrorCode value) {
  switch (value) {
    case AdErrorCode::Unexpected:
      return "Unexpected";
    case AdErrorCode::NoAdToShow:
      return "NoAdToShow";
    case AdErrorCode::ServerResponseFailed:
      return "ServerResponseFailed";
    case AdErrorCode::NoInternet:
      return "NoInternet";
    case AdErrorCode::CannotShowWhileOtherShowing:
      return "CannotShowWhileOtherShowing";
    case AdErrorCode::CannotLoadWhileOtherShowing:
      return "CannotLoadWhileOtherShowing";
    case AdErrorCode::ReachPlacementCapLimit:
      return "ReachPlacementCapLimit";
    case AdErrorCode::ReachAdUnitDailyCapLimit:
      return "ReachAdUnitDailyCapLimit";
  }
  // Reached by values outside the enum: 42 gives "42". The switch has no default, which lets a
  // compiler warn when a new enumerator lacks a case.
  return std::to_string(static_cast<int32_t>(value));
}

std::string ToString(AdFormat value) {
  switch (value) {
    case AdFormat::Unidentified:
      return "Unidentified";
    case AdFormat::Banner:
      return "Banner";
    case AdFormat::Interstitial:
      return "Interstitial";
    case AdFormat::RewardedVideo:
      return "RewardedVideo";
    case AdFormat::AppOpen:
      return "AppOpen";
    case AdFormat::Mrec:
      return "Mrec";
    case AdFormat::CollapsibleBanner:
      return "CollapsibleBanner";
    case AdFormat::Native:
      return "Native";
  }
  // The values are powers of two, but combinations are not split: 3 gives "3", not Banner and
  // Interstitial.
  return std::to_string(static_cast<int32_t>(value));
}

std::string ToString(AdPlatform value) {
  switch (value) {
    // Its value is -1, yet it has a name, so "-1" is never written.
    case AdPlatform::Unidentified:
      return "Unidentified";
    case AdPlatform::IronSource:
      return "IronSource";
    case AdPlatform::Max:
      return "Max";
    case AdPlatform::Admob:
      return "Admob";
  }
  return std::to_string(static_cast<int32_t>(value));
}

std::string ToString(BannerSize value) {
  switch (value) {
    case BannerSize::Standard:
      return "Standard";
    case BannerSize::Medium:
      return "Medium";
    case BannerSize::Large:
      return "Large";
    case BannerSize::Adaptive:
      return "Adaptive";
  }
  return std::to_string(static_cast<int32_t>(value));
}

std::string ToString(BannerPosition value) {
  switch (value) {
    case BannerPosition::Top:
      return "Top";
    case BannerPosition::Bottom:
      return "Bottom";
  }
  return std::to_string(static_cast<int32_t>(value));
}

// The types are written with framework:: because the members AdPlatform, AdFormat and AdReward
// hide the type names inside the class. Three plain strings stand side by side in the parameters,
// so swapped arguments would still compile.
ImpressionData::ImpressionData(framework::AdPlatform adPlatform, std::string adNetwork, std::string adUnit,
                               std::string networkPlacement, AdPlacement inGamePlacement,
                               std::string rawAdFormat, framework::AdFormat adFormat, std::string currency,
                               double revenue, framework::AdReward adReward)
    : AdPlatform(adPlatform),
      AdNetwork(std::move(adNetwork)),
      AdUnit(std::move(adUnit)),
      RawAdFormat(std::move(rawAdFormat)),
      AdFormat(adFormat),
      Currency(std::move(currency)),
      Revenue(revenue),
      NetworkPlacement(std::move(networkPlacement)),
      InGamePlacement(std::move(inGamePlacement)),
      AdReward(std::move(adReward)) {}

std::string ImpressionData::ToString() const {
  // A negative zero would print as "-0"; a revenue has no sign to keep there.
  const double revenue = Revenue == 0.0 ? 0.0 : Revenue;
  // Platform, in-game placement and reward are left out. An empty text leaves two spaces in a row:
  // network "A", unit "u", no network placement, raw format "b", Banner, 0.5 and "USD" give
  // "Impression data: A u  b Banner 0.5 USD". The framework:: is needed since the member ToString
  // hides the free functions.
  return "Impression data: " + AdNetwork + " " + AdUnit + " " + NetworkPlacement + " " + RawAdFormat + " " +
         framework::ToString(AdFormat) + " " + TextFormat::FormatValue(FormatArg(revenue), RevenuePattern()) +
         " " + Currency;
}

}  // namespace framework
