/*
 * Plays the level select screen as a player would: paging, tapping levels, unlocking them and
 * waiting for timed offers. The fixture boots the game, sets the top and current level in the
 * shared game data and hides the other screens; a test then shows level select and steps until it
 * settles. Progress has to be set before the show, because that is when the opening page and the
 * buttons are worked out. Results are read from the view, from broadcast messages and from the
 * lines in seen. Two plain tests check the rounding and time formatting without a boot.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/testing/fingers.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "game/catalogue/level_runtime.h"
#include "game/progress/game_data.h"
#include "platform/analytics/analytics_sdk.h"
#include "screens/select_level/select_level_presenter.h"
#include "screens/unlock/unlock_level_presenter.h"
#include "tests/screens/screen_fixture.h"

namespace screens_test {
namespace {

using screens::CellStatus;
using screens::LevelCellView;
using screens::NormalPageCell;
using screens::SelectLevelPresenter;
using screens::SelectLevelView;

class SelectLevelTest : public ScreenTest {
 protected:
  // Boots into the first level, then sets the player's progress; level select is not shown yet.
  void BootAt(int levelTop, int currentLevel) {
    Boot();
    // Both conditions are needed: the screen can exist before it is initialised, and the level
    // list is read right after this wait.
    ASSERT_TRUE(StepUntil([this] { return Select() != nullptr && Select()->Initialized(); }, 600));
    Context()->GameData()->SetLevelTop(levelTop);
    Context()->GameData()->SetCurrentLevelOrder(currentLevel);
    levelCount = static_cast<int>(Select()->Levels().size());
    // As in a later session, level select is the only screen up.
    for (const auto& presenter : Presenter()->Presenters())
      if (presenter.get() != Select() && presenter->IsShowing()) presenter->Hide();
    Step(30);
    // A page has 15 buttons, so with 15 levels or fewer there would be no second page for the
    // arrow and swipe tests.
    ASSERT_GT(levelCount, 15) << "the shipped levels fill more than one page";
  }
  SelectLevelPresenter* Select() const { return Screen<SelectLevelPresenter>(); }
  SelectLevelView* View() const { return Select()->View(); }
  void ShowSelect() {
    Select()->Show();
    Step(30);
  }
  // The buttons of the page on screen at the data index.
  NormalPageCell* Page(int index) const {
    // The cast gives null for a cell of another type and also when the scroller returns none, so
    // callers check it before use.
    engine::RecyclingListCell* cell = View()->scroller->GetCellViewAtDataIndex(index);
    return dynamic_cast<NormalPageCell*>(cell);
  }
  // Orders count from 1 and pages from 0: level 15 is page 0, cell 14, and level 16 is page 1,
  // cell 0. The result is null when that page has no cell at the moment, so the page must be on
  // screen first.
  LevelCellView* Button(int order) const {
    NormalPageCell* page = Page((order - 1) / 15);
    if (page == nullptr) return nullptr;
    return page->cells.at(static_cast<std::size_t>((order - 1) % 15));
  }
  int Told(const std::string& prefix) const {
    return static_cast<int>(std::count_if(seen.begin(), seen.end(),
                                          [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
  }
  // Searches from the newest line back and gives an empty string when no page was told.
  std::string LastPageLine() const {
    for (auto it = seen.rbegin(); it != seen.rend(); ++it)
      if (it->rfind("Level select page", 0) == 0) return *it;
    return {};
  }

  int levelCount = 0;
};

TEST_F(SelectLevelTest, PagesShowEachLevelsStatusAndLookFromTheTopLevel) {
  BootAt(5, 5);
  // Level 7 lies above the top level of 5, so it can be Complete only through this separate
  // unlock, while 6 and 8 stay locked.
  Context()->GameData()->AddNewUnlockLevel(7);
  ShowSelect();
  ASSERT_TRUE(View()->IsShowing());
  // Division rounded up: 30 levels give 44 / 15 = 2 pages and 31 give 45 / 15 = 3.
  int pages = (levelCount + 14) / 15;
  EXPECT_EQ(View()->totalPages, pages);
  EXPECT_EQ(Select()->CurrentPageOrder(), 0);
  EXPECT_TRUE(LastPageLine().rfind("Level select page 1 of " + std::to_string(pages) +
                                       ": 1 Complete, 2 Complete, 3 Complete, 4 Complete, 5 Playing, 6 Lock, "
                                       "7 Complete, 8 Lock",
                                   0) == 0)
      << LastPageLine();

  struct Case {
    int order;
    CellStatus status;
    engine::Color32 tint;
    bool badge;
  };
  const engine::Color32 white{255, 255, 255, 255};
  for (const Case& c : {Case{4, CellStatus::Complete, white, false},
                        Case{5, CellStatus::Playing, LevelCellView::currentLevelColor, true},
                        Case{6, CellStatus::Lock, LevelCellView::lockColor, true},
                        Case{7, CellStatus::Complete, white, false}}) {
    LevelCellView* button = Button(c.order);
    ASSERT_NE(button, nullptr) << c.order;
    EXPECT_EQ(button->levelOrder, c.order);
    EXPECT_EQ(button->cellStatus, c.status) << c.order;
    // Converted to Color32 so that whole colour bytes are compared and not floats.
    EXPECT_EQ(engine::Color32(button->levelIcon->color()), c.tint) << c.order;
    // The one badge image serves two statuses, with the lock sprite for Lock and the play sprite
    // for Playing; a Complete level hides it.
    EXPECT_EQ(button->lockIcon->gameObject()->activeSelf(), c.badge) << c.order;
    EXPECT_EQ(button->levelOrderText->text(), std::to_string(c.order));
    EXPECT_NE(button->levelIcon->sprite(), nullptr) << "Icons/" << button->iconAddress;
  }
  // The badge takes its sprite's size.
  LevelCellView* locked = Button(6);
  EXPECT_EQ(locked->lockIcon->sprite(), locked->lockSprite.get());
  EXPECT_EQ(Button(5)->lockIcon->sprite(), Button(5)->playSprite.get());
  // The player reads each button with its number.
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const std::string& s) {
    return s.rfind("SelectLevelPresenter shown: ", 0) == 0 &&
           s.find("selectBtn \"2\" (") != std::string::npos;
  }));
  EXPECT_GE(Told("SelectLevelPresenter shown"), 1);
}

TEST_F(SelectLevelTest, TheLastPageLeavesEmptySlotsThatCannotBePressed) {
  BootAt(1, 1);
  // The current level picks the opening page, while the top level stays 1. That opens the last
  // page with its real levels still locked.
  Context()->GameData()->SetCurrentLevelOrder(levelCount);
  ShowSelect();
  int last = (levelCount - 1) / 15;
  EXPECT_EQ(Select()->CurrentPageOrder(), last);
  NormalPageCell* page = Page(last);
  ASSERT_NE(page, nullptr);
  // Between 1 and 15 slots are filled: 32 levels have last = 2 and 32 - 30 = 2 filled. With
  // exactly 15 filled, the checks for empty slots do not apply.
  int filled = levelCount - 15 * last;
  for (int i = 0; i < 15; ++i) {
    LevelCellView* button = page->cells.at(static_cast<std::size_t>(i));
    // The number is written on empty slots too, running on past the last level; they are hidden
    // through their content object, not by clearing the text.
    EXPECT_EQ(button->levelOrderText->text(), std::to_string(15 * last + i + 1));
    bool empty = i >= filled;
    EXPECT_EQ(button->cellStatus, empty ? CellStatus::PlainCell : CellStatus::Lock) << i;
    EXPECT_EQ(button->cell->activeSelf(), !empty) << i;
    // The button lies under the hidden content: nothing can press it.
    EXPECT_EQ(button->selectBtn->gameObject()->activeInHierarchy(), !empty) << i;
    if (empty) {
      // An empty slot keeps order 1, a real level's number, so cellStatus and not levelOrder tells
      // whether a slot holds a level.
      EXPECT_EQ(button->levelOrder, 1);
    }
  }
  // The next arrow is hidden on the last page, the previous shown.
  EXPECT_FALSE(View()->nextButton->gameObject()->activeSelf());
  EXPECT_TRUE(View()->previousButton->gameObject()->activeSelf());
}

TEST_F(SelectLevelTest, AFullCatalogueOfNearlyTwoHundredLevelsMakesFourteenPages) {
  const char* shipped[] = {"New_006", "New_016", "New_018"};
  std::vector<std::string> addresses;
  for (int i = 0; i < 197; ++i) addresses.push_back(shipped[i % 3]);
  // The list must be given before the boot that reads it. Its 197 entries repeat three addresses,
  // so the levels are told apart by order and not by address.
  GiveLevelList(addresses);
  BootAt(197, 1);
  ASSERT_EQ(levelCount, 197);
  // 13 whole pages: 12 copies of the small dot beside the two dots of the template.
  EXPECT_EQ(View()->nodeGroupParent->childCount(), 2 + 12);

  struct Case {
    int current;
    int page;
    bool previous, next;
  };
  // The page is (current - 1) / 15: 1 gives 0, 100 gives 99 / 15 = 6 and 197 gives 196 / 15 = 13,
  // the last of 14 pages. An arrow is hidden where there is no page in its direction.
  for (const Case& c : {Case{1, 0, false, true}, Case{100, 6, true, true}, Case{197, 13, true, false}}) {
    Context()->GameData()->SetCurrentLevelOrder(c.current);
    ShowSelect();
    EXPECT_EQ(View()->totalPages, 14);
    EXPECT_EQ(View()->currentPage, c.page) << c.current;
    // The large dot marks the page by its place among the small ones, so its sibling index equals
    // the page.
    EXPECT_EQ(View()->bigNode->transform()->GetSiblingIndex(), c.page) << c.current;
    EXPECT_EQ(View()->previousButton->gameObject()->activeSelf(), c.previous) << c.current;
    EXPECT_EQ(View()->nextButton->gameObject()->activeSelf(), c.next) << c.current;
    // The last case stays on screen, because the checks after the loop read its page and buttons.
    if (c.current != 197) {
      Select()->Hide();
      Step(30);
    }
  }

  // The last page: "196", "197", then 13 empty slots that the player is not told of.
  EXPECT_EQ(LastPageLine(), "Level select page 14 of 14: 196 Complete, 197 Playing");
  NormalPageCell* last = Page(13);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->cells.at(0)->levelOrderText->text(), "196");
  EXPECT_EQ(last->cells.at(1)->levelOrderText->text(), "197");
  EXPECT_EQ(last->cells.at(1)->levelOrder, 197);
  int empty = 0;
  for (LevelCellView* button : last->cells) empty += button->cellStatus == CellStatus::PlainCell ? 1 : 0;
  EXPECT_EQ(empty, 13);
}

TEST_F(SelectLevelTest, TheOpeningPageFollowsTheCurrentLevel) {
  struct Case {
    int current;
    int page;
  };
  BootAt(16, 15);
  // 15 and 16 sit on either side of the page border: 14 / 15 = 0 and 15 / 15 = 1. The return to 1
  // shows that a new show does not stay on the page of the one before.
  for (const Case& c : {Case{15, 0}, Case{16, 1}, Case{1, 0}}) {
    Context()->GameData()->SetCurrentLevelOrder(c.current);
    ShowSelect();
    EXPECT_EQ(Select()->CurrentPageOrder(), c.page) << c.current;
    EXPECT_EQ(View()->currentPage, c.page) << c.current;
    EXPECT_EQ(View()->previousButton->gameObject()->activeSelf(), c.page != 0) << c.current;
    EXPECT_EQ(View()->bigNode->transform()->GetSiblingIndex(), c.page) << c.current;
    // The screen is hidden between cases so that the following ShowSelect is a fresh show.
    Select()->Hide();
    Step(30);
  }
}

TEST_F(SelectLevelTest, TheArrowsMoveOnePageAndTheSnapSettlesIt) {
  BootAt(1, 1);
  ShowSelect();
  View()->nextButton->Press();
  Step(30);
  EXPECT_EQ(View()->currentPage, 1);
  EXPECT_TRUE(View()->previousButton->gameObject()->activeSelf());
  View()->previousButton->Press();
  Step(30);
  EXPECT_EQ(View()->currentPage, 0);
  EXPECT_FALSE(View()->previousButton->gameObject()->activeSelf());
}

// The player is told of a page once it is at rest: not on each frame the list glides or is dragged.
TEST_F(SelectLevelTest, EachPageIsToldOnceWhenItComesToRest) {
  BootAt(1, 1);
  std::shared_ptr<engine::testing::Fingers> fingers = engine::testing::Fingers::Install();
  // A quick swipe, from a level's button or from the gap between two, flicks to the next page
  // (leftwards) or the previous one.
  auto swipeFrom = [&](float x, float step) {
    // Touches are scheduled by frame number, so the finger goes down on the coming frame, moves on
    // the four after it and lifts on the fifth.
    int at = engine::Time::frameCount() + 1;
    fingers->Down(0, {x, 1460}, at, std::nullopt);
    for (int i = 1; i <= 4; ++i) fingers->Move(0, {x + step * static_cast<float>(i), 1460}, at + i);
    fingers->Up(0, at + 5);
  };
  // Four moves of 60 pixels take the finger from 540 to 300, and the one below takes it from 380
  // to 620.
  auto swipe = [&] { swipeFrom(540, -60); };
  auto swipeBackBetween = [&] { swipeFrom(380, 60); };
  auto reshow = [&] {
    Select()->Hide();
    Step(30);
    // Cleared after the hide has settled, so only lines of the new show are counted; the loop does
    // the stepping.
    seen.clear();
    Select()->Show();
  };
  struct Case {
    const char* what;
    std::function<void()> act;
    int page;  // the page then at rest, 1-based
  };
  // The order matters, as each case starts from the page the one before it left: 1, 2, 1, 2, 1 and
  // 1 again.
  for (const Case& c :
       {Case{"show", [&] { Select()->Show(); }, 1},
        Case{"next arrow", [&] { View()->nextButton->Press(); }, 2},
        Case{"previous arrow", [&] { View()->previousButton->Press(); }, 1}, Case{"swipe", swipe, 2},
        Case{"swipe back from between levels", swipeBackBetween, 1}, Case{"hide and show", reshow, 1}}) {
    seen.clear();
    c.act();
    Step(60);
    // Exactly one line is allowed in the 60 steps, so a page told while gliding and again at rest
    // would fail.
    EXPECT_EQ(Told("Level select page "), 1) << c.what;
    EXPECT_EQ(LastPageLine().rfind("Level select page " + std::to_string(c.page) + " of", 0), 0u)
        << c.what << ": " << LastPageLine();
    // The button list is told once as well, since turning the page changes what can be pressed.
    EXPECT_EQ(Told("SelectLevelPresenter shown"), 1) << c.what;
    EXPECT_EQ(View()->currentPage, c.page - 1) << c.what;
  }
}

TEST(SelectLevelRules, DragPageIsTenTimesThePositionRoundedHalfToEven) {
  struct Case {
    float x;
    int page;
  };
  // 0.05 gives 0.5 and goes to 0, 0.15 gives 1.5 and goes to 2, and 0.25 gives 2.5 and goes to 2.
  // Rounding halves upwards would give 1 and 3 for the first and last of these.
  for (const Case& c : {Case{0.f, 0}, Case{0.04f, 0}, Case{0.05f, 0}, Case{0.15f, 2}, Case{0.25f, 2},
                        Case{0.26f, 3}, Case{1.f, 10}})
    EXPECT_EQ(SelectLevelView::PageOfScroll(c.x), c.page) << c.x;
}

TEST(SelectLevelRules, TheCountdownCountsWholeHoursAcrossDays) {
  using std::chrono::milliseconds;
  // This is 50 ms short of 24 hours; the part of a second is cut off, not rounded up to 24:00:00.
  EXPECT_EQ(SelectLevelView::FormatTimeSpan(milliseconds(86'399'950)), "23:59:59");
  EXPECT_EQ(SelectLevelView::FormatTimeSpan(milliseconds(0)), "00:00:00");
  // Two days are 48 hours and 3,723 seconds are 1 hour, 2 minutes and 3 seconds, so the hours run
  // on to 49 and do not start again at a day.
  EXPECT_EQ(SelectLevelView::FormatTimeSpan(milliseconds(2LL * 86'400'000 + 3'723'000)), "49:02:03");
}

TEST_F(SelectLevelTest, ATapStartsAPlayableLevelOnceAndALockedOneAsksToUnlock) {
  BootAt(5, 5);
  // Declared before the subscriptions, whose handlers hold references to them, so the vectors are
  // destroyed after the subscriptions.
  std::vector<int> played, asked;
  engine::Subscription playing = framework::Messenger::Subscribe(framework::MessageNames::PlayLevel,
                                                                 [&](int o) { played.push_back(o); });
  engine::Subscription asking = framework::Messenger::Subscribe(framework::MessageNames::OpenUnlockLevelPanel,
                                                                [&](int o) { asked.push_back(o); });
  // Repeated shows and hides must not stack up listeners: if they did, the single tap on level 3
  // would put more than one entry in played.
  for (int i = 0; i < 5; ++i) {
    ShowSelect();
    Select()->Hide();
    Step(30);
  }
  ShowSelect();
  ASSERT_TRUE(Button(3)->selectBtn->Press());
  EXPECT_EQ(played, std::vector<int>{3});
  ShowSelect();
  ASSERT_TRUE(Button(6)->selectBtn->Press());
  // The locked level goes to asked with its own number, and played stays as it was, so the tap
  // starts nothing by itself.
  EXPECT_EQ(asked, std::vector<int>{6});
  EXPECT_EQ(played, std::vector<int>{3});
  EXPECT_TRUE(Screen<screens::UnlockLevelPresenter>()->IsShowing());

  // The reward of the unlock screen unlocks that level and starts it.
  framework::Messenger::Broadcast(framework::MessageNames::UnlockLevel);
  EXPECT_EQ(played, (std::vector<int>{3, 6}));
  EXPECT_EQ(Context()->GameData()->GetUnlockLevels().back(), 6);
  auto events = platform::AnalyticsSdk::EventsNamed("level_unlock_by_ads");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FALSE(Screen<screens::UnlockLevelPresenter>()->IsShowing());

  // Hidden, it hears no taps.
  Select()->Hide();
  Step(30);
  // The message is sent directly because the button of a hidden screen cannot be pressed; level 3
  // is playable, so a screen still listening would add a third entry.
  framework::Messenger::Broadcast(framework::MessageNames::SelectLevel, Button(3));
  EXPECT_EQ(played.size(), 2u);
}

TEST_F(SelectLevelTest, UnlockAllOpensEveryLevelForADayWithACountdown) {
  BootAt(2, 2);
  ShowSelect();
  framework::Messenger::Broadcast(framework::MessageNames::UnlockAllLevel);
  EXPECT_TRUE(game::GameData::UnlockAllLevel());
  EXPECT_EQ(game::GameData::RewardVideoCount(), 0);
  Step(1);
  // One step has passed since the window opened, so slightly less than 24 hours remain, and
  // cutting off the fraction shows 23:59:59.
  EXPECT_EQ(View()->unlockingTimeText->text(), "23:59:59");
  EXPECT_EQ(Button(6)->cellStatus, CellStatus::Complete);
  // The view treats the last level as the top while the window runs. The player's own top of 2 is
  // kept apart and returns at the end.
  EXPECT_EQ(View()->levelTop, levelCount);

  // Tapping the unlock-all button while the window runs does nothing.
  Screen<screens::UnlockLevelPresenter>()->Hide();
  View()->unlockAllButton->Press();
  EXPECT_FALSE(Screen<screens::UnlockLevelPresenter>()->IsShowing());

  // Past the end the pages come back with the player's own top.
  AdvanceClock(std::chrono::hours(25));
  Step(30);
  EXPECT_FALSE(game::GameData::UnlockAllLevel());
  EXPECT_EQ(View()->levelTop, 2);
  EXPECT_EQ(Button(6)->cellStatus, CellStatus::Lock);
}

TEST_F(SelectLevelTest, EachShowResetsTheUnlockAllVideosOfAnEarlierDay) {
  BootAt(1, 1);
  game::DateTicks now = screens::DateTicksOf(engine::Clock::Now());
  // A day in ticks: 86,400 seconds times 10,000,000 ticks a second. Divided by 24 it gives the one
  // hour used below.
  constexpr game::DateTicks kDay = 864'000'000'000LL;
  struct Case {
    const char* what;
    game::DateTicks stored;
    int count;
  };
  // A stored date later than now also clears the count, even when it is just an hour ahead; the
  // same day keeps the 2.
  for (const Case& c : {Case{"never", game::kMaxDate, 0}, Case{"yesterday", now - kDay, 0},
                        Case{"later than now", now + kDay / 24, 0}, Case{"today", now, 2}}) {
    game::GameData::SetStartWatchingRewardAdsDate(c.stored);
    // Set to 2 before each show, so that a 0 afterwards proves a reset.
    game::GameData::SetRewardVideoCount(2);
    ShowSelect();
    EXPECT_EQ(game::GameData::RewardVideoCount(), c.count) << c.what;
    Select()->Hide();
    Step(30);
  }
  // Today's count goes when the day changes.
  AdvanceClock(std::chrono::hours(24));
  Step(130);
  EXPECT_EQ(game::GameData::RewardVideoCount(), 0);
}

TEST_F(SelectLevelTest, OfflineRewardsAreClaimedOnceASecondAfterShowing) {
  BootAt(1, 1);
  offlineAds->rewards.unclaimed = std::vector<std::string>{"r1"};
  auto claims = [this] {
    return std::count(offlineAds->calls.begin(), offlineAds->calls.end(), std::string("ClaimRewards"));
  };
  // The boot may have claimed already, so the checks compare with this starting number.
  int before = static_cast<int>(claims());
  Select()->Show();
  // The claim falls between step 50 and step 70 after the show, which brackets the one-second
  // delay from both sides.
  Step(50);
  EXPECT_EQ(claims(), before);
  Step(20);
  EXPECT_EQ(claims(), before + 1);
  Select()->Hide();
  ShowSelect();
  Step(70);
  EXPECT_EQ(claims(), before + 1) << "asked already";
  // The message claims at once, with no step in between, and is not held back by the earlier
  // claim.
  framework::Messenger::Broadcast(framework::MessageNames::OnShowClaimBannerPlaygap);
  EXPECT_EQ(claims(), before + 2);
}

}  // namespace
}  // namespace screens_test
