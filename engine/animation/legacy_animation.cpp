/*
 * Keeps the play state and time of named animation clips on a component; no pose is computed here.
 * The clips set in content become one state per name, built once on first need, and playing,
 * stopping and rewinding act on those states. A frame hook calls Advance on the components in the
 * animation phase, which moves the time of enabled states and ends clips that neither repeat nor
 * hold. Enabling the component can start the default clip, and disabling it stops every clip.
 */
#include "engine/animation/legacy_animation.h"

#include <cmath>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

ENGINE_REGISTER(AnimationClip)
    .Base<Asset>()
    .Field("length", &AnimationClip::lengthSeconds)
    .Fields(ENGINE_FIELDS(wrapMode, legacy, frameRate));
// Stop is overloaded, so the cast picks the version without arguments.
ENGINE_REGISTER(Animation)
    .Base<Behaviour>()
    .Fields(ENGINE_FIELDS(clip, clips, playAutomatically, wrapMode))
    .Method("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));

namespace {

// Initialized for its side effect: running the lambda registers the frame hook, and the bool only
// gives it something to initialize.
const bool kHooks = [] {
  Runtime::AddHook(
      FrameStep::LegacyAnimations,
      [] {
        World::ForEach<Animation>(Phase::LegacyAnimations,
                                  [](Animation* a) { a->Advance(Time::deltaTime()); });
      },
      World::List(Phase::LegacyAnimations).HasMembers());
  return true;
}();

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::Create(std::string name, float length, WrapMode wrapMode) {
  auto c = std::make_shared<AnimationClip>();
  Asset::Adopt(c, &TypeOf<AnimationClip>());
  c->SetName(std::move(name));
  c->lengthSeconds = length;
  c->wrapMode = wrapMode;
  return c;
}

Animation::Animation() {
  (void)kHooks;
  // The hook walks the members of this phase, so joining it is what gets Advance called.
  UsePhase(Phase::LegacyAnimations);
}

void Animation::EnsureStates() {
  if (statesBuilt_) return;
  // Set before the clips go in, because AddClip calls back here and would otherwise recurse
  // without end.
  statesBuilt_ = true;
  // The default clip goes first, so a clip of the same name in the list is skipped by AddClip.
  if (clip) AddClip(clip.shared());
  for (auto& c : clips)
    if (c) AddClip(c.shared());
}

void Animation::AddClip(std::shared_ptr<AnimationClip> c, const std::string& name) {
  if (!c) return;
  EnsureStates();
  std::string key = name.empty() ? c->name() : name;
  // The first clip under a name wins; a later one is dropped without a message.
  if (GetState(key)) return;
  auto s = std::make_unique<AnimationClipState>();
  s->name = key;
  s->clip = std::move(c);
  states_.push_back(std::move(s));
}

// Destroys the state, so pointers that GetState returned for this name dangle afterwards.
void Animation::RemoveClip(const std::string& name) {
  EnsureStates();
  std::erase_if(states_, [&](const auto& s) { return s->name == name; });
}

AnimationClip* Animation::GetClip(const std::string& name) const {
  for (auto& s : states_)
    if (s->name == name) return s->clip.get();
  return nullptr;
}

AnimationClipState* Animation::GetState(const std::string& name) {
  EnsureStates();
  for (auto& s : states_)
    if (s->name == name) return s.get();
  return nullptr;
}

bool Animation::Play(const std::string& name) {
  std::string key = name.empty() && clip ? clip->name() : name;
  AnimationClipState* target = GetState(key);
  if (target == nullptr) {
    Log::Warning("Animation: no clip named \"" + key + "\" on " + gameObject()->name());
    return false;
  }
  for (auto& s : states_)
    if (s.get() != target) {
      s->enabled = false;
      s->time = 0.f;
    }
  // Playing a clip that already plays goes on from where it is.
  if (!target->enabled) target->time = 0.f;
  target->enabled = true;
  return true;
}

bool Animation::Rewind(const std::string& name) {
  AnimationClipState* s = GetState(name);
  if (!s) return false;
  // Only the time changes: a stopped clip stays stopped.
  s->time = 0.f;
  return true;
}

void Animation::Stop() {
  EnsureStates();
  for (auto& s : states_) {
    s->enabled = false;
    s->time = 0.f;
  }
}

void Animation::Stop(const std::string& name) {
  if (AnimationClipState* s = GetState(name)) {
    s->enabled = false;
    s->time = 0.f;
  }
}

bool Animation::IsPlaying(const std::string& name) const {
  for (auto& s : states_)
    if (s->name == name) return s->enabled;
  return false;
}

// Doesn't need to build the states first, since a state that doesn't exist yet can't be enabled.
bool Animation::isPlaying() const {
  for (auto& s : states_)
    if (s->enabled) return true;
  return false;
}

// The most specific setting that isn't Default wins: with the state on Default, the component on
// Loop and the clip on PingPong, the result is Loop.
WrapMode Animation::EffectiveWrap(const AnimationClipState& s) const {
  if (s.wrapMode != WrapMode::Default) return s.wrapMode;
  if (wrapMode != WrapMode::Default) return wrapMode;
  return s.clip ? s.clip->wrapMode : WrapMode::Default;
}

void Animation::Advance(float deltaTime) {
  for (auto& sp : states_) {
    AnimationClipState& s = *sp;
    if (!s.enabled) continue;
    // Time isn't wrapped for repeating modes: a looping clip of 2 seconds stands at 5 after 5
    // seconds at speed 1, and normalizedTime gives 2.5.
    s.time += deltaTime * s.speed;
    const float len = s.length();
    switch (EffectiveWrap(s)) {
      case WrapMode::Loop:
      case WrapMode::PingPong:
      case WrapMode::ClampForever:
        break;  // plays until stopped
      default:
        // Once / Default: the clip stops at its end and rewinds.
        if (s.time >= len) {
          // At speed 1 and length 1, a step of 0.2 from 0.9 reaches 1.1 and ends the clip.
          s.enabled = false;
          s.time = 0.f;
        }
        break;
    }
  }
}

void Animation::Awake() { EnsureStates(); }

void Animation::OnEnable() {
  // OnDisable has reset the times, so enabling again starts the default clip from 0.
  if (playAutomatically && clip) Play(clip->name());
}

void Animation::OnDisable() { Stop(); }

}  // namespace engine
