/*
 * Turns a paid impression into an analytics event, a social SDK event, a cost-centre event and an
 * addition to the stored lifetime value. The reporting decorators call these static helpers from
 * Report, once the impression has gone outward. The helpers keep no state of their own: the
 * lifetime value lives in GameData, and the level and mode are read from it at the moment of the
 * call.
 */
#include "ads/decorators/revenue_loggers.h"

#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/log/log.h"
#include "framework/events/exceptions.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/social/social_sdk.h"

namespace ads {

using framework::AdFormat;
using framework::AdPlatform;
using framework::ImpressionData;
using platform::Param;

// Fixed spellings for the analytics event; the social event uses framework::ToString instead. An
// unlisted platform still sends its event, with an empty "ad_platform".
std::string FirebaseAdRevenueUtils::PlatformName(AdPlatform platform) {
  switch (platform) {
    case AdPlatform::IronSource:
      return "ironSource";
    case AdPlatform::Max:
      return "AppLovin";
    case AdPlatform::Admob:
      return "Admob";
    default:
      return "";
  }
}

namespace {

// The impression as both revenue events give it; only the platform's spelling differs.
std::vector<Param> RevenueParams(const ImpressionData& d, std::string platformName) {
  // The revenue goes out unconverted, beside the impression's own currency.
  return {
      {"ad_platform", std::move(platformName)},       {"ad_source", d.AdNetwork}, {"ad_unit_name", d.AdUnit},
      {"ad_format", framework::ToString(d.AdFormat)}, {"currency", d.Currency},   {"value", d.Revenue}};
}

}  // namespace

void FirebaseAdRevenueUtils::LogAdRevenueEvent(const ImpressionData& impressionData) {
  engine::Log::Error(impressionData.ToString());
  platform::AnalyticsSdk::LogEvent("ad_impression",
                                   RevenueParams(impressionData, PlatformName(impressionData.AdPlatform)));
}

void FacebookAdRevenueUtils::LogAdRevenueEvent(const ImpressionData& impressionData) {
  engine::Log::Error(impressionData.ToString());
  // The optional argument after the event name stays empty; the revenue travels as the "value"
  // parameter.
  platform::SocialSdk::LogAppEvent(
      "ad_impression_rev", std::nullopt,
      RevenueParams(impressionData, framework::ToString(impressionData.AdPlatform)));
}

std::string CostCenterLogEventHelper::FormatName(AdFormat format) {
  switch (format) {
    case AdFormat::RewardedVideo:
      return "rewarded";
    case AdFormat::Interstitial:
      return "inter";
    case AdFormat::Banner:
      return "banner";
    default:
      return "";
  }
}

void CostCenterLogEventHelper::LogAdRevenue(const ImpressionData& impressionData,
                                            const game::GameData& gameData) {
  // A format that FormatName does not list is still reported, with an empty "ad_format".
  LogAdRevenue(FormatName(impressionData.AdFormat), impressionData.Revenue, gameData);
}

void CostCenterLogEventHelper::LogAdRevenue(const std::string& adFormat, double revenue,
                                            const game::GameData& gameData) {
  // The level is sent as text and the revenue as a number: level order 12 becomes "12", while 0.5
  // stays a double.
  platform::AnalyticsSdk::LogEvent("ad_revenue_sdk", {{"level", std::to_string(gameData.CurrentLevelOrder())},
                                                      {"level_mode", gameData.CurrentGameMode()},
                                                      {"ad_format", adFormat},
                                                      {"value", revenue},
                                                      {"currency", "USD"}});
}

void LtvLogger::Add(double revenue) {
  game::GameData::SetLtv(game::GameData::Ltv() + revenue);
  engine::Log::Info("LTV: " + fmt::format("{:.20f}", game::GameData::Ltv()));
}

namespace detail {

// Checking at construction lets CostCenterReporter::Report dereference its game data without a
// test at each impression.
std::shared_ptr<game::GameData> RequireGameData(std::shared_ptr<game::GameData> gameData) {
  if (!gameData) throw framework::ArgumentException("LogCostCenter: the game data is null");
  return gameData;
}

}  // namespace detail

}  // namespace ads
