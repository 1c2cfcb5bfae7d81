/*
 * Fills and drives a level button from a CellLevel record. BindData stores the record, hooks up
 * the click and lays out the icon by the parity of Idx, while SetState switches between the locked
 * and the open look. Clicks are judged by State, which starts as Lock, so the button ignores
 * presses until SetState opens it.
 */
#include "screens/select_level/icon_level.h"

#include <cstdio>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"

namespace screens {

ENGINE_REGISTER(IconLevel)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(imgIcon, lockIcon, unlockIcon, lockIconAds, textLevel, gameObjectIcon, BtnItem,
                          ease, duration, delayId))
    .Method("OnClick_BtnItem", &IconLevel::OnClick_BtnItem);

namespace {
constexpr float kClickScaleSeconds = 0.3f;
constexpr float kClickWaitSeconds = 0.5f;
}  // namespace

void IconLevel::BindData(const CellLevel& data) {
  dataIcon = data;
  if (engine::Button* button = BtnItem.get()) {
    // The old listener goes first, so binding the same button again does not make one press count
    // twice.
    if (bound_) button->onClick.RemoveListener(clickToken_);
    clickToken_ = button->onClick.AddListener([this] { OnClick_BtnItem(); });
    bound_ = true;
  }
  if (engine::Text* text = textLevel.get()) text->SetText(data.Name);
  gameObject()->SetName("Cell " + std::to_string(data.Idx));
  // Just the first mark is moved by parity; an empty list gives null and skips the move.
  engine::GameObject* firstLock = lockIconAds.empty() ? nullptr : lockIconAds.front().get();
  // Idx 4 is turned 180 degrees about the y axis with its first mark at x = -9; Idx 5 takes the
  // plain layout below.
  if (data.Idx % 2 == 0) {
    const engine::Vector3 mirrored(0.f, 180.f, 0.f);
    if (engine::Image* icon = imgIcon.get()) icon->transform()->SetLocalEulerAngles(mirrored);
    if (engine::GameObject* unlock = unlockIcon.get()) unlock->transform()->SetLocalEulerAngles(mirrored);
    if (firstLock != nullptr) firstLock->transform()->SetLocalPosition(engine::Vector3(-9.f, 26.f, 0.f));
    return;
  }
  // An odd Idx writes the plain rotation and position out in full, since the button may have been
  // bound to an even one before.
  if (engine::Image* icon = imgIcon.get()) icon->transform()->SetLocalEulerAngles(engine::Vector3());
  if (engine::GameObject* unlock = unlockIcon.get())
    unlock->transform()->SetLocalEulerAngles(engine::Vector3());
  if (firstLock != nullptr) firstLock->transform()->SetLocalPosition(engine::Vector3(0.f, 26.f, 0.f));
  for (auto& mark : lockIconAds)
    if (engine::GameObject* m = mark.get()) m->transform()->SetLocalEulerAngles(engine::Vector3());
}

void IconLevel::SetState(game::LevelState state) {
  State = state;
  // Starts from the open look, and just Lock goes on to change it. The unlock icon is not touched
  // here.
  if (engine::GameObject* lock = lockIcon.get()) lock->SetActive(false);
  if (engine::Text* text = textLevel.get()) text->gameObject()->SetActive(true);
  if (state != game::LevelState::Lock) return;
  // The sprite is dropped, and a later SetState to an open state brings the text back but not the
  // sprite.
  if (engine::Image* icon = imgIcon.get()) icon->SetSprite(nullptr);
  if (engine::GameObject* lock = lockIcon.get()) lock->SetActive(true);
  if (engine::Text* text = textLevel.get()) text->gameObject()->SetActive(false);
}

void IconLevel::SetLevel(int level) {
  char buffer[16];
  // Pads to two digits: 7 gives "07" and 123 stays "123". Sixteen bytes hold any 32-bit int with
  // its sign and terminator. This replaces the name BindData wrote to the same text.
  std::snprintf(buffer, sizeof buffer, "%02d", level);
  if (engine::Text* text = textLevel.get()) text->SetText(buffer);
}

void IconLevel::OnClick_BtnItem() {
  // A state other than these three returns before any animation starts.
  if (State != game::LevelState::Unlock && State != game::LevelState::Select &&
      State != game::LevelState::Playing)
    return;
  if (engine::GameObject* icon = gameObjectIcon.get()) {
    engine::Transform* t = icon->transform();
    for (float to : {1.1f, 1.4f, 1.0f}) engine::Tweens::Scale(t, to, kClickScaleSeconds).SetEase(ease);
  }
  StartCoroutine(WaitAfterClick());
}

engine::Routine IconLevel::WaitAfterClick() { co_yield engine::Timing::WaitForSeconds(kClickWaitSeconds); }

}  // namespace screens
