#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/core/ref.h"
#include "engine/events/event.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/scratch_card.h"
#include "engine/render/texture.h"
#include "engine/tasks/cancellation.h"
#include "engine/tasks/lifetime.h"
#include "scripting/core/loggable_action.h"
#include "scripting/core/step_interfaces.h"
#include "scripting/core/visual_action.h"
#include "scripting/core/visual_condition.h"

namespace mechanics {

// A step that rubs a picture; the erase visuals follow it through these events and handlers.
class IBaseDelete {
 public:
  virtual ~IBaseDelete() = default;

  virtual void FingerDownHandler(engine::Finger* finger) = 0;
  virtual void FingerUpdateHandler(engine::Finger* finger) = 0;
  virtual void FingerUpHandler(engine::Finger* finger) = 0;

  engine::Event<engine::Vector3> OnStartDelete;  // the finger's world point at an accepted down
  engine::Event<> OnStopDelete;                  // every finger up
  engine::Event<engine::Vector3> OnDeleting;     // the brush point at every accepted update
};

// Rub part of a picture: a scratch card is laid over maskSpriteRenderer; in erase mode the player
// rubs it away, in restore mode it starts rubbed out and is rubbed back in. The step completes at a
// finger up once the erased share has reached its target (at or below it when restoring) and the
// completion condition holds. A cancelled run ends quietly (the step exits as completed) after
// OnTriggered and the vibration; a level without its sprite, card or meter fails the run.
class SmoothDelete : public scripting::VisualAction,
                     public scripting::IMechanic,
                     public scripting::IPathHint,
                     public IBaseDelete,
                     public scripting::ILoggableAction {
 public:
  static constexpr float kPixelsPerUnit = 100.f;  // world units to the card's texture pixels
  static constexpr long long kEndVibrationMs = 50;

  float targetDeletePercentage = 0.8f;
  engine::ScratchMode scratchMode = engine::ScratchMode::Erase;
  engine::Ref<engine::SpriteRenderer> maskSpriteRenderer;
  engine::Ref<engine::ScratchCard> scratchCard;
  engine::Ref<engine::ScratchCardProgress> scratchProgress;
  engine::AssetRef<engine::Texture> brushMaskTexture;
  float eraseTextureScale = 1.f;
  bool scratchSurfaceSpriteHasAlpha = true;
  std::string maskShader;
  std::string brushShader;
  std::string maskProgressShader;
  engine::Vector3 brushHeaderOffset;
  std::string soundFX;
  engine::Ref<scripting::VisualCondition> completeCondition;
  engine::Ref<engine::SelectableObject> selectable;

  engine::Event<float> OnDeleteProgress;

  // Run time.
  engine::Camera* mainCamera = nullptr;
  engine::Vector2 offset;  // the card's brush offset as it stood after initialisation
  engine::Vector3 startPos;
  engine::Vector2 prevFingerPosition;
  bool isFirstDrag = true;
  bool isFingerDowned = false;
  bool isCompleted = false;

  // The minimum and maximum corner of the sprite's world box; set when the step is created (so a
  // path hint finds it) and again at every run.
  std::vector<engine::Vector3> Path() const override { return path_; }

  void FingerDownHandler(engine::Finger* finger) override;
  void FingerUpdateHandler(engine::Finger* finger) override;
  void FingerUpHandler(engine::Finger* finger) override;

  const std::string& EventName() const override { return eventName_; }
  void SetEventName(const std::string& name) override { eventName_ = name; }
  // "Erase <name>" or "Restore <name>": EventName, else the sprite's name.
  std::string GetEventName() const override;

  float GetDeleteProgress() const;
  float DeleteProgress() const { return GetDeleteProgress(); }
  bool IsBeingDeleted() const { return GetDeleteProgress() > 0.f; }
  // The finger-up share test alone, without the condition.
  bool IsDeleteComplete() const;
  engine::ScratchMode GetScratchMode() const { return scratchMode; }
  engine::Camera* MainCamera() const { return mainCamera; }
  void SetMainCamera(engine::Camera* camera);

  void SetSpriteRenderer(engine::SpriteRenderer* renderer) { maskSpriteRenderer = renderer; }
  void SetScratchMode(int mode) { scratchMode = static_cast<engine::ScratchMode>(mode); }
  void SetDeletePercentageToComplete(float value) { targetDeletePercentage = value; }
  void SetSelectable(engine::SelectableObject* object) { selectable = object; }
  void SetEraseBrushSize(float size) { eraseTextureScale = size; }
  void SetIsFingerDown(bool value) { isFingerDowned = value; }

  void Dispose() override;

 protected:
  engine::Task<> OnInitializing() override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  void ComputePath();
  void SetUpCard();
  void CopyAtlasSprite();
  void HandOverSourceTexture();
  void OnCardRenderTexture(std::shared_ptr<engine::RenderTexture> texture);
  engine::Vector3 WorldPoint(const engine::Finger& finger) const;
  // The held tool moves the brush: the card scratches under it rather than under the finger.
  void FollowTool(const engine::Vector3& fingerWorld);
  bool ToolMovesBrush() const;

  std::vector<engine::Vector3> path_;
  std::string eventName_;
  std::shared_ptr<engine::Texture2D> spriteTexture_;  // the sprite's pixels, when readable
  const engine::Sprite* texturedSprite_ = nullptr;    // the sprite spriteTexture_ was read for
  engine::LifetimeScope run_;                         // the finger handlers of the current run
  engine::ListenerToken renderTextureHook_;
};

// True while no decoy has been rubbed.
class IsOnlyDeleteCorrectTarget : public scripting::VisualCondition {
 public:
  std::vector<engine::Ref<SmoothDelete>> fakeDeletes;
  bool Check() override;
};

// True once a correct target has been rubbed and no decoy has; one touched correct target is
// enough.
class IsDeleteAllCorrectTarget : public scripting::VisualCondition {
 public:
  std::vector<engine::Ref<SmoothDelete>> correctDeletes;
  std::vector<engine::Ref<SmoothDelete>> fakeDeletes;
  bool Check() override;
};

}  // namespace mechanics
