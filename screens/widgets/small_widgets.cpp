/*
 * Small interface behaviours that work independently, driven by buttons, pointer events, a slider
 * or methods registered by name. A missing object reference is generally skipped without a
 * message, but the reward arrow logs missing ends and throws on an empty reward list. The reward
 * bar stores no result: stopping it kills the tween and reads the multiplier from where the arrow
 * then stands. The mechanic bar likewise keeps no selection and sets its slots anew on each call.
 */
#include "screens/widgets/small_widgets.h"

#include <stdexcept>
#include <string>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/tween/tweens.h"

namespace screens {

ENGINE_REGISTER(CoinFlyUp)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(pileOfCoins, flyUpBtn))
    .Method("CountCoins", &CoinFlyUp::CountCoins);
ENGINE_REGISTER(DraggableHint)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(draggableItem, hole, hintImage, distance));
ENGINE_REGISTER(StageIcon)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(iconStageComplete, iconStageFalse))
    .Method("ChangStage", &StageIcon::ChangStage)
    .Method("ChangStageAgain", &StageIcon::ChangStageAgain);
ENGINE_REGISTER(GiftBarView)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(fillImage, line, line_5, line_10))
    .Method("SetGiftBarLine", &GiftBarView::SetGiftBarLine);
ENGINE_REGISTER(SliderSpriteChange)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(slider, graphicImage, iconImage, onSprite, offSprite, onIcon, offIcon))
    .Method("ValueChangeHandler", &SliderSpriteChange::ValueChangeHandler);
// A plain value held inside the rewards list, so it is registered without a component base.
ENGINE_REGISTER(MultiplierInfo).Fields(ENGINE_FIELDS(multiplier, startTransform));
ENGINE_REGISTER(RewardMultipleBar)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(arrowTransform, arrowStart, arrowEnd, arrowMoveDuration, arrowMoveEasing, rewards))
    .Method("StartArrow", &RewardMultipleBar::StartArrow)
    .Method("StopArrow", &RewardMultipleBar::StopArrowBound);
ENGINE_REGISTER(MechanicSlot)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(mechanicType, activeImage))
    .Method("SetActive", &MechanicSlot::SetActive);
ENGINE_REGISTER(MechanicBar)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(mechanicSlots))
    .Method("SetMechanic", &MechanicBar::SetMechanicValue);

namespace {

// Switches the image's whole game object, so its children go with it, unlike
// MechanicSlot::SetActive, which only turns the image component on or off.
void Show(const engine::Ref<engine::Image>& image, bool shown) {
  if (engine::Image* i = image.get()) i->gameObject()->SetActive(shown);
}

void SetSprite(const engine::Ref<engine::Image>& image, const engine::AssetRef<engine::Sprite>& sprite) {
  if (engine::Image* i = image.get()) i->SetSprite(sprite.shared());
}

}  // namespace

// ---- CoinFlyUp

void CoinFlyUp::Start() {
  if (engine::Button* button = flyUpBtn.get()) button->onClick.AddListener([this] { CountCoins(); });
}

// Queues the whole animation at once and relies on delays for the order. Coin 3 has d = 0.3: it
// pops up from 0.3 to 0.6 s, flies from 0.8 to 1.6 s, turns upright from 0.8 to 1.3 s and shrinks
// away from 1.8 to 2.1 s.
void CoinFlyUp::CountCoins() {
  engine::GameObject* pile = pileOfCoins.get();
  if (pile == nullptr) return;
  pile->SetActive(true);
  engine::Transform* coins = pile->transform();
  for (int i = 0; i < coins->childCount(); ++i) {
    engine::Transform* coin = coins->GetChild(i);
    const float d = 0.1f * static_cast<float>(i);
    engine::Tweens::Scale(coin, 1.f, 0.3f).SetDelay(d).SetEase(engine::Ease::OutBack);
    // Only a rect transform has an anchored position to tween; another kind of child still pops,
    // turns and shrinks in place.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(coin))
      engine::Tweens::AnchorPos(rect, engine::Vector2(400.f, 840.f), 0.8f)
          .SetDelay(d + 0.5f)
          .SetEase(engine::Ease::InBack);
    engine::Tweens::Rotate(coin, engine::Vector3::zero(), 0.5f)
        .SetDelay(d + 0.5f)
        .SetEase(engine::Ease::Flash);
    engine::Tweens::Scale(coin, 0.f, 0.3f).SetDelay(d + 1.5f).SetEase(engine::Ease::OutBack);
  }
}

// ---- DraggableHint

void DraggableHint::OnPointerDown(engine::PointerEventData&) { dragging_ = true; }

void DraggableHint::OnPointerUp(engine::PointerEventData&) { dragging_ = false; }

void DraggableHint::OnDrag(engine::PointerEventData& eventData) {
  engine::RectTransform* item = draggableItem.get();
  if (!dragging_ || item == nullptr) return;
  if (engine::Vector2::Distance(eventData.position, item->anchoredPosition()) < static_cast<float>(distance))
    return;
  // Item and hole get the same delta, so the offset between them survives the drag. The hole is
  // optional, the item is not.
  item->SetAnchoredPosition(item->anchoredPosition() + eventData.delta);
  if (engine::RectTransform* h = hole.get()) h->SetAnchoredPosition(h->anchoredPosition() + eventData.delta);
}

// ---- StageIcon

void StageIcon::Awake() { ChangStageAgain(); }

void StageIcon::ChangStage(bool value) {
  engine::Log::Info(std::string("ChangStage ") + (value ? "True" : "False"));
  Show(iconStageComplete, value);
  Show(iconStageFalse, !value);
}

void StageIcon::ChangStageAgain() {
  Show(iconStageComplete, false);
  Show(iconStageFalse, false);
}

// ---- GiftBarView

void GiftBarView::UpdateFillAmount(int value, int total) {
  engine::Image* fill = fillImage.get();
  if (fill == nullptr) return;
  // The casts matter: 3 of 10 must give 0.3, and integer division would give 0.
  fill->SetFillAmount(value == 0 ? 1.f : static_cast<float>(value) / static_cast<float>(total));
}

void GiftBarView::SetGiftBarLine(int value) { SetSprite(line, value < 11 ? line_5 : line_10); }

// ---- SliderSpriteChange

void SliderSpriteChange::Awake() {
  if (engine::Slider* s = slider.get())
    valueChanged_ = s->onValueChanged.AddListener([this](float value) { ValueChangeHandler(value); });
}

// The listener captures this, so it has to leave the slider before this object goes. The token
// kept by Awake removes that one listener and no other.
void SliderSpriteChange::OnDestroy() {
  if (engine::Slider* s = slider.get()) s->onValueChanged.RemoveListener(valueChanged_);
}

void SliderSpriteChange::ValueChangeHandler(float fillValue) {
  const bool on = fillValue != 0.f;
  SetSprite(graphicImage, on ? onSprite : offSprite);
  SetSprite(iconImage, on ? onIcon : offIcon);
}

// ---- RewardMultipleBar

float MultiplierInfo::PosX() const {
  // World positions are compared here and for the arrow, so the markers and the arrow may have
  // different parents.
  engine::Transform* marker = startTransform.get();
  return marker != nullptr ? marker->position().x : 0.f;
}

// The arrow's tween loops without end, so disabling the bar has to kill it; the multiplier is
// dropped here.
void RewardMultipleBar::OnDisable() { StopArrow(); }

void RewardMultipleBar::StartArrow() {
  if (rewards.empty()) throw std::logic_error("Reward list is empty");
  engine::Transform* arrow = arrowTransform.get();
  if (arrow == nullptr || arrowStart.get() == nullptr || arrowEnd.get() == nullptr) {
    engine::Log::Error("RewardMultipleBar on \"" + gameObject()->name() +
                       "\": the arrow or its ends are missing");
    return;
  }
  // The swing runs between the position at the start of the tween and the target, so the arrow is
  // put on its start first. The tween is then tagged with this game object rather than the arrow,
  // and StopArrow kills by that same tag: the two must stay in step.
  arrow->SetPosition(arrowStart->position());
  engine::Tweens::Move(arrow, arrowEnd->position(), arrowMoveDuration)
      .SetEase(arrowMoveEasing)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetTarget(gameObject());
}

float RewardMultipleBar::StopArrow() {
  engine::Tweens::Kill(gameObject());
  return GetMultiplier();
}

// With markers at 0, 100 and 200 and multipliers 2, 3 and 5, an arrow at 100 belongs to the second
// zone and gives 3, because a zone includes its left edge and excludes its right. At 250 or at -10
// no pair matches, so the loop reaches the last entry and gives 5.
float RewardMultipleBar::GetMultiplier() const {
  engine::Transform* arrow = arrowTransform.get();
  const float x = arrow != nullptr ? arrow->position().x : 0.f;
  for (size_t i = 0; i < rewards.size(); ++i) {
    // Tested before the comparison below, so that rewards[i + 1] never reads past the end.
    if (i + 1 == rewards.size()) return rewards[i].multiplier;
    if (x >= rewards[i].PosX() && x < rewards[i + 1].PosX()) return rewards[i].multiplier;
  }
  return 1.f;
}

// ---- MechanicBar

void MechanicSlot::SetActive(bool active) {
  if (engine::Image* image = activeImage.get()) image->SetEnabled(active);
}

void MechanicBar::SetMechanic(screens::MechanicType mechanicType) {
  // Each slot is set, not just the matching one, so the slot lit before goes dark. Slots of the
  // same type light together, and a type without a slot leaves the bar unlit.
  for (const engine::Ref<MechanicSlot>& slot : mechanicSlots)
    if (MechanicSlot* s = slot.get()) s->SetActive(s->MechanicType() == mechanicType);
}

}  // namespace screens
