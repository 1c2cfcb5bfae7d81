/*
 * Shows the levels as pages of a recycling list and keeps the arrows, the page node and the
 * countdown text in step with it. Button clicks leave as events, and the owner answers through
 * calls such as LoadPageData, JumpToCurrentPage and ChangePage. The list asks back through the
 * delegate methods, which read totalPages, levelTop and levelData, so these must be set before a
 * reload. Page indexes count from 0, but UpdateButtonStatus counts from 1. Hiding ends after a
 * delay and is dropped if the view is shown again in the meantime.
 */
#include "screens/select_level/select_level_view.h"

#include <cmath>
#include <cstdio>

#include "engine/content/content_fields.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/tasks/tasks.h"
#include "engine/tween/tweens.h"

namespace screens {

ENGINE_REGISTER(SelectLevelView)
    .Base<framework::BaseView>()
    .Fields(ENGINE_FIELDS(canvasGroup, bgFade, unlockingTimeText, previousButton, nextButton, settingButton,
                          unlockAllButton, tweenShake, scroller, cellViewPrefab, premiumCellViewPrefab,
                          nodeGroupParent, bigNode, smallNode));

namespace {

void Bind(engine::Ref<engine::Button>& button, engine::Event<>& event) {
  // The listener keeps a reference to the event, not a copy, so the event must live as long as the
  // button can be clicked. Here the events are members of the view.
  if (engine::Button* b = button.get()) b->onClick.AddListener([&event] { event.Invoke(); });
}

void SetButtonShown(engine::Ref<engine::Button>& button, bool shown) {
  if (engine::Button* b = button.get()) b->gameObject()->SetActive(shown);
}

void SetAlpha(engine::Image* image, float alpha) {
  engine::Color color = image->color();
  color.a = alpha;
  image->SetColor(color);
}

void Fade(engine::Ref<engine::Image>& image, float from, float to) {
  engine::Image* fade = image.get();
  if (fade == nullptr) return;
  // A hide soon after a show would otherwise leave two tweens driving the same alpha.
  engine::Tweens::Kill(fade);
  SetAlpha(fade, from);
  engine::Tweens::Fade(fade, to, SelectLevelView::kFadeSeconds).SetEase(engine::Ease::Linear);
}

}  // namespace

void SelectLevelView::Initialize() {
  BaseView::Initialize();
  if (engine::RecyclingList* list = scroller.get()) list->SetDelegate(this);
  Bind(previousButton, OnClickPrevious);
  Bind(nextButton, OnClickNext);
  Bind(settingButton, OnClickSetting);
  Bind(unlockAllButton, OnClickUnlockButton);
}

void SelectLevelView::Show() {
  // Makes the number held by a pending HideAsync out of date, so that hide cannot switch off the
  // view just shown.
  ++showGeneration_;
  BaseView::Show();
  if (engine::CanvasGroup* group = canvasGroup.get()) {
    group->alpha = 1.f;
    group->interactable = true;
  }
  // If the view is shown again before a hide has finished, the old callbacks are still there.
  // Ending them first keeps each list event from being handled twice.
  listCallbacks_.End();
  if (engine::RecyclingList* list = scroller.get()) {
    listCallbacks_.Listen(list->snapped, [this](int index) { OnSnapped(index); });
    listCallbacks_.Listen(list->scrolled, [this](engine::Vector2 position) { OnScrolled(position); });
  }
  Fade(bgFade, kFadeAlpha, 0.f);
  if (TweenShake* shake = tweenShake.get()) shake->DoShake();
}

// The generation is passed by value and so stays that of the moment the hide began.
void SelectLevelView::Hide() { HideAsync(showGeneration_).Forget(); }

engine::Task<> SelectLevelView::HideAsync(int generation) {
  // The view can be destroyed during the wait. This reference then tests false, which is why the
  // code after the wait goes through self and not through this.
  engine::Ref<SelectLevelView> self(this);
  Fade(bgFade, 0.f, kFadeAlpha);
  // The 200 ms match the 0.2 s fade, so the layer has darkened before the view goes. If a hide
  // starts at generation 3 and a show makes it 4, the rest is skipped.
  engine::Task<> wait = engine::Tasks::Delay(kHideWaitMilliseconds);
  co_await wait;
  // Gone, or shown again meanwhile: the rest of the hide is void.
  if (!self || self->showGeneration_ != generation) co_return;
  self->BaseView::Hide();
  if (engine::CanvasGroup* group = self->canvasGroup.get()) {
    group->alpha = 0.f;
    group->interactable = false;
  }
  self->listCallbacks_.End();
  if (TweenShake* shake = self->tweenShake.get()) shake->StopShake();
}

int SelectLevelView::GetNumberOfCells(engine::RecyclingList*) { return totalPages; }

float SelectLevelView::GetCellViewSize(engine::RecyclingList*, int) { return kPageWidth; }

engine::RecyclingListCell* SelectLevelView::GetCellView(engine::RecyclingList* list, int dataIndex, int) {
  NormalPageCell* prefab = cellViewPrefab.get();
  if (list == nullptr || prefab == nullptr) return nullptr;
  auto* page = dynamic_cast<PageCell*>(list->GetCellView(prefab));
  if (page == nullptr) return nullptr;
  // The list hands out recycled pages that may still carry another page's levels, so the data is
  // set on each request.
  page->SetData(dataIndex, levelTop, levelData, unlockedLevelByAds);
  return page;
}

void SelectLevelView::InitNodes(int nodeNumber) {
  engine::GameObject* node = smallNode.get();
  engine::Transform* parent = nodeGroupParent.get();
  if (node == nullptr || parent == nullptr) return;
  // Starts at 1 because the small node itself is the first one: a nodeNumber of 3 adds two copies,
  // 0 or 1 adds none.
  for (int i = 1; i < nodeNumber; ++i) engine::Object::Instantiate(node, parent);
}

void SelectLevelView::LoadPageData(const LevelList& levels, int top, int page) {
  levelTop = top;
  currentPage = page;
  // The levels are taken over once. Later calls only refresh levelTop and currentPage, and the
  // reload in JumpToCurrentPage brings the new top to the cells.
  if (!levelData.empty()) return;
  levelData.insert(levelData.end(), levels.begin(), levels.end());
  int count = static_cast<int>(levelData.size());
  // Rounds up, so a partly filled page counts: 40 levels give 54 / 15 = 3 pages, 45 give 59 / 15 =
  // 3 and 46 give 60 / 15 = 4. No levels give 0.
  totalPages = (count + TotalLevelInAPage - 1) / TotalLevelInAPage;
  UpdateButtonStatus(currentPage + 1);
  NodeSlotSwap(currentPage);
  if (engine::RecyclingList* list = scroller.get()) list->ReloadData(0.f);
}

void SelectLevelView::LoadUnlockedLevelByAdsList(const std::vector<int>& levels) {
  unlockedLevelByAds.insert(unlockedLevelByAds.end(), levels.begin(), levels.end());
}

void SelectLevelView::JumpToCurrentPage(int page) {
  engine::RecyclingList* list = scroller.get();
  if (list == nullptr) return;
  // Reloading first makes the cells take the current levelTop and unlocked levels, even if the
  // page stays the same.
  list->ReloadData(0.f);
  list->JumpToDataIndex(page, 0.f, kCellOffset, true);
  UpdateButtonStatus(page + 1);
  NodeSlotSwap(page);
  list->Snap();
}

void SelectLevelView::ChangePage(bool isJumpToNextPage) {
  // There is no range check here. The page stays in range because UpdateButtonStatus hides the
  // previous arrow on the first page and the next arrow on the last.
  currentPage += isJumpToNextPage ? 1 : -1;
  if (engine::RecyclingList* list = scroller.get())
    list->JumpToDataIndex(currentPage, 0.f, kCellOffset, true, static_cast<int>(engine::Ease::Linear),
                          kPageTweenSeconds);
}

void SelectLevelView::UpdateButtonStatus(int pageOrder) {
  // With 3 pages, order 1 hides the previous arrow and order 3 the next one. A single page hides
  // both.
  SetButtonShown(previousButton, pageOrder != 1);
  SetButtonShown(nextButton, pageOrder != totalPages);
}

void SelectLevelView::UpdateChangeLevelGroup(int page) {
  UpdateButtonStatus(page + 1);
  NodeSlotSwap(page);
}

void SelectLevelView::NodeSlotSwap(int slot) {
  if (engine::GameObject* node = bigNode.get()) node->transform()->SetSiblingIndex(slot);
}

void SelectLevelView::EnableTimeText(bool enable) {
  if (engine::Text* text = unlockingTimeText.get()) text->SetEnabled(enable);
}

void SelectLevelView::SetTimeText(std::chrono::milliseconds span) {
  engine::Text* text = unlockingTimeText.get();
  // A disabled text is left as it is, so EnableTimeText(true) has to come before the first time is
  // set.
  if (text == nullptr || !text->enabled()) return;
  text->SetText(FormatTimeSpan(span));
}

std::string SelectLevelView::FormatTimeSpan(std::chrono::milliseconds span) {
  long long seconds = std::chrono::duration_cast<std::chrono::seconds>(span).count();
  char buffer[48];
  // Only minutes and seconds wrap at 60: 86400 s give 24:00:00 and 90000 s give 25:00:00. Parts of
  // a second are dropped, so 1999 ms show as 00:00:01.
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return buffer;
}

int SelectLevelView::PageOfScroll(float normalizedX) {
  // Halves go to the even page, as the default rounding mode does.
  return static_cast<int>(std::nearbyint(normalizedX * 10.f));
}

void SelectLevelView::OnSnapped(int index) {
  currentPage = index;
  UpdateButtonStatus(index + 1);
  NodeSlotSwap(index);
}

void SelectLevelView::OnScrolled(engine::Vector2 position) {
  // While the list moves only the arrows and the node follow. currentPage waits for OnSnapped, so
  // ChangePage counts from the page last settled on, not from one passing by.
  int page = PageOfScroll(position.x);
  UpdateButtonStatus(page + 1);
  NodeSlotSwap(page);
}

}  // namespace screens
