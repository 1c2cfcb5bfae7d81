/*
 * Lets the player rub a sprite away, or back in, and ends the step when the measured share is
 * right at a finger up. Each run lays the scratch card over the sprite, after giving an atlas
 * sprite its own texture, and only then attaches the finger handlers. The card does the
 * scratching; the handlers raise events, play the sound and shift the card's brush to a held tool.
 * The card's render texture feeds the progress material, the meter gives the share, and
 * FingerUpHandler sets isCompleted from it, which ends the wait. Two conditions at the end read
 * the share of other steps.
 */
#include "mechanics/erase/smooth_delete.h"

#include <exception>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "framework/services/service.h"
#include "framework/services/service_locator.h"
#include "mechanics/core/gesture_wait.h"
#include "mechanics/objects/draggable_object.h"
#include "platform/device/vibration.h"
#include "scripting/conditions/basic_conditions.h"
#include "scripting/core/step_errors.h"
#include "scripting/presentation/step_audio.h"

namespace mechanics {

using scripting::Require;

ENGINE_REGISTER(SmoothDelete)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(targetDeletePercentage, scratchMode, maskSpriteRenderer, scratchCard,
                          scratchProgress, brushMaskTexture, eraseTextureScale, scratchSurfaceSpriteHasAlpha,
                          maskShader, brushShader, maskProgressShader, brushHeaderOffset, soundFX,
                          completeCondition, selectable))
    .Method("SetSpriteRenderer", &SmoothDelete::SetSpriteRenderer)
    .Method("SetScratchMode", &SmoothDelete::SetScratchMode)
    .Method("SetDeletePercentageToComplete", &SmoothDelete::SetDeletePercentageToComplete)
    .Method("SetSelectable", &SmoothDelete::SetSelectable)
    .Method("SetEraseBrushSize", &SmoothDelete::SetEraseBrushSize)
    .Method("SetIsFingerDown", &SmoothDelete::SetIsFingerDown);
ENGINE_REGISTER(IsOnlyDeleteCorrectTarget)
    .Base<scripting::VisualCondition>()
    .Fields(ENGINE_FIELDS(fakeDeletes));
ENGINE_REGISTER(IsDeleteAllCorrectTarget)
    .Base<scripting::VisualCondition>()
    .Fields(ENGINE_FIELDS(correctDeletes, fakeDeletes));

namespace {

std::shared_ptr<engine::Material> NewMaterial(const std::string& shader,
                                              std::shared_ptr<engine::Texture> main) {
  auto material = engine::Material::Create(shader);
  if (main) material->SetMainTexture(std::move(main));
  return material;
}

}  // namespace

// ---- set-up

engine::Task<> SmoothDelete::OnInitializing() {
  co_await VisualAction::OnInitializing();
  if (!completeCondition) completeCondition = gameObject()->AddComponent<scripting::AlwaysTrue>();
  // The untouched offset is kept as the base for FollowTool, which overwrites the card's own
  // value.
  if (engine::ScratchCard* card = scratchCard.get()) offset = card->brushOffset;
  // A path hint copies the path when it is created, before any run.
  ComputePath();
}

void SmoothDelete::ComputePath() {
  engine::SpriteRenderer* renderer = maskSpriteRenderer.get();
  if (renderer == nullptr) return;
  const engine::Bounds b = renderer->bounds();
  path_ = {b.min(), b.max()};
}

// The handlers convert with mainCamera and the card with its own camera field, so both change
// together. SetUpCard puts the main camera back at the start of each run.
void SmoothDelete::SetMainCamera(engine::Camera* camera) {
  mainCamera = camera;
  if (engine::ScratchCard* card = scratchCard.get()) card->scratchData.camera = camera;
}

void SmoothDelete::SetUpCard() {
  // All three references are checked before anything is altered, so a missing one fails the run
  // with the card untouched.
  engine::SpriteRenderer& renderer = Require(maskSpriteRenderer, *this);
  engine::ScratchCard& card = Require(scratchCard, *this);
  engine::ScratchCardProgress& meter = Require(scratchProgress, *this);

  ComputePath();
  mainCamera = engine::Camera::main();
  // The pixels are read again only for a different sprite. On a replay after CopyAtlasSprite the
  // renderer shows the copy, which is already recorded, so neither the read nor the copy is
  // repeated.
  if (renderer.sprite() != texturedSprite_) {
    texturedSprite_ = renderer.sprite();
    spriteTexture_ =
        texturedSprite_ != nullptr ? engine::ScratchCard::LoadSpriteTexture(*texturedSprite_) : nullptr;
  }

  if (!card.surfaceMaterial)
    card.surfaceMaterial = engine::AssetRef<engine::Material>("", NewMaterial(maskShader, spriteTexture_));
  CopyAtlasSprite();
  // Read afresh, because CopyAtlasSprite may have put a new renderer in the field; `renderer`
  // would still mean the transparent source.
  engine::SpriteRenderer& surface = *maskSpriteRenderer;
  HandOverSourceTexture();
  surface.SetSharedMaterial(card.surfaceMaterial.shared());

  if (maskShader.empty()) maskShader = engine::ScratchCard::kMaskShader;
  if (brushShader.empty()) brushShader = engine::ScratchCard::kBrushShader;
  if (maskProgressShader.empty()) maskProgressShader = engine::ScratchCard::kMaskProgressShader;

  if (!card.brushMaterial)
    card.brushMaterial =
        engine::AssetRef<engine::Material>("", NewMaterial(brushShader, brushMaskTexture.shared()));
  card.brushSize = eraseTextureScale;
  if (!meter.progressMaterial) {
    meter.progressMaterial = engine::AssetRef<engine::Material>("", NewMaterial(maskProgressShader, nullptr));
    meter.sampleSourceTexture = scratchSurfaceSpriteHasAlpha;
  }
  meter.accuracy = engine::ProgressAccuracy::Default;
  card.mode = scratchMode;
  HandOverSourceTexture();

  card.surface = surface.transform();
  surface.SetMaterial(card.surfaceMaterial.shared());
  card.SetRenderType(engine::ScratchRenderType::SpriteRenderer, mainCamera);
  card.brushSize = eraseTextureScale;

  // The old hook is removed first so that a replay does not listen twice, and the new one is in
  // place before Initialize so that a texture announced during it is not missed.
  card.OnRenderTextureInitialized.Remove(renderTextureHook_);
  renderTextureHook_ = card.OnRenderTextureInitialized.Add(this, &SmoothDelete::OnCardRenderTexture);
  card.Initialize();
  // Erase begins with an untouched picture and its share rises; restore begins with it rubbed out
  // and the share falls, which is why IsDeleteComplete compares in opposite directions.
  if (scratchMode == engine::ScratchMode::Erase) {
    card.Clear(true);
    card.ResetRenderTexture();
  } else {
    card.Fill(false);
  }
  // Measured at once, so the share is right before the first frame (restore starts at 1).
  meter.UpdateProgress();
}

// Expects card and meter to be set, which SetUpCard has checked. Without readable pixels both
// materials keep what they have.
void SmoothDelete::HandOverSourceTexture() {
  engine::ScratchCard& card = *scratchCard;
  engine::ScratchCardProgress& meter = *scratchProgress;
  if (spriteTexture_ && card.surfaceMaterial) card.surfaceMaterial->SetMainTexture(spriteTexture_);
  if (scratchSurfaceSpriteHasAlpha && spriteTexture_ && meter.progressMaterial)
    meter.progressMaterial->SetTexture(engine::ScratchCardProgress::kSourceTexture, spriteTexture_);
}

void SmoothDelete::OnCardRenderTexture(std::shared_ptr<engine::RenderTexture> texture) {
  engine::ScratchCardProgress* meter = scratchProgress.get();
  if (meter != nullptr && meter->progressMaterial)
    meter->progressMaterial->SetMainTexture(std::move(texture));
}

// A sprite packed in an atlas gets a texture of its own: a copy of its rectangle, drawn by a new
// renderer under it, while the source is made transparent.
void SmoothDelete::CopyAtlasSprite() {
  engine::SpriteRenderer& source = *maskSpriteRenderer;
  const engine::Sprite* sprite = source.sprite();
  if (sprite == nullptr) return;
  const engine::Rect rect = sprite->rect();
  const engine::Vector2 full = sprite->textureSize();
  // Smaller on either side means the sprite shares its texture: a 128 by 64 rectangle in a 512 by
  // 512 atlas is copied, one that fills its texture is left alone.
  if (!(rect.width < full.x || rect.height < full.y)) return;

  const int w = static_cast<int>(rect.width), h = static_cast<int>(rect.height);
  auto texture = engine::Texture2D::Create(w, h);
  if (spriteTexture_) {
    const int ox = static_cast<int>(rect.x), oy = static_cast<int>(rect.y);
    // Shifts the rectangle's corner to the origin: for a rectangle at (100, 40), pixel (3, 2) of
    // the copy comes from (103, 42).
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) texture->SetPixel(x, y, spriteTexture_->GetPixel(ox + x, oy + y));
  }
  texture->Apply(false);

  engine::GameObject* owner = source.gameObject();
  engine::GameObject* copy = engine::GameObject::Create(owner->name() + " (Clone)");
  copy->transform()->SetParent(owner->transform(), false);
  copy->transform()->SetPosition(owner->transform()->position());
  copy->transform()->SetRotation(engine::Quaternion::identity());
  copy->transform()->SetLocalScale(engine::Vector3::one());

  auto* renderer = copy->AddComponent<engine::SpriteRenderer>();
  renderer->SetSortingOrder(source.sortingOrder());
  auto own = engine::Sprite::Create(sprite->texture() + " (Clone)",
                                    engine::Vector2(static_cast<float>(w), static_cast<float>(h)),
                                    engine::Rect(0.f, 0.f, static_cast<float>(w), static_cast<float>(h)),
                                    engine::Vector2(0.5f, 0.5f), kPixelsPerUnit);
  own->SetName(copy->name() + "(Clone)");
  renderer->SetSprite(own);

  // Hidden by alpha rather than by deactivating the object, since the copy is its child and would
  // vanish with it.
  engine::Color faded = source.color();
  faded.a = 0.f;
  source.SetColor(faded);
  // From here on the field means the copy, so later bounds and the sprite name in GetEventName
  // come from it.
  maskSpriteRenderer = renderer;
  spriteTexture_ = texture;
  texturedSprite_ = own.get();
}

// ---- the run

engine::Task<> SmoothDelete::OnExecuting(engine::CancellationToken token) {
  isCompleted = false;
  try {
    SetUpCard();
  } catch (const std::exception& error) {
    // Content error: the step cannot be played, so it must not count as done.
    engine::Log::Error("SmoothDelete " + gameObject()->name() + ": cannot start: " + error.what());
    throw;
  }
  run_.End();
  run_.Listen(engine::TouchInput::OnFingerDown, this, &SmoothDelete::FingerDownHandler);
  run_.Listen(engine::TouchInput::OnFingerUpdate, this, &SmoothDelete::FingerUpdateHandler);
  run_.Listen(engine::TouchInput::OnFingerUp, this, &SmoothDelete::FingerUpHandler);
  engine::Log::Info(std::string("is completed ") + (isCompleted ? "True" : "False"));

  // The failure or cancellation is held back so that the trigger, the vibration and the removal of
  // the handlers happen however the wait ends.
  std::exception_ptr ended;
  try {
    co_await WaitForFlag(isCompleted, *this, token);
  } catch (...) {
    ended = std::current_exception();
  }
  if (!OnTriggered.IsEmpty()) OnTriggered.Invoke(this, true);
  if (auto* vibration = framework::ServiceLocator::GetService<framework::IVibrationService>())
    vibration->Play(kEndVibrationMs);
  run_.End();
  if (ended) {
    scripting::LogExceptionRecord(ended);
    // Nothing of a level outlives it: a step going away ends its run cancelled.
    if (IsDestroyPending()) std::rethrow_exception(ended);
  }
}

engine::Vector3 SmoothDelete::WorldPoint(const engine::Finger& finger) const {
  const engine::Camera* camera = mainCamera != nullptr ? mainCamera : engine::Camera::main();
  if (camera == nullptr) return engine::Vector3::zero();
  return camera->ScreenToWorldPoint({finger.screenPosition.x, finger.screenPosition.y, 0.f});
}

bool SmoothDelete::ToolMovesBrush() const {
  const engine::SelectableObject* tool = selectable.get();
  return tool != nullptr && tool->gameObject()->GetComponent<DraggableObject>() == nullptr;
}

// Works out the brush offset from the stored base, not from the current value, so repeated calls
// do not add up. With base (0, 10), the tool at (2.5, 1) and the finger at (2, 1) it becomes (50,
// 10). Callers must check ToolMovesBrush first, as selectable is used without a test.
void SmoothDelete::FollowTool(const engine::Vector3& fingerWorld) {
  engine::ScratchCard* card = scratchCard.get();
  if (card == nullptr) return;
  const engine::Vector3 tool = selectable->transform()->position();
  card->brushOffset = {offset.x + (tool.x - fingerWorld.x) * kPixelsPerUnit,
                       offset.y + (tool.y - fingerWorld.y) * kPixelsPerUnit};
}

void SmoothDelete::FingerDownHandler(engine::Finger* finger) {
  if (finger == nullptr) return;
  if (finger->isOverInterface) {
    isFingerDowned = false;
  } else {
    isFingerDowned = true;
    startPos = WorldPoint(*finger);
    OnStartDelete.Invoke(startPos);
  }
  platform::Haptics::Medium();
  if (ToolMovesBrush() && selectable->isSelected()) FollowTool(startPos);
}

void SmoothDelete::FingerUpdateHandler(engine::Finger* finger) {
  if (finger == nullptr) return;
  if (selectable && !selectable->isSelected()) return;
  if (!isFingerDowned || finger->isOverInterface) return;
  const engine::Vector2 screen = finger->screenPosition;
  // The first update of a stroke compares the position with itself, so the jump from where the
  // last stroke ended plays no sound.
  if (isFirstDrag) {
    prevFingerPosition = screen;
    isFirstDrag = false;
  }
  if ((screen - prevFingerPosition).sqrMagnitude() >= 1e-10f) scripting::PlayStepSound(*this, soundFX);
  const engine::Vector3 world = WorldPoint(*finger);
  // The depth is the offset's own and is not added to the finger's: finger at (1, 2), offset (0.5,
  // 0, -1) gives (1.5, 2, -1).
  OnDeleting.Invoke({world.x + brushHeaderOffset.x, world.y + brushHeaderOffset.y, brushHeaderOffset.z});
  OnDeleteProgress.Invoke(GetDeleteProgress());
  if (ToolMovesBrush()) FollowTool(world);
  prevFingerPosition = screen;
}

void SmoothDelete::FingerUpHandler(engine::Finger*) {
  isFirstDrag = true;
  scripting::StopStepSound(*this, soundFX);
  OnStopDelete.Invoke();
  isFingerDowned = false;
  if (!IsDeleteComplete()) return;
  scripting::VisualCondition* condition = completeCondition.get();
  // A condition that fails leaves the run waiting, and the player can rub on and be tested again
  // at the next finger up.
  isCompleted = condition == nullptr || condition->Check();
}

// ---- queries

float SmoothDelete::GetDeleteProgress() const {
  const engine::ScratchCardProgress* meter = scratchProgress.get();
  return meter != nullptr ? meter->GetProgress() : 0.f;
}

bool SmoothDelete::IsDeleteComplete() const {
  const float progress = GetDeleteProgress();
  // Reaching the target exactly counts both ways: with 0.8 an erase ends at 0.8 or more, with 0.2
  // a restore ends at 0.2 or less.
  return scratchMode == engine::ScratchMode::Erase ? progress >= targetDeletePercentage
                                                   : progress <= targetDeletePercentage;
}

std::string SmoothDelete::GetEventName() const {
  std::string name = eventName_;
  if (name.empty()) {
    const engine::SpriteRenderer* renderer = maskSpriteRenderer.get();
    if (renderer != nullptr && renderer->sprite() != nullptr) name = renderer->sprite()->name();
  }
  return std::string(scratchMode == engine::ScratchMode::Erase ? "Erase" : "Restore") + " " + name;
}

void SmoothDelete::Dispose() {
  VisualAction::Dispose();
  run_.End();
  if (engine::ScratchCard* card = scratchCard.get())
    card->OnRenderTextureInitialized.Remove(renderTextureHook_);
}

// ---- conditions

namespace {

// Null entries are skipped and an empty list gives false. Any share above 0 counts, so a restore
// step, which starts at 1, counts as rubbed from its set-up.
bool AnyRubbed(const std::vector<engine::Ref<SmoothDelete>>& steps) {
  for (const auto& step : steps)
    if (const SmoothDelete* s = step.get(); s != nullptr && s->IsBeingDeleted()) return true;
  return false;
}

}  // namespace

bool IsOnlyDeleteCorrectTarget::Check() { return !AnyRubbed(fakeDeletes); }

// With no correct targets listed this can never be true; an empty decoy list does not hold it
// back.
bool IsDeleteAllCorrectTarget::Check() { return AnyRubbed(correctDeletes) && !AnyRubbed(fakeDeletes); }

}  // namespace mechanics
