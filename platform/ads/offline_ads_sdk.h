#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/scripted_ads.h"
#include "platform/core/sdk.h"

namespace platform {

// Where the offline banner sits; the game uses bottom centre only.
enum class OfflineBannerPosition { BottomCenter, TopCenter };
const char* ToString(OfflineBannerPosition position);

// The reward ids the SDK holds for ads watched offline; a list the SDK has nothing for is missing.
struct OfflineRewards {
  std::optional<std::vector<std::string>> claimed;
  std::optional<std::vector<std::string>> unclaimed;
};

// The offline-ads SDK stand-in: its own cached banner, interstitials and rewarded ads, shown while
// the device has no connection, a network observer and rewards the player claims later. Every call
// is process-wide; answers come through the callbacks on later frames, never inside the call.
//
// Shows are answered from the scripted-outcome core (keys "banner", "interstitial", "rewarded"):
// by default the banner makes its impression after 100 ms and a full-screen ad is over after the
// show outcome's duration (2 s). A failed banner show raises OnBannerShowFailed with the outcome's
// message; a full-screen show with no ad (a failure, or before the initialisation) raises nothing,
// as the SDK reports nothing then.
//
// The API key is kept but never recorded or written anywhere: the recorder notes its length only.
class OfflineAdsSdk {
 public:
  static constexpr std::size_t kApiKeyLength = 16;
  // 16 letters and digits.
  static bool IsApiKey(std::string_view text);

  // OnInitializationComplete answers on a later frame: no error on success; "invalid API key" for a
  // key not of the SDK's form; the scripted failure's message.
  static void Initialize(const std::string& apiKey);
  static bool IsInitialized();
  // Makes the banner, hidden until shown; ignored before the initialisation.
  static void CreateBanner(OfflineBannerPosition position);
  static void ShowBanner();
  static void HideBanner();
  static void ShowInterstitial();
  static void ShowRewarded();
  // The observer hears the connection state on the next frame and again whenever it changes.
  static void ObserveNetwork(std::function<void(bool connected)> observer);
  static OfflineRewards CheckRewards();
  // Opens the claim screen; on a later frame every unclaimed reward is claimed and
  // OnUserClaimedRewards hears their ids (an empty list when there were none).
  static void ClaimRewards();

  // ---- Callbacks.
  // The error text; none on success.
  static SdkEvent<std::optional<std::string>>& OnInitializationComplete();
  static SdkEvent<>& OnShowCompleted();
  static SdkEvent<std::string>& OnUserEarnedReward();
  static SdkEvent<std::vector<std::string>>& OnUserClaimedRewards();
  static SdkEvent<std::string>& OnBannerShowFailed();
  static SdkEvent<std::string>& OnBannerShowImpression();

  // ---- Scripting and inspection (tests, headless runs).
  static ScriptedAds& Script();
  // How the initialisation answers: its latency, a failure with its message, or never.
  static void ScriptInitialize(AdOutcome outcome);
  // A reward of an ad watched offline, waiting to be claimed.
  static void AddUnclaimedReward(const std::string& rewardId);
  static std::optional<OfflineBannerPosition> BannerPosition();
  // The banner is on screen (it has made its impression and is not hidden).
  static bool IsBannerVisible();
  // A full-screen ad is on screen.
  static bool IsShowingFullScreen();
  static std::size_t ApiKeyLength();
  // "Initialize" {"keyLength"}, "CreateBanner" {"position"}, "ShowBanner", "HideBanner",
  // "ShowInterstitial", "ShowRewarded", "ObserveNetwork", "CheckRewards", "ClaimRewards", and
  // "AddHandler" {"event"} per callback registration.
  static const platform::Recorder& Recorder();
  // The generation of the SDK's state: a reset makes a new one, whose callbacks have no handlers.
  static int Generation();
  static void Reset();
};

}  // namespace platform
