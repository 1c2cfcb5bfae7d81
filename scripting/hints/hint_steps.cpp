#include "scripting/hints/hint_steps.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/input/touch.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/tasks/tasks.h"
#include "engine/tween/tweens.h"
#include "framework/dialogs/dialog_id.h"
#include "framework/dialogs/dialog_manager.h"
#include "framework/dialogs/modal_dialogs.h"
#include "framework/localization/localization_service.h"
#include "framework/services/service_locator.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/step_interfaces.h"

namespace scripting {

// Hints run after the ordinary steps have prepared themselves (paths included).
ENGINE_REGISTER(BaseHint).Base<VisualAction>().ExecutionOrder(1).Fields(ENGINE_FIELDS(hintedAction));
ENGINE_REGISTER(BaseHintGraphic).Base<engine::Behaviour>();
ENGINE_REGISTER(SpineHintGraphic).Base<BaseHintGraphic>().Fields(ENGINE_FIELDS(skeletonAnimation));
ENGINE_REGISTER(SpirteHintGraphic).Base<engine::Behaviour>();
ENGINE_REGISTER(ShowTextHint).Base<BaseHint>().Fields(ENGINE_FIELDS(hintTextId));
ENGINE_REGISTER(ShowHintPath).Base<BaseHint>().Fields(ENGINE_FIELDS(hintGraphic, moveDuration));
ENGINE_REGISTER(HintMovePath).Base<BaseHint>().Fields(ENGINE_FIELDS(point, hintGraphic, moveDuration));
// Not a BaseHint, but it reads its hinted step's path at initialisation too, so it runs as late.
ENGINE_REGISTER(ShowHintPathOldMechanic)
    .Base<VisualAction>()
    .ExecutionOrder(1)
    .Fields(ENGINE_FIELDS(hintedAction, renderer, moveDuration, fadeDuration));
ENGINE_REGISTER(ShowDragHint).Base<BaseHint>().Fields(ENGINE_FIELDS(hand, pathParent, waypoints, duration));
ENGINE_REGISTER(HintPoint).Base<BaseHint>().Fields(ENGINE_FIELDS(timeline));
ENGINE_REGISTER(ShowEffectHint)
    .Base<BaseHint>()
    .Fields(ENGINE_FIELDS(uiEffect, startAlpha, endAlpha, ease, duration));
ENGINE_REGISTER(HintFadeSpire)
    .Base<VisualAction>()
    .Fields(ENGINE_FIELDS(uiEffect, startAlpha, endAlpha, ease, duration));
ENGINE_REGISTER(ShowMultipleHintEffect)
    .Base<BaseHint>()
    .Fields(ENGINE_FIELDS(uiEffects, startAlpha, endAlpha, ease, duration));
ENGINE_REGISTER(ShowLegacyAnimHint).Base<ShowMultipleHintEffect>();

namespace {

std::string Describe(const engine::Component& step) {
  return step.GetType().name() + " on \"" + step.name() + "\"";
}

// The path a hinted step offers through interface I; empty when it offers none.
template <typename I>
std::vector<engine::Vector3> PathOf(const engine::Ref<VisualAction>& step) {
  if (auto* source = dynamic_cast<I*>(step.get())) return source->Path();
  return {};
}

void RequirePath(const std::vector<engine::Vector3>& path, const engine::Component& step) {
  if (path.empty()) throw std::runtime_error(Describe(step) + ": there is no path to show");
}

using EnteredRuns = std::vector<std::unique_ptr<engine::LifetimeScope>>;

// A run entering: its own scope, for its finger handlers.
engine::LifetimeScope& EnterRun(EnteredRuns& runs) {
  return *runs.emplace_back(std::make_unique<engine::LifetimeScope>());
}

// The run now executing takes the scope it entered with (the newest).
std::unique_ptr<engine::LifetimeScope> TakeRun(EnteredRuns& runs) {
  if (runs.empty()) return std::make_unique<engine::LifetimeScope>();
  auto run = std::move(runs.back());
  runs.pop_back();
  return run;
}

// Kills every tween aimed at the object, when it is still there.
void KillTweensOf(const engine::Ref<engine::GameObject>& target) {
  if (engine::GameObject* go = target.get()) engine::Tweens::Kill(go);
}

// The travelling loop of the path hints: one sequence aimed at `owner`, restarting endlessly.
engine::TweenSequence PathLoop(engine::GameObject* owner, engine::Transform* mover,
                               const std::vector<engine::Vector3>& path, float moveDuration) {
  engine::TweenSequence sequence = engine::Tweens::Sequence();
  sequence.SetTarget(owner);
  sequence.Append(engine::Tweens::Path(mover, path, moveDuration, engine::PathType::Linear, 10));
  return sequence;
}

engine::TweenHandle StartPulse(engine::SpriteRenderer& effect, float startAlpha, float endAlpha, int ease,
                               float duration) {
  engine::Color c = effect.color();
  c.a = startAlpha;
  effect.SetColor(c);
  return engine::Tweens::Fade(&effect, endAlpha, duration).SetEase(ease).SetLoops(-1, engine::LoopType::Yoyo);
}

// One endless pulse, awaited: it ends only if the tween dies, at the latest with the step. When that
// happens because the level went away, the run ends cancelled rather than exiting a destroyed step.
engine::Task<> PulseForever(VisualAction& step, const engine::Ref<engine::SpriteRenderer>& effectRef,
                            float startAlpha, float endAlpha, int ease, float duration) {
  engine::SpriteRenderer& effect = Require(effectRef, step);
  engine::TweenHandle pulse = StartPulse(effect, startAlpha, endAlpha, ease, duration);
  pulse.KillWith(step.untilDestroyed());
  engine::Ref<VisualAction> self(&step);
  co_await pulse.AwaitCompletion();
  if (!self) throw engine::OperationCanceledException();
}

}  // namespace

// ---- Base and graphics

bool BaseHint::Completed() const {
  const VisualAction* hinted = hintedAction.get();
  return hinted != nullptr && hinted->Completed();
}

void SpineHintGraphic::Awake() {
  if (engine::SkeletonAnimation* skeleton = skeletonAnimation.get())
    spineRenderer = skeleton->GetComponent<engine::Renderer>();
}

void SpineHintGraphic::SetActive(bool active) {
  if (engine::Renderer* r = spineRenderer.get()) r->SetEnabled(active);
}

void SpineHintGraphic::SetColor(const engine::Color& color) {
  engine::SkeletonAnimation* animation = skeletonAnimation.get();
  if (animation != nullptr && animation->skeleton() != nullptr) animation->skeleton()->color = color;
}

void SpirteHintGraphic::SetActive(bool active) {
  if (!IsDestroyed()) gameObject()->SetActive(active);
}

void SpirteHintGraphic::SetColor(const engine::Color&) {
  if (!IsDestroyed()) gameObject()->SetActive(false);
}

// ---- ShowTextHint

engine::Task<> ShowTextHint::OnExecuting(engine::CancellationToken) {
  auto* dialogs = framework::ServiceLocator::GetService<framework::DialogManager>();
  if (dialogs == nullptr) {
    engine::Log::Error(Describe(*this) + ": no dialog service to show the hint \"" + hintTextId + "\"");
    co_return;
  }
  framework::NotificationOkDialog* dialog = nullptr;
  if (dialogs->TryShowModalDialogOnce(framework::DialogId::Hint, dialog) && dialog != nullptr)
    dialog->SetContentText(framework::LocalizeExtensions::Localize(hintTextId));
}

// ---- ShowHintPath

engine::Task<> ShowHintPath::OnInitializing() {
  co_await BaseHint::OnInitializing();
  if (BaseHintGraphic* graphic = hintGraphic.get()) graphic->SetActive(false);
  path = PathOf<IPathHint>(hintedAction);
}

engine::Task<> ShowHintPath::OnEnter(engine::CancellationToken token) {
  co_await BaseHint::OnEnter(token);
  engine::LifetimeScope& run = EnterRun(entered_);
  run.Listen(engine::TouchInput::OnFingerDown, this, &ShowHintPath::OnFingerDown);
  run.Listen(engine::TouchInput::OnFingerUp, this, &ShowHintPath::OnFingerUp);
}

void ShowHintPath::OnFingerDown(engine::Finger*) {
  if (BaseHintGraphic* graphic = hintGraphic.get()) graphic->SetEnabled(false);
}

void ShowHintPath::OnFingerUp(engine::Finger*) {
  if (BaseHintGraphic* graphic = hintGraphic.get()) graphic->SetEnabled(true);
}

engine::Task<> ShowHintPath::OnExecuting(engine::CancellationToken token) {
  // The run's scope is a local of its frame: however the run ends, the handlers go, the marker hides, the
  // loop stops.
  const std::unique_ptr<engine::LifetimeScope> run = TakeRun(entered_);
  run->OnEnd([this, owner = engine::Ref<engine::GameObject>(gameObject())] {
    if (BaseHintGraphic* graphic = hintGraphic.get()) {
      graphic->SetEnabled(false);
      graphic->SetActive(false);
    }
    KillTweensOf(owner);
  });
  BaseHintGraphic& graphic = Require(hintGraphic, *this);
  RequirePath(path, *this);
  graphic.transform()->SetPosition(path[0]);
  graphic.SetActive(true);
  PathLoop(gameObject(), graphic.transform(), path, moveDuration).SetLoops(-1, engine::LoopType::Restart);
  co_await engine::Tasks::WaitUntil([this] { return Completed(); }, token);
}

void ShowHintPath::Dispose() {
  BaseHint::Dispose();
  entered_.clear();  // runs that never got to execute
  KillTweensOf(gameObject());
}

// ---- HintMovePath

engine::Task<> HintMovePath::OnInitializing() {
  co_await BaseHint::OnInitializing();
  path.clear();
  for (const auto& entry : point) {
    if (engine::GameObject* go = entry.get()) {
      path.push_back(go->transform()->position());
    } else {
      engine::Log::Error(Describe(*this) + ": an entry of point is not set");
    }
  }
}

engine::Task<> HintMovePath::OnEnter(engine::CancellationToken token) {
  co_await BaseHint::OnEnter(token);
  engine::LifetimeScope& run = EnterRun(entered_);
  run.Listen(engine::TouchInput::OnFingerDown, this, &HintMovePath::OnFingerDown);
  run.Listen(engine::TouchInput::OnFingerUp, this, &HintMovePath::OnFingerUp);
}

void HintMovePath::OnFingerDown(engine::Finger*) {
  if (SpirteHintGraphic* graphic = hintGraphic.get()) graphic->SetActive(false);
}

void HintMovePath::OnFingerUp(engine::Finger*) {
  if (SpirteHintGraphic* graphic = hintGraphic.get()) graphic->SetActive(!Completed());
}

engine::Task<> HintMovePath::OnExecuting(engine::CancellationToken token) {
  // The run's scope is a local of its frame: however the run ends, "finally", the handlers go, the marker
  // hides, the loop stops.
  const std::unique_ptr<engine::LifetimeScope> run = TakeRun(entered_);
  run->OnEnd([this, owner = engine::Ref<engine::GameObject>(gameObject())] {
    engine::Log::Info("finally");
    if (SpirteHintGraphic* graphic = hintGraphic.get()) graphic->SetActive(false);
    KillTweensOf(owner);
  });
  SpirteHintGraphic& graphic = Require(hintGraphic, *this);
  RequirePath(path, *this);
  graphic.transform()->SetPosition(path[0]);
  graphic.SetActive(true);
  PathLoop(gameObject(), graphic.transform(), path, moveDuration).SetLoops(-1, engine::LoopType::Restart);
  engine::Log::Info("try");
  co_await engine::Tasks::WaitUntil([this] { return Completed(); }, token);
}

void HintMovePath::Dispose() {
  BaseHint::Dispose();
  engine::Log::Info("disposeeee");
  if (SpirteHintGraphic* graphic = hintGraphic.get()) {
    graphic->SetActive(false);
    engine::Tweens::Kill(graphic);
  }
  entered_.clear();  // runs that never got to execute
  // The travelling loop is aimed at the step's object; a run cut short by the level going away
  // must not leave it running.
  KillTweensOf(gameObject());
}

// ---- ShowHintPathOldMechanic

bool ShowHintPathOldMechanic::HintedActionComplete() const {
  const VisualAction* hinted = hintedAction.get();
  return hinted != nullptr && hinted->Completed();
}

engine::Task<> ShowHintPathOldMechanic::OnInitializing() {
  co_await VisualAction::OnInitializing();
  if (engine::SpriteRenderer* r = renderer.get()) r->SetEnabled(false);
  path = PathOf<IPathHintable>(hintedAction);
}

engine::Task<> ShowHintPathOldMechanic::OnEnter(engine::CancellationToken token) {
  co_await VisualAction::OnEnter(token);
  engine::LifetimeScope& run = EnterRun(entered_);
  run.Listen(engine::TouchInput::OnFingerDown, this, &ShowHintPathOldMechanic::OnFingerDown);
  run.Listen(engine::TouchInput::OnFingerUp, this, &ShowHintPathOldMechanic::OnFingerUp);
}

void ShowHintPathOldMechanic::OnFingerDown(engine::Finger*) {
  if (engine::SpriteRenderer* r = renderer.get()) r->SetEnabled(false);
}

void ShowHintPathOldMechanic::OnFingerUp(engine::Finger*) {
  if (engine::SpriteRenderer* r = renderer.get()) r->SetEnabled(true);
}

engine::Task<> ShowHintPathOldMechanic::OnExecuting(engine::CancellationToken token) {
  // The run's scope is a local of its frame: however the run ends, the handlers go, the hand hides, the loop
  // stops.
  const std::unique_ptr<engine::LifetimeScope> run = TakeRun(entered_);
  run->OnEnd([this, owner = engine::Ref<engine::GameObject>(gameObject())] {
    if (engine::SpriteRenderer* r = renderer.get()) r->SetEnabled(false);
    KillTweensOf(owner);
  });
  engine::SpriteRenderer& hand = Require(renderer, *this);
  RequirePath(path, *this);
  hand.SetEnabled(true);
  hand.transform()->SetPosition(path[0]);
  hand.SetColor(engine::Color(1.f, 1.f, 1.f, 1.f));
  PathLoop(gameObject(), hand.transform(), path, moveDuration)
      .Append(engine::Tweens::Fade(&hand, 0.f, fadeDuration))
      .SetLoops(-1, engine::LoopType::Restart);
  co_await engine::Tasks::WaitUntil([this] { return HintedActionComplete(); }, token);
}

void ShowHintPathOldMechanic::Dispose() {
  VisualAction::Dispose();
  entered_.clear();  // runs that never got to execute
  KillTweensOf(gameObject());
}

// ---- ShowDragHint

engine::Task<> ShowDragHint::OnInitializing() {
  co_await BaseHint::OnInitializing();
  waypoints.clear();
  if (engine::Transform* parent = pathParent.get()) {
    for (int i = 0; i < parent->childCount(); ++i) waypoints.push_back(parent->GetChild(i)->position());
  } else {
    engine::Log::Error(Describe(*this) + ": pathParent is not set");
  }
}

engine::Task<> ShowDragHint::OnExecuting(engine::CancellationToken token) {
  engine::Transform& handTransform = Require(hand, *this);
  if (waypoints.empty()) throw std::runtime_error(Describe(*this) + ": there are no waypoints");
  handTransform.SetPosition(waypoints[0]);
  // With a single waypoint the hand stays on it.
  if (waypoints.size() >= 2) moveHand = StartCoroutine(MoveHand());
  // A cancelled wait leaves the routine running, until the level goes.
  co_await engine::Tasks::WaitUntil([this] { return Completed(); }, token);
  StopCoroutine(moveHand);
  if (engine::Transform* h = hand.get()) h->gameObject()->SetActive(false);
}

engine::Routine ShowDragHint::MoveHand() {
  while (true) {
    engine::Transform* h = hand.get();
    if (h == nullptr) co_return;
    const engine::Ref<engine::Transform> handRef(h);
    engine::TweenHandle move = engine::Tweens::Move(h, waypoints[1], duration).OnComplete([handRef] {
      if (engine::Transform* t = handRef.get()) t->gameObject()->SetActive(false);
    });
    co_yield engine::WaitForSeconds{duration};
    // The wait and the move end on the same frame, in either order: finish the move first so it
    // cannot land (and hide the hand) after the hand has been put back.
    if (move.IsActive()) move.Kill(true);
    h = hand.get();
    if (h == nullptr) co_return;
    h->SetPosition(waypoints[0]);
    h->gameObject()->SetActive(true);
  }
}

// ---- HintPoint

engine::Task<> HintPoint::OnInitializing() { co_await BaseHint::OnInitializing(); }

engine::Task<> HintPoint::OnExecuting(engine::CancellationToken) {
  // The sub-script runs under the timeline's own source, not the hint's token.
  co_await Require(timeline, *this).Play();
}

// ---- Pulsing hints

engine::Task<> ShowEffectHint::OnExecuting(engine::CancellationToken) {
  co_await PulseForever(*this, uiEffect, startAlpha, endAlpha, ease, duration);
}

engine::Task<> HintFadeSpire::OnExecuting(engine::CancellationToken) {
  co_await PulseForever(*this, uiEffect, startAlpha, endAlpha, ease, duration);
}

engine::SpriteRenderer& ShowMultipleHintEffect::PulseTarget(engine::SpriteRenderer& listed) { return listed; }

engine::SpriteRenderer& ShowLegacyAnimHint::PulseTarget(engine::SpriteRenderer& listed) {
  engine::Transform* t = listed.transform();
  engine::SpriteRenderer* child =
      t->childCount() > 0 ? t->GetChild(0)->GetComponent<engine::SpriteRenderer>() : nullptr;
  if (child == nullptr)
    throw std::runtime_error(Describe(*this) + ": \"" + listed.name() +
                             "\" has no sprite on its first child");
  return *child;
}

engine::Task<> ShowMultipleHintEffect::OnExecuting(engine::CancellationToken) {
  for (const auto& entry : uiEffects) {
    engine::SpriteRenderer* listed = entry.get();
    if (listed == nullptr) throw MissingReference(*this, "uiEffects");
    // The pulses last with the step.
    StartPulse(PulseTarget(*listed), startAlpha, endAlpha, ease, duration).KillWith(untilDestroyed());
  }
  return engine::Task<>::CompletedTask();
}

}  // namespace scripting
