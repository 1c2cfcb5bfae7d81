/*
 * Turns or enlarges a tool while it is held and puts it back on release. Each press starts a
 * routine that waits for the end of the frame, checks that this tool is the one held, and only
 * then starts the tween. The way back differs: the plain rotating tool listens for a lifted
 * finger, the other two for the deselection of their own selectable. Listeners are attached in
 * OnEnable for the enabled period, and the pose to return to, where one is stored, is read there
 * too.
 */
#include "level_objects/tools/held_tools.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "level_objects/core/required_fields.h"
#include "level_objects/core/selection.h"

namespace level_objects {

ENGINE_REGISTER(RotateAfterSelectTool)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(selectable, targetTransform, rotateAngle, duration))
    .Method("SetRotateAngle", &RotateAfterSelectTool::SetRotateAngle)
    .Method("SetDuration", &RotateAfterSelectTool::SetDuration);
ENGINE_REGISTER(RotateAfterSelectToolResetInitialAngle)
    .Base<RotateAfterSelectTool>()
    .Method("SetIsResetAngle", &RotateAfterSelectToolResetInitialAngle::SetIsResetAngle);
ENGINE_REGISTER(ScaleAfterSelectTool)
    .Base<engine::Behaviour>()
    .Fields(ENGINE_FIELDS(selectable, targetTransform, scaleValue, duration))
    .Method("SetScaleValue", &ScaleAfterSelectTool::SetScaleValue)
    .Method("SetDuration", &ScaleAfterSelectTool::SetDuration);
ENGINE_REGISTER(VisualFlow::StopRotateInitialAngleFromGameObjectData)
    .Base<scripting::VisualAction>()
    .Fields(ENGINE_FIELDS(gameObjectData, isResetAngle));

// ---- RotateAfterSelectTool

void RotateAfterSelectTool::OnEnable() {
  CheckRequired(*this, selectable, targetTransform);
  engine::LifetimeScope& hooks = whileEnabled();
  hooks.Listen(engine::TouchInput::OnFingerDown, this, &RotateAfterSelectTool::FingerDown);
  // Through the virtual slot, so that a subclass's release is the one heard.
  hooks.Listen(engine::TouchInput::OnFingerUp, [this](engine::Finger* finger) { FingerUpHandler(finger); });
}

// The hooks of OnEnable come off by themselves when the component is disabled.
void RotateAfterSelectTool::OnDisable() {}

void RotateAfterSelectTool::FingerDown(engine::Finger*) { StartCoroutine(TurnAtEndOfFrame()); }

engine::Routine RotateAfterSelectTool::TurnAtEndOfFrame() {
  // The same press has selected the tool by then; the routine dies with the component.
  co_yield engine::WaitForEndOfFrame{};
  engine::Transform* turned = targetTransform.get();
  // A press reaches every enabled tool, wherever it lands, so this test picks out the right one. A
  // tap that is over before the frame ends finds nothing held and starts no turn.
  if (!IsHeld(selectable) || turned == nullptr) co_return;
  engine::Tweens::RotateQuaternion(turned, engine::Quaternion::Euler(0.f, 0.f, rotateAngle), duration);
}

// Ignores which finger lifted and whether the tool was held. The rest pose is zero rotation
// relative to the parent, not the rotation the target had when enabled.
void RotateAfterSelectTool::FingerUpHandler(engine::Finger*) {
  if (engine::Transform* turned = targetTransform.get())
    turned->SetLocalRotation(engine::Quaternion::identity());
}

// ---- RotateAfterSelectToolResetInitialAngle

void RotateAfterSelectToolResetInitialAngle::OnEnable() {
  // The base attaches the press listener and the virtual release handler, which is empty in this
  // class, so the way back depends on the deselection listener added here. The rotation is read
  // anew at each enable, so the target should be at rest by then.
  RotateAfterSelectTool::OnEnable();
  if (engine::SelectableObject* s = selectable.get())
    whileEnabled().Listen(s->OnDeselected, this, &RotateAfterSelectToolResetInitialAngle::Deselected);
  if (const engine::Transform* turned = targetTransform.get()) initialRotation = turned->rotation();
}

// isResetAngle is not restored here or in OnEnable: an ease-back that was switched off stays off
// when the tool is enabled again.
void RotateAfterSelectToolResetInitialAngle::OnDisable() { RotateAfterSelectTool::OnDisable(); }

// Held at its working angle until deselected, then eased back there.
void RotateAfterSelectToolResetInitialAngle::FingerUpHandler(engine::Finger*) {}

void RotateAfterSelectToolResetInitialAngle::Deselected(engine::SelectableObject*) {
  engine::Transform* turned = targetTransform.get();
  // The flag is read at the moment of release. Setting it to true afterwards does not start an
  // ease-back that was skipped.
  if (!isResetAngle || turned == nullptr) return;
  rotateTween = engine::Tweens::RotateQuaternion(turned, initialRotation, timeResetAngle);
  rotateTween.SetEase(engine::Ease::Linear);
}

void RotateAfterSelectToolResetInitialAngle::SetIsResetAngle(bool reset) {
  isResetAngle = reset;
  // Killing the tween leaves the target at the angle reached: stopped 0.05 s into the 0.1 s ease
  // from 40 degrees to 0, it stays near 20.
  if (!reset && rotateTween) rotateTween.Kill();
}

// ---- ScaleAfterSelectTool

void ScaleAfterSelectTool::OnEnable() {
  CheckRequired(*this, selectable, targetTransform);
  // Only x is stored and later written to all three axes, so the target must be scaled uniformly:
  // (2, 1, 1) would come back as (2, 2, 2).
  if (const engine::Transform* grown = targetTransform.get()) initialScale = grown->localScale().x;
  engine::LifetimeScope& hooks = whileEnabled();
  hooks.Listen(engine::TouchInput::OnFingerDown, this, &ScaleAfterSelectTool::FingerDown);
  if (engine::SelectableObject* s = selectable.get())
    hooks.Listen(s->OnDeselected, this, &ScaleAfterSelectTool::Deselected);
}

void ScaleAfterSelectTool::FingerDown(engine::Finger*) { StartCoroutine(GrowAtEndOfFrame()); }

engine::Routine ScaleAfterSelectTool::GrowAtEndOfFrame() {
  co_yield engine::WaitForEndOfFrame{};
  engine::Transform* grown = targetTransform.get();
  if (!IsHeld(selectable) || grown == nullptr) co_return;
  tweenScale = engine::Tweens::Scale(grown, scaleValue, duration);
}

void ScaleAfterSelectTool::Deselected(engine::SelectableObject*) {
  // The growth must stop before the scale is written; a tween still running after a short hold
  // would go on enlarging the released tool.
  if (tweenScale) tweenScale.Kill();
  if (engine::Transform* grown = targetTransform.get())
    grown->SetLocalScale(engine::Vector3(initialScale, initialScale, initialScale));
}

// ---- VisualFlow::StopRotateInitialAngleFromGameObjectData

namespace VisualFlow {

// Looks for the resetting subclass only, so a plain RotateAfterSelectTool is left alone. With the
// default isResetAngle of false, it also stops an ease-back already under way.
engine::Task<> StopRotateInitialAngleFromGameObjectData::OnExecuting(engine::CancellationToken) {
  const scripting::GameObjectData* data = gameObjectData.get();
  if (engine::GameObject* held = data != nullptr ? data->GetGameObject() : nullptr)
    if (auto* tool = held->GetComponent<RotateAfterSelectToolResetInitialAngle>())
      tool->SetIsResetAngle(isResetAngle);
  co_return;
}

}  // namespace VisualFlow

}  // namespace level_objects
