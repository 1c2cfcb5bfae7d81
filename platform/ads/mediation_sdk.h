#pragma once

#include <any>
#include <string>

#include "platform/ads/scripted_ads.h"
#include "platform/core/sdk.h"

namespace platform {

// What the mediation SDK reports about a served ad.
struct MediationAdInfo {
  std::string AdUnitIdentifier;
  // The SDK's own format text ("BANNER", "MREC", "INTER", "REWARDED", "APP_OPEN").
  std::string AdFormat;
  // The network that won the auction.
  std::string NetworkName;
  // The placement text given to the show call; empty when there was none.
  std::string Placement;
  double Revenue = 0.0;
};

struct MediationErrorInfo {
  int Code = 0;
  std::string Message;
};

struct MediationReward {
  std::string Label;
  int Amount = 0;
};

// Handed to the initialisation callback.
struct MediationSdkConfiguration {
  std::string CountryCode = "US";
};

// Where the SDK places a banner or MREC view; the names are the SDK's placement texts.
enum class AdViewPosition {
  TopLeft,
  TopCenter,
  TopRight,
  Centered,
  CenterLeft,
  CenterRight,
  BottomLeft,
  BottomCenter,
  BottomRight
};
const char* ToString(AdViewPosition position);

// A view's frame in density-independent units.
struct MediationRect {
  float x = 0, y = 0, width = 0, height = 0;
};

// The callbacks of one ad format. They are global to the format: every registered handler hears
// the callbacks of every ad unit of that format, in registration order, with the unit's id.
// A format raises only the callbacks that fit it (views: no display, hidden or reward; full-screen
// ads: no expanded or collapsed; reward only for rewarded ads).
struct MediationCallbacks {
  MediationCallbacks(const std::string& format, Recorder* recorder);

  SdkEvent<std::string, MediationAdInfo> OnAdLoadedEvent;
  SdkEvent<std::string, MediationErrorInfo> OnAdLoadFailedEvent;
  SdkEvent<std::string, MediationAdInfo> OnAdDisplayedEvent;
  SdkEvent<std::string, MediationErrorInfo, MediationAdInfo> OnAdDisplayFailedEvent;
  SdkEvent<std::string, MediationAdInfo> OnAdClickedEvent;
  SdkEvent<std::string, MediationAdInfo> OnAdHiddenEvent;
  SdkEvent<std::string, MediationAdInfo> OnAdRevenuePaidEvent;
  SdkEvent<std::string, MediationAdInfo> OnAdExpandedEvent;
  SdkEvent<std::string, MediationAdInfo> OnAdCollapsedEvent;
  SdkEvent<std::string, MediationReward, MediationAdInfo> OnAdReceivedRewardEvent;

  void Clear();
};

// Answers to the situations a real SDK decides for itself.
struct MediationSwitches {
  // A full-screen load while one of the unit is loading fails with -26 (else it joins the first).
  bool loadWhileLoadingFails = true;
  // A full-screen show while one of the unit is on screen fails with -23 (else it is ignored).
  bool showWhileShowingFails = true;
  // A shown full-screen ad stays ready (else it must be loaded again).
  bool shownAdStaysReady = false;
};

// The mediation SDK stand-in. Loads and shows are answered through the format callbacks on later
// frames, from the scripted-outcome core (keys: the ad unit id, then the format names "banner",
// "mrec", "interstitial", "rewarded", "appopen"). By default every ad fills after 300 ms and a
// shown full-screen ad stays on screen for 2 s: displayed and revenue paid on the next frame,
// then (rewarded) the reward and hidden.
//
// Banner and MREC views: an impression (revenue paid) happens once per loaded ad, when the view is
// visible and loaded. A banner starts loading when created; an MREC when asked to load.
//
// The SDK key is kept but never recorded or written anywhere: the recorder notes its length only.
class MediationSdk {
 public:
  // Set-up.
  static void SetSdkKey(const std::string& sdkKey);
  static void SetUserId(const std::string& userId);
  static void SetHasUserConsent(bool consent);
  static void SetDoNotSell(bool doNotSell);
  // Initialises the SDK without a list of ad units; OnSdkInitializedEvent answers.
  static void InitializeSdk();
  static bool IsInitialized();
  static SdkEvent<MediationSdkConfiguration>& OnSdkInitializedEvent();

  // Device facts the SDK reports.
  static bool IsTablet();
  static float GetScreenDensity();
  static MediationRect GetMRecLayout(const std::string& adUnitId);

  // MREC views (position in density-independent units from the screen's top left).
  static void CreateMRec(const std::string& adUnitId, float x, float y);
  static void LoadMRec(const std::string& adUnitId);
  static void ShowMRec(const std::string& adUnitId);
  static void HideMRec(const std::string& adUnitId);
  static void UpdateMRecPosition(const std::string& adUnitId, float x, float y);

  // Banner views: creating one starts its load.
  static void CreateBanner(const std::string& adUnitId, AdViewPosition position);
  static void SetBannerPlacement(const std::string& adUnitId, const std::string& placement);
  static void SetBannerLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                           std::any value);
  static void ShowBanner(const std::string& adUnitId);
  static void HideBanner(const std::string& adUnitId);
  static void DestroyBanner(const std::string& adUnitId);

  // Interstitials.
  static void LoadInterstitial(const std::string& adUnitId);
  static bool IsInterstitialReady(const std::string& adUnitId);
  static void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {},
                               const std::string& customData = {});
  static void SetInterstitialLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                                 std::any value);

  // Rewarded ads.
  static void LoadRewardedAd(const std::string& adUnitId);
  static bool IsRewardedAdReady(const std::string& adUnitId);
  static void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {},
                             const std::string& customData = {});
  static void SetRewardedAdLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                               std::any value);

  // App-open ads.
  static void LoadAppOpenAd(const std::string& adUnitId);
  static bool IsAppOpenAdReady(const std::string& adUnitId);
  static void ShowAppOpenAd(const std::string& adUnitId, const std::string& placement = {},
                            const std::string& customData = {});

  static MediationCallbacks& Banner();
  static MediationCallbacks& Mrec();
  static MediationCallbacks& Interstitial();
  static MediationCallbacks& Rewarded();
  static MediationCallbacks& AppOpen();

  // ---- Scripting and inspection (tests, headless runs).
  static ScriptedAds& Script();
  static MediationSwitches& Switches();
  // How the initialisation answers: latency, or never (a Fail outcome still answers).
  static void ScriptInitialize(AdOutcome outcome);
  static void SetIsTablet(bool tablet);
  static void SetScreenDensity(float density);
  // The MREC size the layout reports (300 x 250 by default).
  static void SetMRecSize(float width, float height);

  static const std::string& SdkKey();
  static const std::string& UserId();
  static bool HasUserConsent();
  static bool IsDoNotSell();
  // The local extra of a unit (any format) set under `key`; null when none was set.
  static const std::any* LocalExtra(const std::string& adUnitId, const std::string& key);
  static bool IsViewVisible(const std::string& adUnitId);
  // The last position a banner or MREC view was created or moved to.
  static MediationRect ViewFrame(const std::string& adUnitId);
  static AdViewPosition BannerPosition(const std::string& adUnitId);

  // Every call that changes something, in order, with its arguments ({"unit", ...}); queries
  // (readiness, density, tablet, layout) are not recorded. Handler registrations appear as
  // "AddHandler" {"event": "Mrec.OnAdLoadedEvent"}.
  static const platform::Recorder& Recorder();
  // Forgets every handler, unit, script and setting.
  static void Reset();
};

}  // namespace platform
