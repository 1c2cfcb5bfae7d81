#include "game/context/null_boot_services.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/runtime/time.h"
#include "engine/tasks/tasks.h"
#include "framework/ads/null_ad_adapters.h"
#include "framework/services/service_locator.h"
#include "game/context/config_keys.h"
#include "game/context/game_context.h"

namespace game {

namespace {

// One slot exists per interface type T, so the getter and setter of a service meet at the same
// pointer. Being a function-local static, it is built on first use and does not depend on static
// initialization order across source files.
template <typename T>
std::shared_ptr<T>& Slot() {
  static std::shared_ptr<T> slot;
  return slot;
}

// The slot is filled before it is dereferenced, so callers get a usable object even when nothing
// was installed. The check and the fill take no lock.
template <typename T, typename Null>
T& Current() {
  std::shared_ptr<T>& slot = Slot<T>();
  if (!slot) slot = std::make_shared<Null>();
  return *slot;
}

template <typename T, typename Null>
std::shared_ptr<T> Replace(std::shared_ptr<T> next) {
  // Fills an empty slot first, so the pointer handed back is never null and can be passed to the
  // same setter later to restore the earlier service.
  Current<T, Null>();
  std::shared_ptr<T> previous = std::move(Slot<T>());
  // A null argument does not empty the slot: it installs a fresh null object.
  Slot<T>() = next ? std::move(next) : std::make_shared<Null>();
  return previous;
}

// Screen must be constructible from scene, root and name; the name serves both the log line and
// the presenter's Screen().
template <typename Screen>
std::shared_ptr<framework::BaseViewPresenter> MakeScreen(framework::BaseScenePresenter* scene,
                                                         engine::Transform* root, const char* name) {
  engine::Log::Info(std::string("[NullScreens] ") + name + " created");
  return std::make_shared<Screen>(scene, root, name);
}

}  // namespace

void NullGameplayRole::PlayBgMusic(const std::string& name) {
  engine::Log::Info("[NullScreens] music " + name);
}

// Nothing counts down after this call, so no end of time follows from it.
void NullTimerRole::StartTimer(int seconds) {
  engine::Log::Info("[NullScreens] countdown of " + std::to_string(seconds) + " s started");
}

// ---- installation ----

IAdStartup& BootServices::AdStartup() { return Current<IAdStartup, NullAdStartup>(); }
// The reference does not own the service. After a Set call the old object lives only as long as
// the returned pointer or another owner keeps it, so get the service again instead of storing the
// reference.
IScreenPresenterFactory& BootServices::Screens() {
  return Current<IScreenPresenterFactory, NullScreenPresenterFactory>();
}
IAnalyticsFactory& BootServices::Analytics() { return Current<IAnalyticsFactory, NullAnalyticsFactory>(); }
IOfflineAds& BootServices::OfflineAds() { return Current<IOfflineAds, NullOfflineAds>(); }
IAppOpenAds& BootServices::AppOpenAds() { return Current<IAppOpenAds, NullAppOpenAds>(); }

std::shared_ptr<IAdStartup> BootServices::SetAdStartup(std::shared_ptr<IAdStartup> startup) {
  return Replace<IAdStartup, NullAdStartup>(std::move(startup));
}
std::shared_ptr<IScreenPresenterFactory> BootServices::SetScreens(
    std::shared_ptr<IScreenPresenterFactory> screens) {
  return Replace<IScreenPresenterFactory, NullScreenPresenterFactory>(std::move(screens));
}
std::shared_ptr<IAnalyticsFactory> BootServices::SetAnalytics(std::shared_ptr<IAnalyticsFactory> analytics) {
  return Replace<IAnalyticsFactory, NullAnalyticsFactory>(std::move(analytics));
}
std::shared_ptr<IOfflineAds> BootServices::SetOfflineAds(std::shared_ptr<IOfflineAds> offlineAds) {
  return Replace<IOfflineAds, NullOfflineAds>(std::move(offlineAds));
}
std::shared_ptr<IAppOpenAds> BootServices::SetAppOpenAds(std::shared_ptr<IAppOpenAds> appOpenAds) {
  return Replace<IAppOpenAds, NullAppOpenAds>(std::move(appOpenAds));
}

// ---- the player's view ----

engine::Event<const std::string&>& PlayerView::Lines() {
  // Shared by all callers and created on first use, so a listener can be added before any line is
  // shown. Lines are not stored here for listeners that come later.
  static engine::Event<const std::string&> lines;
  return lines;
}

// ---- ads ----

std::shared_ptr<framework::IBannerAdapter> NullAdAdapter::Banner() const {
  return framework::NullBannerAdapter::Instance();
}
std::shared_ptr<framework::IInterstitialAdapter> NullAdAdapter::Interstitial() const {
  return framework::NullInterstitialAdapter::Instance();
}
std::shared_ptr<framework::IRewardVideoAdapter> NullAdAdapter::RewardVideo() const {
  return framework::NullRewardVideoAdapter::Instance();
}
std::shared_ptr<framework::IAppOpenAdapter> NullAdAdapter::AppOpen() const {
  return framework::NullAppOpenAdapter::Instance();
}
std::shared_ptr<framework::IMrecAdapter> NullAdAdapter::Mrec() const {
  return framework::NullMrecAdapter::Instance();
}

engine::Task<> NullAdStartup::InitAdmobConsent(GameContext& context) {
  engine::Log::Info("[NullAdStartup] InitAdmobConsent: no consent to ask for");
  // Only completion is recorded. The separate consent-granted flag is not touched, so it stays at
  // its initial false unless other code sets it.
  context.SetIsAdmobConsentUpdateCompleted(true);
  // The body awaits nothing, so this statement is what makes the function a coroutine and gives
  // the caller a Task to await.
  co_return;
}

engine::Task<> NullAdStartup::InitGoogleMobileAds(GameContext& context) {
  engine::Log::Info("[NullAdStartup] InitGoogleMobileAds: the null collapsible banner");
  context.SetCollapsibleBanner(framework::NullCollapsible::Instance());
  co_return;
}

engine::Task<> NullAdStartup::InitAdsService(GameContext& context) {
  engine::Log::Info("[NullAdStartup] InitAdsService: the null ad facade");
  context.SetAds(NullAdAdapter::Create());
  co_return;
}

void NullAdStartup::InitPlaygapSDK(GameContext&) {
  engine::Log::Info("[NullAdStartup] InitPlaygapSDK: no offline ads");
}

// ---- offline ads ----

const char* ToString(PlayGapAdPlacement placement) {
  switch (placement) {
    case PlayGapAdPlacement::Home:
      return "Home";
    case PlayGapAdPlacement::NextLevel:
      return "NextLevel";
    case PlayGapAdPlacement::Replay:
      return "Replay";
    case PlayGapAdPlacement::SkipReward:
      return "SkipReward";
    case PlayGapAdPlacement::HintReward:
      return "HintReward";
    case PlayGapAdPlacement::GetMoreTimeReward:
      return "GetMoreTimeReward";
    case PlayGapAdPlacement::OutOfTimeReviveReward:
      return "OutOfTimeReviveReward";
    case PlayGapAdPlacement::UnlockAllLevel:
      return "UnlockAllLevel";
    case PlayGapAdPlacement::UnlockLevel:
      return "UnlockLevel";
  }
  // Reached by a value that matches no case, such as an out-of-range integer cast to the enum.
  // With no default label, compiler switch warnings can still point out a new enumerator.
  return "Unknown";
}

// The key is not written: it is the publisher's secret.
void NullOfflineAds::Initialize(const std::string&) {
  engine::Log::Info("[NullOfflineAds] Initialize: no offline-ads SDK");
}
void NullOfflineAds::CreateBanner() { engine::Log::Info("[NullOfflineAds] CreateBanner"); }
void NullOfflineAds::ShowBanner() {
  engine::Log::Info("[NullOfflineAds] ShowBanner");
  PlayerView::Show("Offline: no offline-ads banner to show");
}
void NullOfflineAds::HideBanner() { engine::Log::Info("[NullOfflineAds] HideBanner"); }
void NullOfflineAds::ShowInterstitial() { engine::Log::Info("[NullOfflineAds] ShowInterstitial"); }
void NullOfflineAds::ShowRewarded() { engine::Log::Info("[NullOfflineAds] ShowRewarded"); }
// The observer is neither kept nor called, so code that waits for its first report gets none from
// this object.
void NullOfflineAds::ObserveNetwork(std::function<void(bool)>) {
  engine::Log::Info("[NullOfflineAds] ObserveNetwork");
}
void NullOfflineAds::ClaimRewards() { engine::Log::Info("[NullOfflineAds] ClaimRewards"); }

// The value is not stored, and IsShowingAd stays false whatever is passed.
void NullAppOpenAds::SetResumeFromAds(bool value) {
  engine::Log::Info(std::string("[NullAppOpenAds] ResumeFromAds ") + (value ? "true" : "false"));
}

// ---- analytics ----

// The analytics library's tracker when it is linked in, else one that sends nothing.
std::shared_ptr<IAnalyticTracker> NullAnalyticsFactory::CreateTracker() { return game::CreateTracker(); }
std::shared_ptr<ISequenceActionLogger> NullAnalyticsFactory::CreateSequenceActionLogger() {
  return std::make_shared<NullSequenceActionLogger>();
}

// ---- screens ----

NullScreenPresenter::NullScreenPresenter(framework::BaseScenePresenter* scenePresenter,
                                         engine::Transform* transform, std::string screen)
    : BaseViewPresenter(scenePresenter, transform), screen_(std::move(screen)) {}

// Load calls the session without a null check when the app-open setting is on, so pass a valid
// one.
NullSplashViewPresenter::NullSplashViewPresenter(framework::BaseScenePresenter* scenePresenter,
                                                 engine::Transform* transform,
                                                 std::shared_ptr<IGameSession> gameSession)
    : NullScreenPresenter(scenePresenter, transform, "SplashViewPresenter"),
      gameSession_(std::move(gameSession)) {}

void NullSplashViewPresenter::OnShow() { PlayerView::Show("Splash screen shown"); }

// Moves progress_ linearly by accumulated frame time. For Stretch(0.2, 0.8, 6), t = 3 gives 0.2 +
// 0.6 * 0.5 = 0.5. A duration of zero or less skips the loop and jumps straight to the end value.
// The coroutine writes to a member, so the presenter must outlive it.
engine::Task<> NullSplashViewPresenter::Stretch(float from, float to, float seconds) {
  float t = 0.f;
  progress_ = from;
  while (t < seconds) {
    engine::Task<> frame = engine::Tasks::NextFrame();
    co_await frame;
    t += engine::Time::deltaTime();
    // The last frame usually overshoots the duration, so the end value is taken directly instead
    // of extrapolating past it. The division is never by zero, because the loop runs only when
    // seconds is above zero.
    progress_ = t >= seconds ? to : from + (to - from) * (t / seconds);
  }
  progress_ = to;
}

engine::Task<> NullSplashViewPresenter::Load(engine::Task<> initConfigTask, engine::Task<> initializeTask,
                                             GameContext& context) {
  std::string marks;
  // Adds one entry such as "20% at 1.50 s", with a comma before all but the first. It captures
  // marks by reference, which holds across the awaits because both live in the coroutine's frame.
  auto mark = [this, &marks] {
    marks += fmt::format("{}{:.0f}% at {:.2f} s", marks.empty() ? "" : ", ", progress_ * 100.f,
                         engine::Time::unscaledTimeAsDouble());
  };
  engine::Task<> first = Stretch(0.f, 0.2f, 1.f);
  // The stage ends with the slower of the two. If configuration takes 3 s, progress reaches 20%
  // after about 1 s and rests there until the task completes.
  engine::Task<> firstDone = engine::Tasks::WhenAll(first, initConfigTask);
  co_await firstDone;
  mark();
  engine::Task<> pause = engine::Tasks::Delay(1000);
  co_await pause;
  // The audio service is null until its set-up step has run. In that case the loading music is
  // skipped and not tried again.
  if (framework::IAudioService* audio = context.AudioService()) audio->PlaySound("BgMusic_Loading");
  // Read only after the configuration task has been awaited, so the setting reflects its result.
  // Without a provider the setting counts as off.
  const bool showAoa =
      context.Config() != nullptr && context.Config()->GetValue(ConfigKey::IsShowAOA)->Boolean();
  // With the setting on, a session count of 2 gives 10 s and a count of 1 gives 6 s. With the
  // setting off it is 6 s and the session is not consulted.
  const float seconds = showAoa && !gameSession_->IsFirstSession() ? 10.f : 6.f;
  engine::Task<> second = Stretch(0.2f, 0.8f, seconds);
  // The duration is a minimum here too: progress waits at 80% until the services are ready. With
  // the pause and the other stretches, the whole load takes at least about 8.3 s, or 12.3 s with
  // the longer stretch.
  engine::Task<> secondDone = engine::Tasks::WhenAll(second, initializeTask);
  co_await secondDone;
  mark();
  engine::Task<> last = Stretch(0.8f, 1.f, 0.3f);
  co_await last;
  mark();
  PlayerView::Show("Loading progress: " + marks);
}

using P = IScreenPresenterFactory::Presenter;

// Built directly instead of through MakeScreen, because its constructor takes the session where
// the others take a name. The session is read from the context now, so it must exist before the
// splash is made.
P NullScreenPresenterFactory::SplashViewPresenter(Scene scene, Root root, GameContext& context) {
  return std::make_shared<NullSplashViewPresenter>(scene, root, context.GameSession());
}
// This and the screens below ignore the context and cache nothing: each call makes a new presenter
// owned by the returned pointer.
P NullScreenPresenterFactory::GameplayViewPresenter(Scene s, Root r, GameContext&) {
  return MakeScreen<NullGameplayScreen>(s, r, "GameplayViewPresenter");
}
P NullScreenPresenterFactory::SettingViewPresenter(Scene s, Root r, GameContext&) {
  return MakeScreen<NullSettingScreen>(s, r, "SettingViewPresenter");
}
P NullScreenPresenterFactory::PauseViewPresenter(Scene s, Root r, GameContext&) {
  return MakeScreen<NullPauseScreen>(s, r, "PauseViewPresenter");
}
P NullScreenPresenterFactory::SelectLevelPresenter(Scene s, Root r, GameContext&) {
  return MakeScreen<NullSelectLevelScreen>(s, r, "SelectLevelPresenter");
}
P NullScreenPresenterFactory::WinViewPresenter(Scene s, Root r, GameContext&) {
  return MakeScreen<NullWinScreen>(s, r, "WinViewPresenter");
}
P NullScreenPresenterFactory::TimerViewPresenter(Scene s, Root r, GameContext&) {
  return MakeScreen<NullTimerScreen>(s, r, "TimerViewPresenter");
}
// The lose count this screen reports is always 0, however many levels were lost.
P NullScreenPresenterFactory::LoseViewPresenter(Scene s, Root r, GameContext&) {
  return MakeScreen<NullLoseScreen>(s, r, "LoseViewPresenter");
}
P NullScreenPresenterFactory::ResultViewPresenter(Scene s, Root r, GameContext&) {
  return MakeScreen<NullResultScreen>(s, r, "ResultViewPresenter");
}
P NullScreenPresenterFactory::UnlockLevelPresenter(Scene s, Root r, GameContext&) {
  return MakeScreen<NullUnlockLevelScreen>(s, r, "UnlockLevelPresenter");
}

}  // namespace game
