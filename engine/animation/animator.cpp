/*
 * Steps a controller's state machine once a frame. A hook on the Animators step calls Advance,
 * which moves the current state's time, then tries the controller's transitions in order and takes
 * the first that passes. Callers steer it through the named values in params_, which the
 * conditions read. The controller is only read here; the running state is rebuilt by Init whenever
 * initialised_ is false, so Advance, Play and the parameter setters call Init first.
 */
#include "engine/animation/animator.h"

#include <cmath>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

ENGINE_REGISTER(AnimatorControllerParameter)
    .Fields(ENGINE_FIELDS(name, type, defaultFloat, defaultInt, defaultBool));
ENGINE_REGISTER(AnimatorCondition).Fields(ENGINE_FIELDS(parameter, mode, threshold));
ENGINE_REGISTER(AnimatorTransition).Fields(ENGINE_FIELDS(from, to, conditions, hasExitTime, exitTime));
ENGINE_REGISTER(AnimatorStateData).Fields(ENGINE_FIELDS(name, clip, speed, tag));
ENGINE_REGISTER(RuntimeAnimatorController)
    .Base<Asset>()
    .Fields(ENGINE_FIELDS(clips, states, defaultState, parameters, transitions));
ENGINE_REGISTER(Animator)
    .Base<Behaviour>()
    .Field("runtimeAnimatorController", &Animator::controller)
    .Fields(ENGINE_FIELDS(keepAnimatorStateOnDisable))
    .Method("SetTrigger", &Animator::SetTrigger);

namespace {

// The bool only gives the lambda a place to run: it registers the frame hook once, during static
// initialisation.
const bool kHooks = [] {
  Runtime::AddHook(
      FrameStep::Animators,
      [] { World::ForEach<Animator>(Phase::Animators, [](Animator* a) { a->Advance(Time::deltaTime()); }); },
      World::List(Phase::Animators).HasMembers());
  return true;
}();

}  // namespace

std::shared_ptr<RuntimeAnimatorController> RuntimeAnimatorController::Create(std::string name) {
  auto c = std::make_shared<RuntimeAnimatorController>();
  Asset::Adopt(c, &TypeOf<RuntimeAnimatorController>());
  c->SetName(std::move(name));
  return c;
}

const AnimatorStateData* RuntimeAnimatorController::FindState(const std::string& name) const {
  for (auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

AnimationClip* RuntimeAnimatorController::FindClip(const std::string& name) const {
  for (auto& c : clips)
    if (c && c->name() == name) return c.get();
  return nullptr;
}

Animator::Animator() {
  (void)kHooks;
  UsePhase(Phase::Animators);
}

void Animator::SetRuntimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> c) {
  controller = AssetRef<RuntimeAnimatorController>(c ? c->address() : "", std::move(c));
  initialised_ = false;
  Init();
}

int Animator::IndexOf(const std::string& name) const {
  if (!controller) return -1;
  for (size_t i = 0; i < controller->states.size(); ++i)
    if (controller->states[i].name == name) return static_cast<int>(i);
  return -1;
}

// The range is checked on each call because the controller's states are public and can shrink
// after current_ was set.
const AnimatorStateData* Animator::Current() const {
  if (!controller || current_ < 0 || current_ >= static_cast<int>(controller->states.size())) return nullptr;
  return &controller->states[static_cast<size_t>(current_)];
}

// Drops the parameter values and current state, then starts over from the controller's defaults.
// An empty defaultState picks state 0; a name that matches nothing leaves current_ at -1, and
// Advance then does nothing.
void Animator::Init() {
  if (initialised_) return;
  initialised_ = true;
  params_.clear();
  current_ = -1;
  stateTime_ = 0.f;
  if (!controller) return;
  for (auto& p : controller->parameters)
    params_[p.name] = Value{p.type, p.defaultFloat, p.defaultInt, p.defaultBool};
  int start = controller->defaultState.empty() ? 0 : IndexOf(controller->defaultState);
  if (start >= 0 && start < static_cast<int>(controller->states.size())) Enter(start, 0.f);
}

void Animator::Rebind() {
  initialised_ = false;
  Init();
}

float Animator::StateLength(const AnimatorStateData* s) const {
  if (!s || !controller) return 0.f;
  AnimationClip* c = controller->FindClip(s->clip);
  return c ? c->length() : 0.f;
}

bool Animator::StateLoops(const AnimatorStateData* s) const {
  if (!s || !controller) return false;
  AnimationClip* c = controller->FindClip(s->clip);
  return c && (c->wrapMode == WrapMode::Loop || c->wrapMode == WrapMode::PingPong);
}

void Animator::Enter(int state, float normalizedTime) {
  // Set before the next line, since Current() reads it to find the new clip's length. A
  // normalizedTime of 0.5 in a 2 second clip gives 1 second.
  current_ = state;
  stateTime_ = normalizedTime * StateLength(Current());
}

bool Animator::HasState(const std::string& stateName) const { return IndexOf(stateName) >= 0; }

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
  (void)layer;
  Init();
  int i = IndexOf(stateName);
  if (i < 0) {
    Log::Warning("Animator: no state named \"" + stateName + "\" on " + gameObject()->name());
    return;
  }
  Enter(i, normalizedTime);
}

// Init comes first in the setters, because a later first Init would clear the value just stored.
// An undeclared name is added, and the type is overwritten to match the setter used.
void Animator::SetTrigger(const std::string& name) {
  Init();
  auto& v = params_[name];
  v.type = AnimatorControllerParameterType::Trigger;
  v.b = true;
}
void Animator::ResetTrigger(const std::string& name) {
  auto it = params_.find(name);
  if (it != params_.end()) it->second.b = false;
}
void Animator::SetBool(const std::string& name, bool value) {
  Init();
  auto& v = params_[name];
  v.type = AnimatorControllerParameterType::Bool;
  v.b = value;
}
void Animator::SetFloat(const std::string& name, float value) {
  Init();
  auto& v = params_[name];
  v.type = AnimatorControllerParameterType::Float;
  v.f = value;
}
void Animator::SetInteger(const std::string& name, int value) {
  Init();
  auto& v = params_[name];
  v.type = AnimatorControllerParameterType::Int;
  v.i = value;
}
// The getters are const and do not call Init, so before it has run they return false or 0, not the
// controller's defaults.
bool Animator::GetBool(const std::string& name) const {
  auto it = params_.find(name);
  return it != params_.end() && it->second.b;
}
float Animator::GetFloat(const std::string& name) const {
  auto it = params_.find(name);
  return it == params_.end() ? 0.f : it->second.f;
}
int Animator::GetInteger(const std::string& name) const {
  auto it = params_.find(name);
  return it == params_.end() ? 0 : it->second.i;
}
bool Animator::IsTriggerSet(const std::string& name) const { return GetBool(name); }

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  (void)layer;
  AnimatorStateInfo info;
  const AnimatorStateData* s = Current();
  if (!s) return info;
  info.name = s->name;
  info.tag = s->tag;
  info.length = StateLength(s);
  info.speed = s->speed;
  info.loop = StateLoops(s);
  // 5 seconds into a looping 2 second clip gives 2.5, because Advance does not wrap stateTime_.
  info.normalizedTime = info.length > 0.f ? stateTime_ / info.length : 0.f;
  return info;
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (auto& c : t.conditions) {
    auto it = params_.find(c.parameter);
    // An unknown parameter reads as false and 0, so "IfNot" holds for it, and so does "Less" with
    // a threshold of 1. An empty condition list passes, which lets a transition depend on exit
    // time alone.
    Value v = it == params_.end() ? Value{} : it->second;
    float num = v.type == AnimatorControllerParameterType::Int ? static_cast<float>(v.i) : v.f;
    bool ok;
    if (c.mode == "If")
      ok = v.b;
    else if (c.mode == "IfNot")
      ok = !v.b;
    else if (c.mode == "Greater")
      ok = num > c.threshold;
    else if (c.mode == "Less")
      ok = num < c.threshold;
    else if (c.mode == "Equals")
      ok = num == c.threshold;
    else if (c.mode == "NotEqual")
      ok = num != c.threshold;
    else
      ok = false;
    if (!ok) return false;
  }
  return true;
}

// Clears triggers only; a bool tested by the same transition keeps its value.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
  for (auto& c : t.conditions) {
    auto it = params_.find(c.parameter);
    if (it != params_.end() && it->second.type == AnimatorControllerParameterType::Trigger)
      it->second.b = false;
  }
}

void Animator::Advance(float deltaTime) {
  Init();
  const AnimatorStateData* s = Current();
  if (!s) return;
  stateTime_ += deltaTime * speed_ * s->speed;
  const float len = StateLength(s);
  // A state that does not loop stops at its end, so its normalized time never exceeds 1 and an
  // exitTime above 1 is not reached. A state without a clip, or with one of zero length, counts as
  // fully played at 1.
  if (!StateLoops(s) && stateTime_ > len) stateTime_ = len;
  // At most one transition a frame, in the controller's order.
  float normalized = len > 0.f ? stateTime_ / len : 1.f;
  for (auto& t : controller->transitions) {
    if (t.from != "Any" && t.from != s->name) continue;
    // With exit time, an exitTime of 0.9 on a 2 second clip waits for 1.8 seconds, and conditions
    // still have to hold. Without it, an empty condition list is skipped, or the transition would
    // fire at once.
    if (t.hasExitTime ? normalized < t.exitTime : t.conditions.empty()) continue;
    if (!ConditionsHold(t)) continue;
    int to = IndexOf(t.to);
    // Checked before triggers are consumed, so a transition to a missing state does not use them
    // up.
    if (to < 0) continue;
    ConsumeTriggers(t);
    Enter(to, 0.f);
    break;
  }
}

void Animator::Awake() { Init(); }

void Animator::OnDisable() {
  // Only the flag is cleared; the reset happens at the next Init, and until then the getters still
  // return the old values.
  if (!keepAnimatorStateOnDisable) initialised_ = false;
}

}  // namespace engine
