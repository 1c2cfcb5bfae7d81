/*
 * Drives a fill amount, a scale or a colour from a captured start value towards a target as time
 * advances. The fill step runs its own coroutine on frame time and waits for the flag that
 * coroutine sets. The other two split the work: Update redraws from the meter's InsideTime, while
 * OnExecuting only waits for that same meter to reach the limit. Start values are taken once, at
 * initialization, so repeated runs blend from the same base.
 */
#include "scripting/presentation/progress_steps.h"

#include <functional>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/math/mathf.h"
#include "engine/runtime/time.h"
#include "engine/tasks/tasks.h"
#include "scripting/core/step_errors.h"
#include "scripting/presentation/step_audio.h"

namespace scripting {

ENGINE_REGISTER(ChangeFillAmount)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(fillImage, targetFillAmount, fillTime, soundFx));
ENGINE_REGISTER(ScaleByTimeProgress)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(getTimeInsideArea, limitTime, scaleObject, targetTransform));
ENGINE_REGISTER(ChangeColorByTimeProgress)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(getTimeInsideArea, limitTime, fadeSprite, targetColor));
namespace {

// How far the meter has come towards the limit, 0..1. A limit of 0 or less counts as reached
// (rather than dividing by it and writing NaN into the object).
float Progress(float inside, float limit) {
  // An inside time of 3 against a limit of 4 gives 0.75; 6 against 4 is held at 1.
  return limit > 0.f ? engine::Mathf::Clamp01(inside / limit) : 1.f;
}

}  // namespace

engine::Task<> ChangeFillAmount::OnInitializing() {
  co_await VisualAction::OnInitializing();
  startFillAmount = Require(fillImage, *this).fillAmount();
}

engine::Task<> ChangeFillAmount::OnExecuting(engine::CancellationToken token) {
  StartCoroutine(Fill());
  std::function<bool()> filled = [this] { return completed; };
  co_await engine::Tasks::WaitUntil(filled, token);
}

engine::Routine ChangeFillAmount::Fill() {
  float progress = 0.f;
  while (true) {
    // Tested before the step forward, so the full fill written in one pass stays for a frame
    // before completion is signalled in the next.
    if (progress >= fillTime) {
      // Only stopped here: the step never starts this sound itself.
      StopStepSound(*this, soundFx);
      completed = true;
      co_return;
    }
    // With a start of 0.2, a target of 1 and a fillTime of 2, a progress of 0.5 writes 0.2 + 0.25
    // * 0.8 = 0.4.
    progress += engine::Time::deltaTime();
    Require(fillImage, *this)
        .SetFillAmount(startFillAmount +
                       engine::Mathf::Clamp01(progress / fillTime) * (targetFillAmount - startFillAmount));
    // Gives the frame back after each write; without it the loop would run through the whole fill
    // at once.
    co_yield nullptr;
  }
}

engine::Task<> ScaleByTimeProgress::OnInitializing() {
  co_await VisualAction::OnInitializing();
  startScale = Require(scaleObject, *this).transform()->localScale();
  // Set only after startScale is captured, so Update cannot blend from an unset scale while
  // initialization is still pending.
  started_ = true;
}

void ScaleByTimeProgress::Update() {
  // A step whose references are missing has reported it already (initialisation or its run).
  ITimeInsideArea* meter = getTimeInsideArea.get();
  engine::GameObject* scaled = scaleObject.get();
  engine::Transform* target = targetTransform.get();
  if (!started_ || meter == nullptr || scaled == nullptr || target == nullptr) return;
  const float p = Progress(meter->InsideTime(), limitTime);
  // Blends from the stored start, not the current scale, so frames do not compound: 1 towards 3 at
  // p 0.5 is 2. The target's scale is read anew each time, so changes to it are followed.
  scaled->transform()->SetLocalScale(startScale + (target->localScale() - startScale) * p);
}

engine::Task<> ScaleByTimeProgress::OnExecuting(engine::CancellationToken token) {
  Require(getTimeInsideArea, *this);
  // Strictly greater: at exactly limitTime the scale is already full but the step still waits. The
  // meter is required again at each test, so losing it mid-wait raises an error.
  std::function<bool()> over = [this] { return Require(getTimeInsideArea, *this).InsideTime() > limitTime; };
  co_await engine::Tasks::WaitUntil(over, token);
}

std::string ChangeColorByTimeProgress::GetEventName() const {
  engine::SpriteRenderer* sprite = fadeSprite.get();
  return "Fade Sprite " + (sprite != nullptr ? sprite->gameObject()->name() : std::string());
}

engine::Task<> ChangeColorByTimeProgress::OnInitializing() {
  co_await VisualAction::OnInitializing();
  startColor = Require(fadeSprite, *this).color();
  started_ = true;
}

void ChangeColorByTimeProgress::Update() {
  ITimeInsideArea* meter = getTimeInsideArea.get();
  engine::SpriteRenderer* sprite = fadeSprite.get();
  if (!started_ || meter == nullptr || sprite == nullptr) return;
  const float p = Progress(meter->InsideTime(), limitTime);
  sprite->SetColor(startColor + (targetColor - startColor) * p);
}

engine::Task<> ChangeColorByTimeProgress::OnExecuting(engine::CancellationToken token) {
  Require(getTimeInsideArea, *this);
  // Unlike the scale step, reaching limitTime exactly is enough here.
  std::function<bool()> reached = [this] {
    return Require(getTimeInsideArea, *this).InsideTime() >= limitTime;
  };
  co_await engine::Tasks::WaitUntil(reached, token);
  // Comes after the wait, so a cancelled run, which leaves by exception, reports no completed
  // interaction.
  OnTriggered.Invoke(this, true);
}

}  // namespace scripting
