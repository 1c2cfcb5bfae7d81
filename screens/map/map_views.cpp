/*
 * Draws the world map as a recycled list of world cells, each with its pictures, level buttons and
 * end clouds. The list asks MapVisualBuilder for a cell, which fills it through
 * WorldCellView::SetData; that sets the clouds and button numbers first and then loads the
 * pictures. Cells are reused, so SetData has to undo what an earlier world left behind. MapView is
 * the frame around the list: it forwards the home click and fades the backdrop. Content references
 * are checked before use, so an unset one only drops its own part.
 */
#include "screens/map/map_views.h"

#include <string>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/math/ease.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"

namespace screens {

ENGINE_REGISTER(LevelView).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(levelStateImage, levelOrderText,
                                                                          lockSprite, completeSprite,
                                                                          skipSprite));
ENGINE_REGISTER(WorldCellView)
    .Base<engine::RecyclingListCell>()
    .Fields(ENGINE_FIELDS(bgImage, statueImage, levelViews, endClouds));
ENGINE_REGISTER(MapVisualBuilder)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(scroller, cellViewPrefab, cellViewSize, scrollRect));
ENGINE_REGISTER(MapView)
    .Base<framework::BaseView>()
    .Fields(ENGINE_FIELDS(canvasGroup, bgFade, homeBtn, uiParticleWin))
    .Method("PlayFinishMapParticle", &MapView::PlayFinishMapParticle);

namespace {

void ShowSprite(const engine::Ref<engine::Image>& image, const engine::AssetRef<engine::Sprite>& sprite) {
  if (engine::Image* target = image.get()) target->SetSprite(sprite.shared());
}

}  // namespace

void LevelView::SetOrderText(int order) {
  levelOrder_ = order;
  if (engine::Text* text = levelOrderText.get()) text->SetText(std::to_string(order));
}

// The state is stored even when no picture belongs to it: Development falls to the default case
// and leaves the image as it was.
void LevelView::SetState(game::LevelState state) {
  state_ = state;
  switch (state) {
    case game::LevelState::Lock:
      ShowSprite(levelStateImage, lockSprite);
      break;
    case game::LevelState::Unlock:
      ShowSprite(levelStateImage, completeSprite);
      break;
    case game::LevelState::Playing:
      ShowSprite(levelStateImage, skipSprite);
      break;
    default:
      break;
  }
}

engine::Task<> WorldCellView::SetData(WorldVisualData data, framework::IAssetLoader* assetLoader,
                                      game::ILevelRepository* levelRepository) {
  data_ = std::move(data);
  if (data_.IsEndMap)
    ShowEndCloud();
  else
    HideEndCloud();
  const int listed = static_cast<int>(data_.Levels.size());
  const int total = levelRepository != nullptr ? levelRepository->LevelNumber() : 0;
  // The loop runs over the buttons, not the levels: ids beyond the number of buttons are not
  // shown, and spare buttons take the other branch.
  for (size_t i = 0; i < levelViews.size(); ++i) {
    LevelView* view = levelViews[i].get();
    if (view == nullptr) continue;
    const int index = static_cast<int>(i);
    if (index < listed) {
      std::shared_ptr<game::LevelRuntime> level =
          levelRepository != nullptr ? levelRepository->GetById(data_.Levels[i]) : nullptr;
      view->SetLevelId(data_.Levels[i]);
      if (level != nullptr) view->SetOrderText(level->Order());
    } else {
      // Buttons past the world's levels stand for levels still to come, numbered after the last.
      view->SetState(game::LevelState::Development);
      view->SetLevelId("");
      // With 40 levels in all and 3 listed here, the button at index 3 reads 40 and the one at
      // index 4 reads 41.
      view->SetOrderText(total + index - listed);
    }
    view->SetWorldOrder(data_.Order);
  }
  // Numbers and clouds are already set at this point; without a loader only the pictures stay as
  // they were.
  if (assetLoader == nullptr) co_return;
  if (!data_.BackgroundKey.empty()) {
    std::shared_ptr<engine::Sprite> background =
        co_await assetLoader->LoadAsync<engine::Sprite>(data_.BackgroundKey);
    // The image reference is read after the wait, not before it, because the object may be gone by
    // the time the sprite arrives.
    if (engine::Image* image = bgImage.get()) image->SetSprite(background);
  }
  if (!data_.StatueKey.empty()) {
    std::shared_ptr<engine::Sprite> statue = co_await assetLoader->LoadAsync<engine::Sprite>(data_.StatueKey);
    if (engine::Image* image = statueImage.get()) image->SetSprite(statue);
  }
}

// Matches the number last given to SetOrderText, so a button for a level still to come can be
// found too; null when no button has it.
LevelView* WorldCellView::GetLevelView(int levelOrder) const {
  for (const engine::Ref<LevelView>& ref : levelViews)
    if (LevelView* view = ref.get(); view != nullptr && view->LevelOrder() == levelOrder) return view;
  return nullptr;
}

void WorldCellView::SetEndClouds(bool active) {
  for (const engine::Ref<engine::Transform>& cloud : endClouds)
    if (engine::Transform* t = cloud.get()) t->gameObject()->SetActive(active);
}

WorldCellView* MapVisualBuilder::OnGetCellView(engine::RecyclingList* list, int dataIndex, int) {
  if (list == nullptr) return nullptr;
  auto* cell = dynamic_cast<WorldCellView*>(list->GetCellView(CellPrefab()));
  if (cell == nullptr) return nullptr;
  // The task is not awaited: the list gets its cell at once and the pictures appear when their
  // loads finish.
  cell->SetData(GetItem(dataIndex), assetLoader_, levelRepository_).Forget();
  return cell;
}

void MapView::Initialize() {
  BaseView::Initialize();
  if (engine::Button* button = homeBtn.get()) button->onClick.AddListener([this] { OnHomeClick.Invoke(); });
}

void MapView::Show() {
  BaseView::Show();
  if (engine::CanvasGroup* group = canvasGroup.get()) {
    group->alpha = 1.f;
    group->interactable = true;
  }
  // The backdrop starts opaque and clears over 1 s, uncovering the map.
  FadeBackdrop(1.f, 0.f, 1.f);
}

void MapView::Hide() {
  BaseView::Hide();
  if (engine::CanvasGroup* group = canvasGroup.get()) {
    // Input is cut along with the alpha, since a group that is only transparent could still take
    // clicks.
    group->interactable = false;
    group->alpha = 0.f;
  }
  FadeBackdrop(0.f, 1.f, 0.05f);
}

void MapView::PlayFinishMapParticle() {
  for (const engine::Ref<engine::UiParticleEffect>& effect : uiParticleWin)
    if (engine::UiParticleEffect* e = effect.get()) e->Play();
}

void MapView::FadeBackdrop(float from, float to, float seconds) {
  engine::Image* image = bgFade.get();
  if (image == nullptr) return;
  engine::Color color = image->color();
  // The tween is given only its end value, so the starting alpha must be written first; the other
  // colour channels stay as they are.
  color.a = from;
  image->SetColor(color);
  engine::Tweens::Fade(image, to, seconds).SetEase(engine::Ease::Linear);
}

}  // namespace screens
