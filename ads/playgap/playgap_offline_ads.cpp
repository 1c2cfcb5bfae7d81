#include "ads/playgap/playgap_offline_ads.h"

#include <fstream>
#include <memory>
#include <utility>

#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "platform/ads/offline_ads_sdk.h"

namespace ads {
namespace {

using platform::OfflineAdsSdk;

void Report(std::vector<std::string>* errors, std::string text) {
  engine::Log::Error(text);
  if (errors != nullptr) errors->push_back(std::move(text));
}

// The service the game reaches through the boot services, installed when the ad layer is linked.
const bool kInstalled = [] {
  auto service = std::make_shared<PlaygapOfflineAds>();
  game::BootServices::SetOfflineAds(service);
  std::weak_ptr<PlaygapOfflineAds> weak = service;
  engine::Runtime::AddReset(engine::ResetStage::Services, [weak] {
    if (auto alive = weak.lock()) alive->ClearHandlers();
  });
  return true;
}();

}  // namespace

PlaygapOfflineAds::PlaygapOfflineAds() { (void)kInstalled; }

std::string PlaygapOfflineAds::LoadApiKey(const std::filesystem::path& file,
                                          std::vector<std::string>* errors) {
  const std::string where = "Offline ads: " + file.filename().string() + ": \"" + kApiKeyField + "\"";
  std::ifstream in(file);
  if (!in) {
    Report(errors, "Offline ads: cannot read " + file.string() + "; no offline-ads key");
    return {};
  }
  const platform::Json json = platform::Json::parse(in, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    Report(errors, "Offline ads: " + file.filename().string() + " is not a JSON object; no offline-ads key");
    return {};
  }
  auto section = json.find("offlineAds");
  if (section == json.end() || !section->is_object() || !section->contains("apiKey")) {
    Report(errors, where + " is missing");
    return {};
  }
  const platform::Json& value = (*section)["apiKey"];
  if (!value.is_string() || !OfflineAdsSdk::IsApiKey(value.get<std::string>())) {
    Report(errors, where + " is not 16 letters and digits");
    return {};
  }
  return value.get<std::string>();
}

bool PlaygapOfflineAds::InitializeFromSettings(const std::filesystem::path& file) {
  const std::string key = LoadApiKey(file);
  if (key.empty()) return false;
  bootInitialization_ = true;
  Initialize(key);
  return true;
}

void PlaygapOfflineAds::Hook() {
  if (hookedGeneration_ == OfflineAdsSdk::Generation()) return;
  hookedGeneration_ = OfflineAdsSdk::Generation();
  sdkHooks_.Dispose();
  sdkHooks_ += OfflineAdsSdk::OnInitializationComplete().Subscribe(
      [this](std::optional<std::string> error) { InitializationCompleted(error); });
  sdkHooks_ += OfflineAdsSdk::OnShowCompleted().Subscribe([this] { OnShowCompleted.Invoke(); });
  sdkHooks_ += OfflineAdsSdk::OnUserEarnedReward().Subscribe(
      [this](std::string rewardId) { OnUserEarnedReward.Invoke(rewardId); });
  sdkHooks_ += OfflineAdsSdk::OnUserClaimedRewards().Subscribe(
      [this](std::vector<std::string> rewardIds) { OnUserClaimedRewards.Invoke(rewardIds); });
  sdkHooks_ += OfflineAdsSdk::OnBannerShowFailed().Subscribe(
      [this](std::string error) { OnBannerShowFailed.Invoke(error); });
  sdkHooks_ += OfflineAdsSdk::OnBannerShowImpression().Subscribe(
      [this](std::string info) { OnBannerShowImpression.Invoke(info); });
}

void PlaygapOfflineAds::InitializationCompleted(const std::optional<std::string>& error) {
  if (bootInitialization_) {
    bootInitialization_ = false;
    if (!error) {
      engine::Log::Error("Initialization playgap completed triggered");
      CreateBanner();
      HideBanner();
    } else {
      engine::Log::Error("Initialzation playgap failed triggered: " + *error);
    }
  }
  OnInitializationComplete.Invoke(error);
}

void PlaygapOfflineAds::Initialize(const std::string& apiKey) {
  Hook();
  OfflineAdsSdk::Initialize(apiKey);
}

void PlaygapOfflineAds::CreateBanner() {
  Hook();
  OfflineAdsSdk::CreateBanner(platform::OfflineBannerPosition::BottomCenter);
}

void PlaygapOfflineAds::ShowBanner() {
  Hook();
  OfflineAdsSdk::ShowBanner();
}

void PlaygapOfflineAds::HideBanner() {
  Hook();
  OfflineAdsSdk::HideBanner();
}

void PlaygapOfflineAds::ShowInterstitial() {
  Hook();
  OfflineAdsSdk::ShowInterstitial();
}

void PlaygapOfflineAds::ShowRewarded() {
  Hook();
  OfflineAdsSdk::ShowRewarded();
}

void PlaygapOfflineAds::ObserveNetwork(std::function<void(bool connected)> observer) {
  Hook();
  OfflineAdsSdk::ObserveNetwork(std::move(observer));
}

game::IOfflineAds::Rewards PlaygapOfflineAds::CheckRewards() {
  Hook();
  platform::OfflineRewards rewards = OfflineAdsSdk::CheckRewards();
  return Rewards{std::move(rewards.claimed), std::move(rewards.unclaimed)};
}

void PlaygapOfflineAds::ClaimRewards() {
  Hook();
  OfflineAdsSdk::ClaimRewards();
}

void PlaygapOfflineAds::ClearHandlers() {
  OnInitializationComplete.Clear();
  OnShowCompleted.Clear();
  OnUserEarnedReward.Clear();
  OnUserClaimedRewards.Clear();
  OnBannerShowFailed.Clear();
  OnBannerShowImpression.Clear();
  bootInitialization_ = false;
}

}  // namespace ads
