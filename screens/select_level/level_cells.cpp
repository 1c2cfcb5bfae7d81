/*
 * Fills pages of level buttons and reports presses on them. A page receives the level list and the
 * highest reached order, works out a status for each slot and hands it to a LevelCellView, which
 * picks the icon, tint and badge. A press broadcasts the cell itself, so listeners can read its
 * order and status. Pages keep a plain pointer to the level list, so the list must outlive their
 * use of it. The premium classes follow the same shape but only store what they are given.
 */
#include "screens/select_level/level_cells.h"

#include <string>

#include "engine/content/assets.h"
#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/scene/rect_transform.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "game/catalogue/level_runtime.h"

namespace screens {

ENGINE_REGISTER(LevelCellView)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(selectBtn, levelOrderText, levelIcon, lockIcon, lockSprite, playSprite, cell,
                          grayscaleFx))
    .Method("SelectLevel", &LevelCellView::SelectLevel);
ENGINE_REGISTER(PageCell).Base<engine::RecyclingListCell>();
ENGINE_REGISTER(NormalPageCell).Base<PageCell>().Fields(ENGINE_FIELDS(totalPages));
ENGINE_REGISTER(PremiumLevelCellView).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(playButton, levelIcon));
ENGINE_REGISTER(PremiumPageCell).Base<PageCell>();

const char* ToString(CellStatus status) {
  switch (status) {
    case CellStatus::Lock:
      return "Lock";
    case CellStatus::Playing:
      return "Playing";
    case CellStatus::Complete:
      return "Complete";
    case CellStatus::PlainCell:
      return "PlainCell";
  }
  // Covers a value outside the enum, such as one cast from an integer.
  return "PlainCell";
}

void LevelCellView::OnEnable() {
  engine::Button* button = selectBtn.get();
  // The flag keeps one listener at most, even if OnEnable runs twice without an OnDisable between.
  if (button == nullptr || listening_) return;
  clickToken_ = button->onClick.AddListener([this] { SelectLevel(); });
  listening_ = true;
}

void LevelCellView::OnDisable() {
  if (!listening_) return;
  if (engine::Button* button = selectBtn.get()) button->onClick.RemoveListener(clickToken_);
  // Reset even when the button is already gone, so the next OnEnable can bind again.
  listening_ = false;
}

void LevelCellView::SelectLevel() {
  framework::Messenger::Broadcast(framework::MessageNames::SelectLevel, this);
}

void LevelCellView::SetLevelOrderText(int order) {
  if (engine::Text* text = levelOrderText.get()) text->SetText(std::to_string(order));
}

void LevelCellView::SetData(int order, const std::string& icon, CellStatus status) {
  levelOrder = order;
  // Must be set before SetState, which builds the icon path from it.
  iconAddress = icon;
  SetState(status);
}

void LevelCellView::SetButtonInteractable(bool interactable) {
  if (engine::Button* button = selectBtn.get()) button->SetInteractable(interactable);
}

void LevelCellView::SetBadge(const std::shared_ptr<engine::Sprite>& sprite) {
  engine::Image* badge = lockIcon.get();
  if (badge == nullptr) return;
  badge->SetSprite(sprite);
  // A null sprite clears the image but leaves the badge at its last size. Otherwise the badge
  // takes the size of the sprite, so lock and play marks of different sizes are not stretched.
  if (sprite == nullptr) return;
  if (auto* rect = dynamic_cast<engine::RectTransform*>(badge->transform()))
    rect->SetSizeDelta(engine::Vector2(sprite->rect().width, sprite->rect().height));
}

void LevelCellView::SetState(CellStatus status) {
  cellStatus = status;
  engine::GameObject* content = cell.get();
  // An empty slot keeps its old icon, tint and badge under the hidden content. That is harmless to
  // reuse, because each other status below sets the icon and tint again and shows or hides the
  // badge.
  if (status == CellStatus::PlainCell) {
    if (content != nullptr) content->SetActive(false);
    return;
  }
  if (content != nullptr) content->SetActive(true);
  SetButtonInteractable(true);
  if (engine::Image* icon = levelIcon.get()) {
    // A missing icon leaves the image without a sprite.
    icon->SetSprite(engine::Resources::Load<engine::Sprite>("Icons/" + iconAddress));
    // White is the base for each call, so a cell that was Lock before loses its grey when it
    // becomes Complete.
    engine::Color tint = engine::Color::white();
    if (status == CellStatus::Lock) tint = engine::Color(lockColor);
    if (status == CellStatus::Playing) tint = engine::Color(currentLevelColor);
    icon->SetColor(tint);
  }
  engine::Image* badge = lockIcon.get();
  if (badge == nullptr) return;
  // A complete level has no badge; the other two statuses reaching this point show one.
  badge->gameObject()->SetActive(status != CellStatus::Complete);
  if (status == CellStatus::Lock) SetBadge(lockSprite.shared());
  if (status == CellStatus::Playing) SetBadge(playSprite.shared());
}

void PageCell::SetData(int, int, const LevelList&, const std::vector<int>&) {}

void NormalPageCell::OnEnable() {
  PageCell::OnEnable();
  GatherCells();
}

void NormalPageCell::GatherCells() {
  // Emptied first, so enabling the page again does not list a button twice. The order of this list
  // decides which level each button shows.
  cells.clear();
  for (LevelCellView* view : GetComponentsInChildren<LevelCellView>(false)) cells.push_back(view);
}

CellStatus NormalPageCell::SetCellStatus(int order) const {
  // With levelTop 7, order 8 is Complete if it was unlocked by an ad and Lock if not, 7 is Playing
  // and 6 is Complete.
  if (order > levelTop) return unlockedLevelsByAds.count(order) > 0 ? CellStatus::Complete : CellStatus::Lock;
  if (order == levelTop) return CellStatus::Playing;
  return CellStatus::Complete;
}

void NormalPageCell::SetData(int pageOrder, int top, const LevelList& levels,
                             const std::vector<int>& unlocked) {
  // The top order and the unlocked set must be in place before the loop, since SetCellStatus reads
  // both.
  levelTop = top;
  levelData = &levels;
  // Adds to the orders from earlier calls rather than replacing them, so an order once unlocked
  // stays so for this page object.
  unlockedLevelsByAds.insert(unlocked.begin(), unlocked.end());
  // Lets SetData work before OnEnable has gathered the buttons.
  if (cells.empty()) GatherCells();
  for (int i = 0; i < TotalLevelInAPage && i < static_cast<int>(cells.size()); ++i) {
    LevelCellView* button = cells[static_cast<std::size_t>(i)];
    // Slot 3 of page 2 gives index 33 and the label 34. The label follows the position in the
    // list, while the status below follows the level's own order.
    int index = TotalLevelInAPage * pageOrder + i;
    button->SetLevelOrderText(index + 1);
    // Slots past the end of the list and null entries both become empty slots.
    if (index >= 0 && index < static_cast<int>(levels.size()) && levels[static_cast<std::size_t>(index)]) {
      const game::LevelRuntime& level = *levels[static_cast<std::size_t>(index)];
      button->SetData(level.Order(), level.IconName(), SetCellStatus(level.Order()));
    } else {
      // The icon passed here is stored but not loaded, because PlainCell leaves SetState before
      // the icon step.
      button->SetData(1, LevelCellView::kPlainIcon, CellStatus::PlainCell);
    }
  }
}

void PremiumLevelCellView::OnEnable() {
  engine::Button* button = playButton.get();
  // Same single-listener guard as in LevelCellView.
  if (button == nullptr || listening_) return;
  clickToken_ = button->onClick.AddListener([this] { Play(); });
  listening_ = true;
}

void PremiumLevelCellView::OnDisable() {
  if (!listening_) return;
  if (engine::Button* button = playButton.get()) button->onClick.RemoveListener(clickToken_);
  listening_ = false;
}

void PremiumPageCell::OnEnable() {
  PageCell::OnEnable();
  // Rebuilt on each enable, so buttons are not listed twice.
  cells.clear();
  for (PremiumLevelCellView* view : GetComponentsInChildren<PremiumLevelCellView>(false))
    cells.push_back(view);
}

void PremiumPageCell::SetData(int dataIndex, int top, const LevelList& levels, const std::vector<int>&) {
  // Stores the values without filling the cells, and the unlocked orders are ignored.
  levelData = &levels;
  levelTop = top;
  pageIndex = dataIndex;
}

CellStatus PremiumPageCell::SetCellStatus(int order) const {
  // Unlike a normal page, an order above the top is locked with no exception for ad unlocks.
  if (order > levelTop) return CellStatus::Lock;
  if (order == levelTop) return CellStatus::Playing;
  return CellStatus::Complete;
}

}  // namespace screens
