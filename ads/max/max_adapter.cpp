/*
 * Holds one replaceable adapter per ad format and brings up the mediation SDK. The constructor
 * passes on the key and user id, so both are set before Initialize can start the SDK. Initialize
 * hooks the SDK's answer, starts it and waits for a shared flag or a deadline. Its completion
 * therefore means that the wait is over, not that the SDK is up.
 */
#include "ads/max/max_adapter.h"

#include <functional>
#include <utility>

#include "engine/log/log.h"
#include "engine/runtime/time.h"
#include "engine/tasks/tasks.h"
#include "framework/ads/null_ad_adapters.h"
#include "platform/ads/mediation_sdk.h"

namespace ads {

MaxAdapter::MaxAdapter(const std::string& sdkKey, const std::string& userId)
    : Banner_(framework::NullBannerAdapter::Instance()),
      Interstitial_(framework::NullInterstitialAdapter::Instance()),
      RewardVideo_(framework::NullRewardVideoAdapter::Instance()),
      AppOpen_(framework::NullAppOpenAdapter::Instance()),
      Mrec_(framework::NullMrecAdapter::Instance()) {
  platform::MediationSdk::SetSdkKey(sdkKey);
  platform::MediationSdk::SetUserId(userId);
}

engine::Task<> MaxAdapter::Initialize() {
  // The wait touches only this shared flag, never the facade.
  auto initialized = std::make_shared<bool>(false);
  // Hooked before InitializeSdk, so an answer raised inside that call is not missed. The handler
  // holds its own share of the flag and can still set it after Initialize has finished.
  hooks_.Listen(platform::MediationSdk::OnSdkInitializedEvent(),
                [initialized](const platform::MediationSdkConfiguration&) { *initialized = true; });
  platform::MediationSdk::InitializeSdk();

  // The timeout is turned into seconds: a start at 3.5 s gives a deadline of 13.5 s.
  const double deadline = engine::Time::unscaledTimeAsDouble() + kInitializeTimeoutMs / 1000.0;
  std::function<bool()> answeredOrLate = [initialized, deadline] {
    return *initialized || engine::Time::unscaledTimeAsDouble() >= deadline;
  };
  engine::Task<> wait = engine::Tasks::WaitUntil(answeredOrLate);
  co_await wait;
  // The wait ends for either reason, so the flag is read again to tell an answer from a timeout.
  if (!*initialized)
    engine::Log::Error(
        "MaxAdapter.Initialize: the mediation SDK did not report its initialisation within 10 s; the ad "
        "stack goes on without waiting for it");
}

// As in the other setters, pointers handed out earlier still refer to the previous adapter, and a
// null argument would be stored and returned by the getter.
void MaxAdapter::SetBanner(std::shared_ptr<framework::IBannerAdapter> bannerAdapter) {
  Banner_ = std::move(bannerAdapter);
}
void MaxAdapter::SetInterstitial(std::shared_ptr<framework::IInterstitialAdapter> interstitialAdapter) {
  Interstitial_ = std::move(interstitialAdapter);
}
void MaxAdapter::SetRewardVideo(std::shared_ptr<framework::IRewardVideoAdapter> rewardVideoAdapter) {
  RewardVideo_ = std::move(rewardVideoAdapter);
}
void MaxAdapter::SetAppOpen(std::shared_ptr<framework::IAppOpenAdapter> appOpenAdapter) {
  AppOpen_ = std::move(appOpenAdapter);
}
void MaxAdapter::SetMrec(std::shared_ptr<framework::IMrecAdapter> mrecAdapter) {
  Mrec_ = std::move(mrecAdapter);
}

}  // namespace ads
