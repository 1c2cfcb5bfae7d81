/*
 * Checks the facade that puts header bidding in front of the mediation adapter. Both facades work
 * on one shared adapter object: initializing the outer one starts header bidding and then the
 * mediation SDK, and an ad adapter set on the outer one is stored in the inner one.
 */
#include "ads/amazon/amazon_adapter.h"

#include <gtest/gtest.h>

#include <memory>

#include "ads/max/max_adapter.h"
#include "engine/testing/world_test.h"
#include "framework/ads/null_ad_adapters.h"
#include "platform/ads/header_bidding_sdk.h"
#include "tests/ads/ads_test_support.h"

namespace {

using ads::AmazonMaxAdapter;
using ads::MaxAdapter;
using platform::HeaderBiddingSdk;
using platform::MediationSdk;

class AmazonAdapterTest : public engine::testing::WorldTest {};

TEST_F(AmazonAdapterTest, InitializeStartsHeaderBiddingThenAwaitsTheMediationSdk) {
  auto max = std::make_shared<MaxAdapter>(std::string(86, 'k'), "device-1");
  AmazonMaxAdapter facade("00000000-0000-4000-8000-000000000000", max);
  // The task runs at once up to its first wait. Header bidding is therefore ready on return, while
  // the mediation SDK has been started but not finished, and the task completes only some frames
  // later.
  engine::Task<> init = facade.Initialize();
  EXPECT_TRUE(HeaderBiddingSdk::IsInitialized());
  EXPECT_EQ(HeaderBiddingSdk::AppId(), "00000000-0000-4000-8000-000000000000");
  EXPECT_EQ(ads_test::Calls(HeaderBiddingSdk::Recorder()),
            (std::vector<std::string>{"Initialize", "SetMediationNetworkInfo"}));
  ASSERT_TRUE(HeaderBiddingSdk::NetworkInfo().has_value());
  EXPECT_EQ(static_cast<int>(HeaderBiddingSdk::NetworkInfo()->network), 5);
  EXPECT_EQ(MediationSdk::Recorder().Count("InitializeSdk"), 1);
  EXPECT_FALSE(init.IsCompleted());
  ASSERT_TRUE(StepUntil([&] { return init.IsCompleted(); }, 60));
  EXPECT_TRUE(MediationSdk::IsInitialized());
}

TEST_F(AmazonAdapterTest, TheDecoratedFacadesSettersFillTheMediationFacade) {
  auto max = std::make_shared<MaxAdapter>(std::string(86, 'k'), "device-1");
  AmazonMaxAdapter facade("00000000-0000-4000-8000-000000000000", max);
  auto mrec = framework::NullMrecAdapter::Instance();
  // A type of its own, so that the pointer comparisons below can only succeed if this very object
  // was passed on.
  struct Banner final : framework::IBannerAdapter {
    void Load(framework::AdPlacement, framework::BannerSize, framework::BannerPosition) override {}
    void Show() override {}
    void Hide() override {}
    void Destroy() override {}
  };
  auto banner = std::make_shared<Banner>();
  facade.SetBanner(banner);
  EXPECT_EQ(max->Banner(), banner);
  EXPECT_EQ(facade.Banner(), banner);
  // No such adapter was set, so the facade answers with the shared null instance and not with a
  // null pointer.
  EXPECT_EQ(facade.Mrec(), mrec);
}

}  // namespace
