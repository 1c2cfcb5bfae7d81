#pragma once

#include <vector>

#include "engine/content/asset.h"
#include "engine/core/ref.h"
#include "engine/events/subscription.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/transform.h"
#include "engine/tween/ease.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/selectable.h"

namespace screens {

// A burst of coins that pop up, fly to the top corner and vanish, one after another.
class CoinFlyUp : public engine::Behaviour {
 public:
  // Content fields.
  engine::Ref<engine::GameObject> pileOfCoins;  // its children are the coins
  engine::Ref<engine::Button> flyUpBtn;

  void Start() override;
  void CountCoins();
};

// A hint picture the player can drag away from what it covers, its hole following it.
class DraggableHint : public engine::Behaviour,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IDragHandler {
 public:
  // Content fields.
  engine::Ref<engine::RectTransform> draggableItem;
  engine::Ref<engine::RectTransform> hole;
  engine::Ref<engine::RectTransform> hintImage;
  int distance = 0;

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  // Moves the item and the hole by the pointer's delta, unless the pointer is nearer the item's
  // anchored position than `distance`.
  void OnDrag(engine::PointerEventData& eventData) override;

  bool IsDragging() const { return dragging_; }

 private:
  bool dragging_ = false;
};

// A stage result: a tick or a cross, or neither.
class StageIcon : public engine::Behaviour {
 public:
  // Content fields.
  engine::Ref<engine::Image> iconStageComplete;
  engine::Ref<engine::Image> iconStageFalse;

  void Awake() override;
  void ChangStage(bool value);
  void ChangStageAgain();
};

// Progress towards a gift.
class GiftBarView : public engine::Behaviour {
 public:
  // Content fields.
  engine::Ref<engine::Image> fillImage;
  engine::Ref<engine::Image> line;
  engine::AssetRef<engine::Sprite> line_5;
  engine::AssetRef<engine::Sprite> line_10;

  // value / total; an empty count shows the bar full.
  void UpdateFillAmount(int value, int total);
  // Five-step marks up to 10, ten-step marks from 11.
  void SetGiftBarLine(int value);
};

// A slider whose pictures show on for any value but exactly 0.
class SliderSpriteChange : public engine::Behaviour {
 public:
  // Content fields.
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Image> graphicImage;
  engine::Ref<engine::Image> iconImage;
  engine::AssetRef<engine::Sprite> onSprite;
  engine::AssetRef<engine::Sprite> offSprite;
  engine::AssetRef<engine::Sprite> onIcon;
  engine::AssetRef<engine::Sprite> offIcon;

  void Awake() override;
  void OnDestroy() override;
  void ValueChangeHandler(float fillValue);

 private:
  engine::ListenerToken valueChanged_;
};

// One multiplier of the reward bar, starting at its marker.
struct MultiplierInfo {
  float multiplier = 1.f;
  engine::Ref<engine::Transform> startTransform;

  float Multiplier() const { return multiplier; }
  // The marker's world x (0 without a marker).
  float PosX() const;
};

// An arrow swinging over multiplier zones; stopping it picks the zone it is over.
class RewardMultipleBar : public engine::Behaviour {
 public:
  // Content fields.
  engine::Ref<engine::Transform> arrowTransform;
  engine::Ref<engine::Transform> arrowStart;
  engine::Ref<engine::Transform> arrowEnd;
  float arrowMoveDuration = 0.5f;
  engine::Ease arrowMoveEasing = engine::Ease::Linear;
  std::vector<MultiplierInfo> rewards;  // left to right by PosX

  void OnDisable() override;

  // Throws std::logic_error "Reward list is empty" without rewards.
  void StartArrow();
  // Stops the arrow where it is and gives the multiplier under it.
  float StopArrow();
  // The zone whose marker is at or left of the arrow and whose next marker is right of it; the last
  // zone past the last marker, and also left of the first one. 1 without rewards.
  float GetMultiplier() const;

  // What a button binds: the result is the caller's to read, and a button has none.
  void StopArrowBound() { StopArrow(); }
};

enum class MechanicType : int { Draw = 0, Erase = 1, Scan = 2, Drag = 3, Choice = 4 };

// One mechanic on the bar, lit when it is the level's.
class MechanicSlot : public engine::Behaviour {
 public:
  // Content fields.
  screens::MechanicType mechanicType = screens::MechanicType::Draw;
  engine::Ref<engine::Image> activeImage;

  screens::MechanicType MechanicType() const { return mechanicType; }
  void SetActive(bool active);
};

// The mechanics of the game, the current level's lit.
class MechanicBar : public engine::Behaviour {
 public:
  // Content field.
  std::vector<engine::Ref<MechanicSlot>> mechanicSlots;

  void SetMechanic(screens::MechanicType mechanicType);
  // What content binds: the type by its number.
  void SetMechanicValue(int mechanicType) { SetMechanic(static_cast<screens::MechanicType>(mechanicType)); }
};

}  // namespace screens
