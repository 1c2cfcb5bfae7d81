/*
 * Loads one app-open ad, lets it expire, and shows it when the app returns to the foreground. The
 * launcher hears of the return, checks the two switches and asks the manager to show; when the ad
 * closes or fails to present, the manager drops it and loads the next. Showing never starts a
 * load, so LoadAd must have succeeded before a return can bring up an ad. The manager, the
 * switches and the shown event share one process-wide record that is reset with the engine's
 * services.
 */
#include "ads/admob/app_open_ad_manager.h"

#include <chrono>
#include <utility>

#include "ads/settings/ad_settings.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "game/context/boot_services.h"
#include "platform/analytics/analytics_sdk.h"

namespace ads {

ENGINE_REGISTER(AppOpenAdLauncher).Base<engine::Behaviour>();

namespace {

class InMemoryResumeFlags final : public IResumeAdFlags {
 public:
  // Fixed at true, so only switches handed in through SetResumeFlags can turn the resume ad off.
  bool ConfigResumeApp() const override { return true; }
  bool ResumeFromAds() const override { return resumeFromAds_; }
  void SetResumeFromAds(bool value) override { resumeFromAds_ = value; }

 private:
  bool resumeFromAds_ = false;
};

struct Statics {
  std::shared_ptr<AppOpenAdManager> instance;
  std::shared_ptr<IResumeAdFlags> flags = std::make_shared<InMemoryResumeFlags>();
  // Kept beside the manager and not inside it, so subscribing to the event does not create a
  // manager.
  engine::Event<> onAdShown;
};

Statics& S() {
  static Statics* statics = [] {
    auto* s = new Statics();  // lives for the process
    // The record is overwritten in place and not reallocated, so the captured pointer stays valid.
    // The reset lets go of the manager, and the next Instance call makes a new one from the ad
    // settings.
    engine::Runtime::AddReset(engine::ResetStage::Services, [s] { *s = Statics(); });
    return s;
  }();
  return *statics;
}

// What the game core asks of the manager. A manager not yet made shows nothing, so asking does not
// make one.
class GameAppOpenAds final : public game::IAppOpenAds {
 public:
  bool IsShowingAd() const override { return S().instance && S().instance->isShowingAd(); }
  void SetResumeFromAds(bool value) override { AppOpenAdManager::SetResumeFromAds(value); }
};

}  // namespace

AppOpenAdManager::AppOpenAdManager(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

std::shared_ptr<game::IAppOpenAds> AppOpenAdManager::ForGame() { return std::make_shared<GameAppOpenAds>(); }

AppOpenAdManager& AppOpenAdManager::Instance() {
  Statics& s = S();
  // Ownership by a shared_ptr is required: without it weak_from_this in LoadAOA would give an
  // empty pointer and the load's answer would be ignored.
  if (!s.instance) s.instance = std::make_shared<AppOpenAdManager>(AdSettings::Load().AdmobAppOpenUnitId);
  return *s.instance;
}

bool AppOpenAdManager::ConfigResumeApp() { return S().flags->ConfigResumeApp(); }
bool AppOpenAdManager::ResumeFromAds() { return S().flags->ResumeFromAds(); }
void AppOpenAdManager::SetResumeFromAds(bool value) { S().flags->SetResumeFromAds(value); }

void AppOpenAdManager::SetResumeFlags(std::shared_ptr<IResumeAdFlags> flags) {
  S().flags = flags ? std::move(flags) : std::make_shared<InMemoryResumeFlags>();
}

engine::Event<>& AppOpenAdManager::OnAdShown() { return S().onAdShown; }

bool AppOpenAdManager::IsAdAvailable() const {
  if (!ad) return false;
  // Hours held as a double keep their fraction: after 3 h 30 min the age is 3.5 and the ad still
  // counts, while at exactly 4.0 it no longer does.
  const std::chrono::duration<double, std::ratio<3600>> age = engine::Clock::Now() - loadTime;
  return age.count() < kValidHours;
}

void AppOpenAdManager::LoadAd() { LoadAOA(); }

void AppOpenAdManager::LoadAOA() {
  engine::Log::Info("LoadAOA");
  engine::Log::Info("Start request Open App Ads Tier " + std::to_string(tierIndex));
  // The answer can arrive after a reset has released the manager, so the callback holds it weakly
  // and does nothing once it is gone.
  std::weak_ptr<AppOpenAdManager> weak = weak_from_this();
  platform::AppOpenAd::Load(
      adUnitId_, platform::AdRequest{},
      [weak](std::shared_ptr<platform::AppOpenAd> loaded, std::optional<platform::MobileAdsError> error) {
        const std::shared_ptr<AppOpenAdManager> self = weak.lock();
        if (!self) return;
        if (!error && loaded) {
          self->ad = std::move(loaded);
          self->tierIndex = 1;
          self->loadTime = engine::Clock::Now();
          return;
        }
        engine::Log::InfoF("Failed to load the ad. (reason: {0}), tier {1}", error ? error->Message : "",
                           self->tierIndex);
        // The tier counts attempts and does not change the unit asked for. Failures move it from 1
        // to 2 to 3, each followed at once by another request; the third failure makes it 4, which
        // puts it back to 1 and ends the run until the next LoadAd.
        self->tierIndex += 1;
        if (self->tierIndex >= kMaxTiers + 1) {
          self->tierIndex = 1;
          return;
        }
        self->LoadAOA();
      });
}

void AppOpenAdManager::ShowAdIfAvailable() {
  // An ad already handed to the SDK is not shown again while its opened event is on the way.
  if (!IsAdAvailable() || isShowingAd_ || !ad->CanShowAd()) return;
  // Ends the subscriptions to the ad shown before, so the handlers serve one ad at a time. The new
  // ones are made before Show, so that no event of the presentation is missed.
  adHandlers_.End();
  adHandlers_.Listen(ad->OnAdFullScreenContentClosed, this, &AppOpenAdManager::ClosedHandler);
  adHandlers_.Listen(ad->OnAdFullScreenContentFailed, this, &AppOpenAdManager::FailedHandler);
  adHandlers_.Listen(ad->OnAdFullScreenContentOpened, this, &AppOpenAdManager::OpenedHandler);
  adHandlers_.Listen(ad->OnAdImpressionRecorded, this, &AppOpenAdManager::ImpressionHandler);
  adHandlers_.Listen(ad->OnAdPaid, this, &AppOpenAdManager::PaidHandler);
  ad->Show();
}

void AppOpenAdManager::OpenedHandler() {
  engine::Log::Info("Displayed app open ad");
  isShowingAd_ = true;
  // ClosedHandler and FailedHandler set the scale back to 1. Any further way of ending the ad
  // would have to do the same, or scaled time would stay stopped.
  engine::Time::SetTimeScale(0.f);
  OnAdShown().Invoke();
}

void AppOpenAdManager::ClosedHandler() {
  engine::Log::Info("Closed app open ad");
  // Dropped before the reload, so IsAdAvailable stays false until the new ad has arrived.
  ad = nullptr;
  isShowingAd_ = false;
  engine::Time::SetTimeScale(1.f);
  LoadAd();
}

// Presentation can fail before OpenedHandler has run, so the flag and the time scale are put to
// their idle values whether or not they were changed.
void AppOpenAdManager::FailedHandler(const platform::MobileAdsError& error) {
  engine::Log::Info("Failed to present the ad (reason: " + error.Message + ")");
  ad = nullptr;
  isShowingAd_ = false;
  LoadAd();
  engine::Time::SetTimeScale(1.f);
}

void AppOpenAdManager::ImpressionHandler() { engine::Log::Info("Recorded ad impression"); }

void AppOpenAdManager::PaidHandler(const platform::AdValue& adValue) {
  if (!ad) return;
  // Micro-units to whole units: 12000 becomes 0.012.
  const float value = static_cast<float>(adValue.Value) / 1000000.f;
  platform::AnalyticsSdk::LogEvent("ad_impression_admob", {{"ad_platform", "admob"},
                                                           {"ad_format", "appopen"},
                                                           {"currency", "USD"},
                                                           {"value", static_cast<double>(value)}});
}

void AppOpenAdLauncher::OnApplicationPause(bool paused) {
  if (paused) return;
  // Instance is reached only when both switches allow an ad, so a suppressed return does not
  // create the manager.
  if (AppOpenAdManager::ConfigResumeApp() && !AppOpenAdManager::ResumeFromAds())
    AppOpenAdManager::Instance().ShowAdIfAvailable();
  // Cleared after the test and on every return, even one that showed nothing, so one
  // SetResumeFromAds(true) holds back a single return. Clearing it before the test would cancel
  // the suppression.
  AppOpenAdManager::SetResumeFromAds(false);
}

}  // namespace ads
