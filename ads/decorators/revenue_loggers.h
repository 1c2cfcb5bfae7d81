#pragma once

#include <memory>
#include <string>

#include "framework/ads/ad_decorators.h"
#include "game/progress/game_data.h"

namespace ads {

// Sends a paid impression to the analytics SDK as "ad_impression", after writing its text form to the
// log at error level.
struct FirebaseAdRevenueUtils {
  static void LogAdRevenueEvent(const framework::ImpressionData& impressionData);
  // The "ad_platform" text: "ironSource", "AppLovin", "Admob", or empty for any other platform.
  static std::string PlatformName(framework::AdPlatform platform);
};

// Sends a paid impression to the social SDK as the app event "ad_impression_rev", after writing its
// text form to the log at error level.
struct FacebookAdRevenueUtils {
  static void LogAdRevenueEvent(const framework::ImpressionData& impressionData);
};

// The cost-centre revenue event "ad_revenue_sdk": level, level mode, format, value, "USD".
struct CostCenterLogEventHelper {
  static void LogAdRevenue(const framework::ImpressionData& impressionData, const game::GameData& gameData);
  static void LogAdRevenue(const std::string& adFormat, double revenue, const game::GameData& gameData);
  // "rewarded", "inter", "banner", or empty for any other format.
  static std::string FormatName(framework::AdFormat format);
};

// Adds revenue to the stored lifetime value (saved at once) and logs "LTV: " and the new value.
struct LtvLogger {
  static void Add(double revenue);
};

namespace detail {

// Throws ArgumentException when null.
std::shared_ptr<game::GameData> RequireGameData(std::shared_ptr<game::GameData> gameData);

// Reports each paid impression after passing it outward.
template <typename Base, typename Inner>
class ImpressionReporter : public Base {
 protected:
  explicit ImpressionReporter(std::shared_ptr<Inner> adapter) : Base(std::move(adapter)) {}
  virtual void Report(const framework::ImpressionData& impressionData) = 0;

  void ImpressionSuccessHandler(framework::ImpressionData impressionData) override {
    Base::ImpressionSuccessHandler(impressionData);
    Report(impressionData);
  }
};

using BannerReporter = ImpressionReporter<framework::BannerDecorator, framework::IBannerAdapter>;
using InterstitialReporter =
    ImpressionReporter<framework::InterstitialDecorator, framework::IInterstitialAdapter>;
using RewardVideoReporter =
    ImpressionReporter<framework::RewardVideoDecorator, framework::IRewardVideoAdapter>;

}  // namespace detail

// The banner revenue of the mobile-ads banner stack.
class FirebaseMeasureRevenueBanner final : public detail::BannerReporter {
 public:
  explicit FirebaseMeasureRevenueBanner(std::shared_ptr<framework::IBannerAdapter> adapter)
      : detail::BannerReporter(std::move(adapter)) {}

 protected:
  void Report(const framework::ImpressionData& d) override { FirebaseAdRevenueUtils::LogAdRevenueEvent(d); }
};

class LogLtvBanner final : public detail::BannerReporter {
 public:
  explicit LogLtvBanner(std::shared_ptr<framework::IBannerAdapter> adapter)
      : detail::BannerReporter(std::move(adapter)) {}

 protected:
  void Report(const framework::ImpressionData& d) override { LtvLogger::Add(d.Revenue); }
};

class LogLtvInterstitial final : public detail::InterstitialReporter {
 public:
  explicit LogLtvInterstitial(std::shared_ptr<framework::IInterstitialAdapter> adapter)
      : detail::InterstitialReporter(std::move(adapter)) {}

 protected:
  void Report(const framework::ImpressionData& d) override { LtvLogger::Add(d.Revenue); }
};

class LogLtvRewardVideo final : public detail::RewardVideoReporter {
 public:
  explicit LogLtvRewardVideo(std::shared_ptr<framework::IRewardVideoAdapter> adapter)
      : detail::RewardVideoReporter(std::move(adapter)) {}

 protected:
  void Report(const framework::ImpressionData& d) override { LtvLogger::Add(d.Revenue); }
};

class FacebookMeasureRevenueBanner final : public detail::BannerReporter {
 public:
  explicit FacebookMeasureRevenueBanner(std::shared_ptr<framework::IBannerAdapter> adapter)
      : detail::BannerReporter(std::move(adapter)) {}

 protected:
  void Report(const framework::ImpressionData& d) override { FacebookAdRevenueUtils::LogAdRevenueEvent(d); }
};

class FacebookMeasureRevenueInterstitial final : public detail::InterstitialReporter {
 public:
  explicit FacebookMeasureRevenueInterstitial(std::shared_ptr<framework::IInterstitialAdapter> adapter)
      : detail::InterstitialReporter(std::move(adapter)) {}

 protected:
  void Report(const framework::ImpressionData& d) override { FacebookAdRevenueUtils::LogAdRevenueEvent(d); }
};

class FacebookMeasureRevenueRewardVideo final : public detail::RewardVideoReporter {
 public:
  explicit FacebookMeasureRevenueRewardVideo(std::shared_ptr<framework::IRewardVideoAdapter> adapter)
      : detail::RewardVideoReporter(std::move(adapter)) {}

 protected:
  void Report(const framework::ImpressionData& d) override { FacebookAdRevenueUtils::LogAdRevenueEvent(d); }
};

// The cost-centre members read the level and mode from `gameData` at each impression.
template <typename Reporter, typename Inner>
class CostCenterReporter : public Reporter {
 protected:
  // Throws ArgumentException when `gameData` or `adapter` is null.
  CostCenterReporter(std::shared_ptr<game::GameData> gameData, std::shared_ptr<Inner> adapter)
      : Reporter(std::move(adapter)), gameData(detail::RequireGameData(std::move(gameData))) {}
  void Report(const framework::ImpressionData& d) override {
    CostCenterLogEventHelper::LogAdRevenue(d, *gameData);
  }

  const std::shared_ptr<game::GameData> gameData;
};

class LogCostCenterBannerRevenue final
    : public CostCenterReporter<detail::BannerReporter, framework::IBannerAdapter> {
 public:
  LogCostCenterBannerRevenue(std::shared_ptr<game::GameData> gameData,
                             std::shared_ptr<framework::IBannerAdapter> adapter)
      : CostCenterReporter(std::move(gameData), std::move(adapter)) {}
};

class LogCostCenterInterstitialRevenue final
    : public CostCenterReporter<detail::InterstitialReporter, framework::IInterstitialAdapter> {
 public:
  LogCostCenterInterstitialRevenue(std::shared_ptr<game::GameData> gameData,
                                   std::shared_ptr<framework::IInterstitialAdapter> adapter)
      : CostCenterReporter(std::move(gameData), std::move(adapter)) {}
};

class LogCostCenterRewardVideoRevenue final
    : public CostCenterReporter<detail::RewardVideoReporter, framework::IRewardVideoAdapter> {
 public:
  LogCostCenterRewardVideoRevenue(std::shared_ptr<game::GameData> gameData,
                                  std::shared_ptr<framework::IRewardVideoAdapter> adapter)
      : CostCenterReporter(std::move(gameData), std::move(adapter)) {}
};

}  // namespace ads
