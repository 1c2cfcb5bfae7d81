/*
 * Runs the home screen: it copies the level catalogue at construction, hands it to the view as
 * pages, and turns clicks and messages into playing or unlocking levels. Showing the screen ends
 * in ReloadLevelSelectionPage, which settles the unlock-all state, loads the data, jumps to the
 * current level's page and tells it to the player. SelectLevel stores currentSelectedLevel, which
 * PlaySelectedLevel and PlayLockedLevel read afterwards. Two coroutines watch the clock, one for
 * the end of unlock all and one for a new day, and both must be killed before the presenter goes.
 */
#include "screens/select_level/select_level_presenter.h"

#include <cmath>
#include <tuple>
#include <utility>

#include "engine/runtime/clock.h"
#include "engine/tasks/tasks.h"
#include "framework/ads/ad_adapters.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "framework/services/service.h"
#include "game/catalogue/level_repository.h"
#include "game/catalogue/level_runtime.h"
#include "game/context/game_context.h"
#include "game/context/null_boot_services.h"
#include "game/records/records.h"
#include "platform/analytics/analytics_sdk.h"
#include "screens/core/screen_views.h"
#include "screens/setting/setting_view_presenter.h"
#include "screens/unlock/unlock_level_presenter.h"

namespace screens {

namespace {

game::DateTicks NowTicks() { return DateTicksOf(engine::Clock::Now()); }

// Tuples compare from left to right, so year, month and day in this order make < and > compare
// whole calendar days and ignore the time of day.
std::tuple<int, int, int> DayOf(game::DateTicks ticks) {
  engine::Date d = engine::Clock::DateOf(TimeOfDateTicks(ticks));
  return {d.year, d.month, d.day};
}

// One millisecond is 10000 ticks, so 15000000 ticks give 1500 ms. The division drops any smaller
// rest.
std::chrono::milliseconds SpanOf(game::DateTicks ticks) { return std::chrono::milliseconds(ticks / 10000); }

}  // namespace

SelectLevelPresenter::SelectLevelPresenter(framework::BaseScenePresenter* scenePresenter,
                                           engine::Transform* transform, game::GameContext& context)
    : ScreenShell(scenePresenter, transform, kName),
      gameData_(context.GameData()),
      audio_(context.AudioService()),
      ads_(context.Ads()) {
  // An own copy: later changes to the catalogue do not reach the pages.
  if (game::ILevelRepository* repository = context.LevelRepository())
    for (const auto& level : repository->GetAll())
      if (level) listLevel.push_back(std::make_shared<game::LevelRuntime>(*level));
  // This listener lasts as long as the presenter, unlike those of OnShow, so its message can also
  // arrive while the screen is hidden. The destructor has to remove it.
  framework::Messenger::AddListener(framework::MessageNames::OnShowClaimBannerPlaygap, this,
                                    &SelectLevelPresenter::SetCanShowPlayGap);
  PlaceView(transform, kViewAddress, ScreenLayer::FullScreen);
}

SelectLevelPresenter::~SelectLevelPresenter() {
  framework::Messenger::RemoveListener(framework::MessageNames::OnShowClaimBannerPlaygap, this,
                                       &SelectLevelPresenter::SetCanShowPlayGap);
  // Both coroutines run on this object's members, so neither may resume after it is destroyed.
  if (countDownHandle_.IsValid()) engine::Timing::KillCoroutines(countDownHandle_);
  if (dayChangeHandle_.IsValid()) engine::Timing::KillCoroutines(dayChangeHandle_);
}

template <typename P>
P* SelectLevelPresenter::Screen() const {
  framework::BaseScenePresenter* scene = ScenePresenter();
  return scene != nullptr ? scene->GetViewPresenter<P>("default") : nullptr;
}

int SelectLevelPresenter::CalculatePageNumber() const {
  return static_cast<int>(listLevel.size()) / SelectLevelView::TotalLevelInAPage;
}

void SelectLevelPresenter::AddViews() {
  selectLevelView = AddView<SelectLevelView>("default", true);
  if (SelectLevelView* view = selectLevelView.get()) view->InitNodes(CalculatePageNumber());
}

void SelectLevelPresenter::OnShow() {
  ScreenShell::OnShow();
  // What is tied to this scope ends with the hide, so a second show does not leave two handlers on
  // one event.
  engine::LifetimeScope& life = whileShown();
  if (SelectLevelView* view = selectLevelView.get()) {
    life.Listen(view->OnClickPrevious, [this] { PreviousHandler(); });
    life.Listen(view->OnClickNext, [this] { NextHandler(); });
    life.Listen(view->OnClickSetting, [this] { OnClickSettingHandler(); });
    life.Listen(view->OnClickUnlockButton, [this] { OnClickUnlockHandler(); });
    // A swipe has no click handler, so its page is told when the list snaps. After an arrow click
    // the same page was told already and TellPageIfNew stays silent.
    if (engine::RecyclingList* list = view->scroller.get())
      life.Listen(list->snapped, [this](int page) { TellPageIfNew(page); });
  }
  life.Hold(framework::Messenger::Subscribe(framework::MessageNames::SelectLevel, this,
                                            &SelectLevelPresenter::SelectLevel));
  life.Hold(framework::Messenger::Subscribe(framework::MessageNames::UnlockAllLevel, this,
                                            &SelectLevelPresenter::UnlockAllLevel));
  life.Hold(framework::Messenger::Subscribe(framework::MessageNames::UnlockLevel, this,
                                            &SelectLevelPresenter::PlayLockedLevel));
  HandleRewardAdsClickingTime();
  // This must come before NodeSlotSwap below, as it works out currentPageOrder.
  ReloadLevelSelectionPage();
  if (audio_ != nullptr) {
    audio_->StopSound("BgMusic_Halloween");
    audio_->StopSound("BgMusic1");
    audio_->PlaySound("BgMusic_Home2");
  }
  if (SelectLevelView* view = selectLevelView.get()) view->NodeSlotSwap(currentPageOrder);
  if (ads_ != nullptr)
    if (auto mrec = ads_->Mrec()) mrec->Hide();
  ClaimPlayGapLater().Forget();
}

void SelectLevelPresenter::OnHide() {
  ScreenShell::OnHide();
  // The handlers and listeners added by OnShow end with the shown scope; the framework hid the view.
}

void SelectLevelPresenter::ReloadLevelSelectionPage() {
  // The state goes first because LoadLevelPageData reads the unlock-all flag to choose the top
  // level. The jump comes before the telling because it sets currentPageOrder.
  CheckUnlockingAllState();
  LoadLevelPageData();
  JumpToCurrentPage();
  TellPage(currentPageOrder);
}

void SelectLevelPresenter::LoadLevelPageData() {
  SelectLevelView* view = selectLevelView.get();
  if (view == nullptr || gameData_ == nullptr) return;
  // While unlock all runs, the level count stands in for the player's own top level: with 40
  // levels and a top of 7, the view gets 40.
  int top = game::GameData::UnlockAllLevel() ? static_cast<int>(listLevel.size()) : gameData_->LevelTop();
  view->LoadPageData(listLevel, top, currentPageOrder);
  view->LoadUnlockedLevelByAdsList(gameData_->GetUnlockLevels());
}

void SelectLevelPresenter::JumpToCurrentPage() {
  if (gameData_ == nullptr) return;
  // Level orders count from 1 and pages from 0: level 15 gives ceil(1.0) - 1 = 0 and level 16
  // gives ceil(1.07) - 1 = 1. The cast to double matters, since whole-number division would put
  // level 16 on page 0.
  currentPageOrder = static_cast<int>(std::ceil(gameData_->CurrentLevelOrder() /
                                                static_cast<double>(SelectLevelView::TotalLevelInAPage))) -
                     1;
  if (SelectLevelView* view = selectLevelView.get()) view->JumpToCurrentPage(currentPageOrder);
}

void SelectLevelPresenter::PreviousHandler() {
  if (SelectLevelView* view = selectLevelView.get()) {
    // ChangePage moves currentPage at once, before the list has finished its tween, so the next
    // line already sees the new page.
    view->ChangePage(false);
    TellPageIfNew(view->currentPage);
  }
}

void SelectLevelPresenter::NextHandler() {
  if (SelectLevelView* view = selectLevelView.get()) {
    view->ChangePage(true);
    TellPageIfNew(view->currentPage);
  }
}

void SelectLevelPresenter::OnClickSettingHandler() {
  if (audio_ != nullptr) audio_->PlaySound("SFX_Click");
  if (auto* setting = Screen<SettingViewPresenter>()) setting->Show();
}

void SelectLevelPresenter::OnClickUnlockHandler() {
  if (game::GameData::UnlockAllLevel()) return;
  if (auto* unlock = Screen<UnlockLevelPresenter>()) unlock->Show();
  framework::Messenger::Broadcast(framework::MessageNames::OpenUnlockAllLevelPanel);
}

void SelectLevelPresenter::SelectLevel(LevelCellView* cell) {
  if (cell == nullptr) return;
  // Stored before the branch because both ways need it: PlaySelectedLevel sends it at once, and
  // PlayLockedLevel reads it when the UnlockLevel message arrives, which carries no level.
  currentSelectedLevel = cell->levelOrder;
  if (cell->cellStatus != CellStatus::Lock) {
    PlaySelectedLevel();
    return;
  }
  if (auto* unlock = Screen<UnlockLevelPresenter>()) unlock->Show();
  framework::Messenger::Broadcast(framework::MessageNames::OpenUnlockLevelPanel, currentSelectedLevel);
}

void SelectLevelPresenter::PlaySelectedLevel() {
  framework::Messenger::Broadcast(framework::MessageNames::PlayLevel, currentSelectedLevel);
  framework::Messenger::Broadcast(framework::MessageNames::LogEventPlayLevel, game::StartLevelLocation::home);
  framework::Messenger::Broadcast(framework::MessageNames::CloseMenuView);
}

void SelectLevelPresenter::PlayLockedLevel() {
  // The level is recorded as unlocked before it is played. It is the one last passed to
  // SelectLevel, or the initial 1 if there was none.
  if (gameData_ != nullptr) gameData_->AddNewUnlockLevel(currentSelectedLevel);
  std::string mode = gameData_ != nullptr ? gameData_->CurrentGameMode() : std::string("Normal");
  platform::AnalyticsSdk::LogEvent("level_unlock_by_ads",
                                   {{"level", std::to_string(currentSelectedLevel)}, {"level_mode", mode}});
  PlaySelectedLevel();
  if (auto* unlock = Screen<UnlockLevelPresenter>()) unlock->Hide();
}

void SelectLevelPresenter::UnlockAllLevel() {
  game::GameData::SetRewardVideoCount(0);
  // The end is 86400 s * 10000000 ticks = 864000000000 ticks from now, one day, which needs 64
  // bits. It is stored before the countdown starts, because the countdown takes its end from
  // there.
  game::GameData::SetUnlockAllDate(
      NowTicks() + static_cast<game::DateTicks>(UnlockingAllLevelSecondsCooldown) * 10000000LL);
  // The flag must be set before the page data is loaded, or the view would still get the player's
  // own top level. It also enables the time text, which SetTimeText skips while disabled.
  SetUnlockAllState(true);
  RestartCountDown();
  LoadLevelPageData();
  JumpToCurrentPage();
  TellPage(currentPageOrder);
  if (auto* unlock = Screen<UnlockLevelPresenter>()) unlock->Hide();
}

void SelectLevelPresenter::SetUnlockAllState(bool state) {
  game::GameData::SetUnlockAllLevel(state);
  if (SelectLevelView* view = selectLevelView.get()) view->EnableTimeText(state);
}

void SelectLevelPresenter::CheckUnlockingAllState() {
  // An end equal to now counts as over. No countdown is started in that case, which is what stops
  // the cycle of countdown and reload.
  if (game::GameData::UnlockAllDate() <= NowTicks()) {
    SetUnlockAllState(false);
    return;
  }
  SetUnlockAllState(true);
  RestartCountDown();
}

void SelectLevelPresenter::RestartCountDown() {
  // Ends the earlier countdown first, so that two of them never write the time text in turn.
  if (countDownHandle_.IsValid()) engine::Timing::KillCoroutines(countDownHandle_);
  // Until the new countdown's first pass, TellPage holds its line back, so no line carries the
  // time text of an earlier window.
  countDownShown_ = false;
  countDownHandle_ = engine::Timing::RunCoroutine(CountDownUnlockAll());
}

engine::Routine SelectLevelPresenter::CountDownUnlockAll() {
  // As on a device, the first pass comes a frame after the window starts.
  co_yield nullptr;
  game::DateTicks time = NowTicks();
  // The end is read once per run. A date stored later takes effect only through RestartCountDown
  // or the next reload.
  game::DateTicks end = game::GameData::UnlockAllDate();
  while (true) {
    // Once the time is past the end, the reload finds the stored date passed too, clears the
    // unlock-all flag and shows the player's own levels again. At exactly the end, one more pass
    // shows 00:00:00.
    if (time > end) {
      ReloadLevelSelectionPage();
      co_return;
    }
    if (SelectLevelView* view = selectLevelView.get()) view->SetTimeText(SpanOf(end - time));
    countDownShown_ = true;
    // The waiting page is cleared as it is taken, so it is told once. countDownShown_ has to be
    // true by now, or TellPage would only put the page back to wait.
    if (const int page = std::exchange(pageWaits_, -1); page >= 0) TellPage(page);
    // Read before the wait, so the text and the end test work with a time about 0.1 s old.
    time = NowTicks();
    co_yield engine::Timing::WaitForSeconds(0.1f);
  }
}

void SelectLevelPresenter::HandleRewardAdsClickingTime() {
  game::DateTicks start = game::GameData::StartWatchingRewardAdsDate();
  game::DateTicks now = NowTicks();
  // The count starts again on a new calendar day, not after 24 hours: a start at 23:50 is over at
  // 00:05, 15 minutes later. A start that lies in the future, as after the clock was set back,
  // resets it too.
  if (start > now || DayOf(now) > DayOf(start)) {
    game::GameData::SetRewardVideoCount(0);
    return;
  }
  // Each show comes through here, so the earlier watcher is replaced rather than joined by a
  // second one.
  if (dayChangeHandle_.IsValid()) engine::Timing::KillCoroutines(dayChangeHandle_);
  dayChangeHandle_ = engine::Timing::RunCoroutine(WaitForDayChange());
}

engine::Routine SelectLevelPresenter::WaitForDayChange() {
  game::DateTicks time = NowTicks();
  game::DateTicks start = game::GameData::StartWatchingRewardAdsDate();
  while (true) {
    // The same test as in HandleRewardAdsClickingTime, so with an unchanged start that call resets
    // the count and starts no new watcher. The clock is read once a second, the start only once.
    if (start > time || DayOf(start) < DayOf(time)) {
      HandleRewardAdsClickingTime();
      co_return;
    }
    time = NowTicks();
    co_yield engine::Timing::WaitForSeconds(1.f);
  }
}

engine::Task<> SelectLevelPresenter::ClaimPlayGapLater() {
  // The task is not tied to the shown scope and the presenter may be gone after the delay. The
  // weak pointer lives in the coroutine itself, so it can be asked before any member is touched.
  std::weak_ptr<framework::BaseViewPresenter> weak = weak_from_this();
  engine::Task<> wait = engine::Tasks::Delay(kClaimDelayMilliseconds);
  co_await wait;
  if (weak.expired()) co_return;
  CheckAndClaimPlayGap();
}

void SelectLevelPresenter::CheckAndClaimPlayGap() {
  game::IOfflineAds& offline = game::BootServices::OfflineAds();
  game::IOfflineAds::Rewards rewards = offline.CheckRewards();
  // Besides a missing or empty list, an earlier claim stops this one: isShowPlayGap stays true
  // until SetCanShowPlayGap clears it, so showing the screen again does not claim twice.
  if (!rewards.unclaimed || rewards.unclaimed->empty() || isShowPlayGap) return;
  offline.ClaimRewards();
  isShowPlayGap = true;
}

void SelectLevelPresenter::SetCanShowPlayGap() {
  isShowPlayGap = false;
  // While the screen is hidden only the flag is cleared, and the delayed check of the next show
  // does the claiming.
  if (IsShowing()) CheckAndClaimPlayGap();
}

std::string SelectLevelPresenter::PageLine(int page) const {
  SelectLevelView* view = selectLevelView.get();
  if (view == nullptr) return {};
  std::string line =
      "Level select page " + std::to_string(page + 1) + " of " + std::to_string(view->totalPages) + ": ";
  // The same statuses the page's buttons show.
  NormalPageCell rules;
  rules.levelTop = view->levelTop;
  rules.unlockedLevelsByAds.insert(view->unlockedLevelByAds.begin(), view->unlockedLevelByAds.end());
  bool first = true;
  for (int i = 0; i < SelectLevelView::TotalLevelInAPage; ++i) {
    // Page 2 covers indexes 30 to 44. With 40 levels, 30 to 39 give entries and the rest are
    // skipped, so a short last page gives a shorter line.
    std::size_t index = static_cast<std::size_t>(page * SelectLevelView::TotalLevelInAPage + i);
    if (page < 0 || index >= view->levelData.size() || !view->levelData[index]) continue;
    int order = view->levelData[index]->Order();
    line += (first ? "" : ", ") + std::to_string(order) + " " + ToString(rules.SetCellStatus(order));
    first = false;
  }
  // The flag alone is not enough: the text must exist and be enabled for its content to be added.
  if (game::GameData::UnlockAllLevel() && view->unlockingTimeText && view->unlockingTimeText->enabled())
    line += ", unlock all ends in " + view->unlockingTimeText->text();
  return line;
}

void SelectLevelPresenter::TellPage(int page) {
  // Set even when the line has to wait, so a snap to the same page meanwhile does not ask for it
  // again.
  toldPage_ = page;
  // The unlock-all time left is set a frame after the window starts: the line waits for it.
  if (game::GameData::UnlockAllLevel() && !countDownShown_ && countDownHandle_.IsValid()) {
    // There is room for one page only. If page 0 and then page 1 are asked for before the first
    // pass, just page 1 is told.
    pageWaits_ = page;
    return;
  }
  game::PlayerView::Show(PageLine(page));
}

void SelectLevelPresenter::TellPageIfNew(int page) {
  // The player is told a page once it comes to rest, and only when it is another page.
  if (page != toldPage_) TellPage(page);
}

}  // namespace screens
