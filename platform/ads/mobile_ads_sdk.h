#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/scripted_ads.h"
#include "platform/core/sdk.h"

namespace platform {

// The mobile ads SDK stand-in: its initialisation, banner views, app-open ads, its user-consent
// service and the consent setters of the networks it mediates. Loads are answered from the
// scripted-outcome core (keys: the ad unit id, then the format names "banner" and "appopen") on
// later frames; by default every ad fills after 300 ms, an unscripted no-fill is code 3.
// Every call that changes something is written to MobileAdsSdk::Recorder(), handler registrations
// as "AddHandler" {"event": "BannerView.OnBannerAdLoaded"}.

// A banner size in density-independent units. An anchored adaptive size keeps the width asked for
// (kFullWidth: the screen's); its height is chosen by the SDK when the view is made.
struct AdSize {
  enum class Type { Fixed, AnchoredAdaptive };
  static constexpr int kFullWidth = -1;

  int width = 320;
  int height = 50;
  Type type = Type::Fixed;

  static AdSize Banner() { return {320, 50, Type::Fixed}; }
  static AdSize MediumRectangle() { return {300, 250, Type::Fixed}; }
  static AdSize IABBanner() { return {468, 60, Type::Fixed}; }
  // For the current orientation; the height is left to the view (0 here).
  static AdSize AnchoredAdaptive(int width) { return {width, 0, Type::AnchoredAdaptive}; }

  friend bool operator==(const AdSize&, const AdSize&) = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* ToString(AdPosition position);

struct AdRequest {
  // Network extras ("collapsible" = "bottom").
  std::map<std::string, std::string> Extras;
  std::vector<std::string> Keywords;
};

// A paid amount in micro-units of the currency.
struct AdValue {
  long long Value = 0;
  std::string CurrencyCode;
};

// The adapter that served the ad.
struct AdapterResponseInfo {
  std::string AdSourceName;
  std::string AdSourceId;
};

struct ResponseInfo {
  std::string ResponseId;
  // Empty names when nothing has been served.
  AdapterResponseInfo LoadedAdapterResponseInfo;
};

// A load or presentation failure: code, domain, message and the text of the underlying cause
// (empty when there is none).
struct MobileAdsError {
  int Code = 0;
  std::string Domain;
  std::string Message;
  std::string Cause;
};

struct InitializationStatus {
  // Adapter name -> ready.
  std::map<std::string, bool> Adapters;
};

// A banner view: made by Create (drawn on screen as soon as it has an ad, until hidden), loaded
// with LoadAd, answered through its own events. A new LoadAd supersedes the answer of the one in
// flight. Destroy removes it from the screen but, as on a device, does not take back an answer
// already on its way: that answer still reaches whatever handlers remain on the view, so an owner
// detaches its handlers before it destroys a view. A destroyed view ignores later calls.
class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  static std::shared_ptr<BannerView> Create(const std::string& adUnitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  SdkEvent<> OnBannerAdLoaded;
  SdkEvent<MobileAdsError> OnBannerAdLoadFailed;
  // Once per served ad, when it is on screen.
  SdkEvent<AdValue> OnAdPaid;

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();
  ResponseInfo GetResponseInfo() const;

  // ---- Inspection (tests).
  const std::string& AdUnitId() const;
  // The size as made: an anchored adaptive size with its width resolved and its height chosen.
  AdSize Size() const;
  // The size as asked for.
  AdSize RequestedSize() const;
  AdPosition Position() const;
  bool IsVisible() const;
  bool IsLoaded() const;
  bool IsDestroyed() const;
  // The requests of every LoadAd, in order.
  const std::vector<AdRequest>& Requests() const;

 private:
  struct State;
  BannerView(std::unique_ptr<State> state, Recorder* recorder);
  void PayIfSeen();
  std::unique_ptr<State> s_;
};

// An app-open ad, handed out by Load; shown once.
class AppOpenAd : public std::enable_shared_from_this<AppOpenAd> {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<MobileAdsError>)>;

  // Answers on a later frame with an ad, or with an error (and no ad).
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
  ~AppOpenAd();
  AppOpenAd(const AppOpenAd&) = delete;
  AppOpenAd& operator=(const AppOpenAd&) = delete;

  SdkEvent<> OnAdFullScreenContentClosed;
  SdkEvent<MobileAdsError> OnAdFullScreenContentFailed;
  SdkEvent<> OnAdFullScreenContentOpened;
  SdkEvent<> OnAdImpressionRecorded;
  SdkEvent<AdValue> OnAdPaid;

  // On the next frame: opened, impression recorded and paid, then closed after the show outcome's
  // duration; or failed to present (a scripted display failure, an ad shown or destroyed already).
  void Show();
  void Destroy();
  bool CanShowAd() const;
  ResponseInfo GetResponseInfo() const;

  const std::string& AdUnitId() const;
  bool IsShowing() const;

 private:
  struct State;
  AppOpenAd(std::unique_ptr<State> state, Recorder* recorder);
  std::unique_ptr<State> s_;
};

class MobileAdsSdk {
 public:
  // Answers once, on a later frame (after the scripted latency; never for a never-answer outcome).
  static void Initialize(std::function<void(const InitializationStatus&)> onComplete);
  static bool IsInitialized();

  // ---- Scripting and inspection (tests, headless runs).
  static ScriptedAds& Script();
  // How the initialisation answers: latency, or never (a Fail outcome still answers).
  static void ScriptInitialize(AdOutcome outcome);
  // The density (pixels per unit) that turns the screen's width into the full width of a view.
  static void SetScreenDensity(float density);
  static float ScreenDensity();
  // Every banner view made since the last reset, in order (destroyed ones included while alive).
  static std::vector<std::shared_ptr<BannerView>> BannerViews();
  static const platform::Recorder& Recorder();
  static void Reset();
};

// The SDK's user-consent service.
struct ConsentRequestParameters {
  bool TagForUnderAgeOfConsent = false;
};

struct FormError {
  int ErrorCode = 0;
  std::string Message;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

class ConsentService {
 public:
  using Done = std::function<void(std::optional<FormError>)>;

  // Updates the consent information; answers on a later frame, with an error on a scripted failure.
  static void Update(const ConsentRequestParameters& parameters, Done done);
  // Loads the consent form and shows it when one is required (the user then gives the scripted
  // answer); answers when that is over, with the form's error on a scripted failure.
  static void LoadAndShowConsentFormIfRequired(Done done);
  // Obtained once the user has answered a form, whatever the answer.
  static ConsentStatus Status();
  // The user's answer to the form: true when they consented; false until a form was answered.
  static bool ConsentGiven();

  // ---- Scripting and inspection.
  static void ScriptUpdate(Outcome outcome);
  static void ScriptForm(Outcome outcome);
  // Whether an update finds that a form must be shown (true by default).
  static void SetFormRequired(bool required);
  // What the user answers when the form shows: consent (true, the default) or a refusal.
  static void SetUserConsents(bool consents);
  static bool FormShown();
};

// The consent settings of the networks the mobile ads SDK mediates: recorded, nothing more.
class MediatedNetworks {
 public:
  static void SetLiftoffGdprStatus(bool consent, const std::string& consentString);
  // A key of the consent metadata of the second network ("gdpr.consent").
  static void SetConsentMetaData(const std::string& key, bool value);
  static void SetIronSourceConsent(bool consent);

  static std::optional<bool> LiftoffGdprStatus();
  static const std::string& LiftoffConsentString();
  static std::optional<bool> ConsentMetaData(const std::string& key);
  static std::optional<bool> IronSourceConsent();
};

}  // namespace platform
