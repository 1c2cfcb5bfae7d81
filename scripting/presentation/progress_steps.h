#pragma once

#include <string>

#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/core/ref.h"
#include "engine/scene/transform.h"
#include "engine/tasks/routine.h"
#include "engine/ui/graphic.h"
#include "scripting/core/loggable_action.h"
#include "scripting/core/visual_action.h"
#include "scripting/presentation/time_inside_area.h"

namespace scripting {

// Fills an image from the fill amount it had when the level was made to targetFillAmount over
// fillTime of scaled time, then stops soundFx. `completed` stays set after the first fill, so a
// later run ends at its first poll while a new fill starts from the captured amount again.
class ChangeFillAmount : public VisualAction {
 public:
  engine::Ref<engine::Image> fillImage;
  float targetFillAmount = 0.f;
  float fillTime = 0.f;
  std::string soundFx;
  bool completed = false;
  float startFillAmount = 0.f;

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  engine::Routine Fill();
};

// Every frame, from the level's creation on, scales scaleObject between its first scale and
// targetTransform's scale by how far the meter has come towards limitTime. A run ends once the
// meter is above limitTime.
class ScaleByTimeProgress : public VisualAction {
 public:
  engine::Ref<ITimeInsideArea> getTimeInsideArea;
  float limitTime = 0.f;
  engine::Ref<engine::GameObject> scaleObject;
  engine::Ref<engine::Transform> targetTransform;
  engine::Vector3 startScale{};

  void Update() override;

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  bool started_ = false;  // startScale has been captured
};

// Every frame, from the level's creation on, colours fadeSprite between its first colour and
// targetColor by how far the meter has come towards limitTime. A run ends once the meter has
// reached limitTime, and reports the player's interaction through OnTriggered.
class ChangeColorByTimeProgress : public VisualAction, public ILoggableAction {
 public:
  engine::Ref<ITimeInsideArea> getTimeInsideArea;
  float limitTime = 0.f;
  engine::Ref<engine::SpriteRenderer> fadeSprite;
  engine::Color targetColor{1.f, 1.f, 1.f, 1.f};
  engine::Color startColor{};

  const std::string& EventName() const override { return eventName_; }
  void SetEventName(const std::string& name) override { eventName_ = name; }
  // "Fade Sprite " and the name of fadeSprite's object.
  std::string GetEventName() const override;

  void Update() override;

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  bool started_ = false;  // startColor has been captured
  std::string eventName_;
};

}  // namespace scripting
