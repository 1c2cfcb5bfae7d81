#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/events/subscription.h"
#include "engine/math/ease.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/save/save_schema.h"

namespace screens {

// The data of an older level button.
struct CellLevel {
  int Idx = 0;
  std::string Name;
  // "Idx:{0} Name:{1}".
  std::string ToString() const { return "Idx:" + std::to_string(Idx) + " Name:" + Name; }
};

// An older level button, kept for content that wires it: nothing in the game binds it.
class IconLevel : public engine::Behaviour {
 public:
  // Content fields.
  engine::Ref<engine::Image> imgIcon;
  engine::Ref<engine::GameObject> lockIcon;
  engine::Ref<engine::GameObject> unlockIcon;
  std::vector<engine::Ref<engine::GameObject>> lockIconAds;
  engine::Ref<engine::Text> textLevel;
  engine::Ref<engine::GameObject> gameObjectIcon;
  engine::Ref<engine::Button> BtnItem;
  engine::Ease ease = engine::Ease::Linear;
  float duration = 0.5f;  // not read
  float delayId = 0.3f;   // not read

  CellLevel dataIcon;
  int lvIcon = 0;
  game::LevelState State = game::LevelState::Lock;
  const void* loader = nullptr;

  // Keeps the record, rebinds the button, writes the name and mirrors the icon of an even Idx.
  void BindData(const CellLevel& data);
  void SetState(game::LevelState state);
  void SetLevel(int level);
  void SetItemSprite(int level, const void* assetLoader) {
    lvIcon = level;
    loader = assetLoader;
  }
  void OnClick_BtnItem();

 private:
  engine::Routine WaitAfterClick();
  engine::ListenerToken clickToken_{};
  bool bound_ = false;
};

}  // namespace screens
