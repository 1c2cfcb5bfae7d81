/*
 * Builds a skeleton and an animation state for each component and steps both frame by frame. Awake
 * runs Initialize, which takes its data from what was handed in, from inline JSON or from an
 * address; addresses go through a loader whose resolver and cache all components share. A frame
 * hook, registered during static initialisation, then calls Advance on the components of the
 * SkeletonAnimations phase. A failed build leaves the state null, so the methods that use it test
 * it first.
 */
#include "engine/animation/skeleton_animation.h"

#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/content/assets.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

// "AnimationName" is bound to the member startingAnimation, not to SetAnimationName, so filling
// the field starts nothing by itself; Initialize plays it.
ENGINE_REGISTER(BaseSkeletonAnimation)
    .Base<Behaviour>()
    .Fields(ENGINE_FIELDS(skeletonDataAsset, skeletonJson, initialSkinName))
    .Field("AnimationName", &BaseSkeletonAnimation::startingAnimation)
    .Fields(ENGINE_FIELDS(loop, timeScale))
    .Method("SetAnimationName", &BaseSkeletonAnimation::SetAnimationName);
ENGINE_REGISTER(SkeletonAnimation).Base<BaseSkeletonAnimation>();
ENGINE_REGISTER(SkeletonGraphic)
    .Base<BaseSkeletonAnimation>()
    .Fields(ENGINE_FIELDS(color, raycastTarget, freeze, unscaledTime));

namespace {

struct LoaderState {
  SkeletonDataLoader::Resolver resolver;
  std::map<std::string, std::shared_ptr<SkeletonData>> cache;
};

LoaderState& L() {
  static LoaderState s;
  return s;
}

// Through the content database like every other address: its root (--content) and its check that
// an address stays inside the content folder.
std::shared_ptr<SkeletonData> ReadFromContent(const std::string& address, std::string* error) {
  std::string why;
  LoadedAsset loaded = Assets::LoadFresh(AssetRequestTypeOf<TextAsset>(), address, why);
  auto text = AssetCast<TextAsset>(loaded);
  if (!text) {
    if (error) *error = "skeleton data \"" + address + "\": " + (why.empty() ? "not a text file" : why);
    return nullptr;
  }
  return SkeletonData::FromJson(text->text, error, Assets::FileOf(address));
}

const bool kHooks = [] {
  Runtime::AddHook(
      FrameStep::SkeletonAnimations,
      [] {
        World::ForEach<BaseSkeletonAnimation>(Phase::SkeletonAnimations, [](BaseSkeletonAnimation* a) {
          // The cast gives null for a plain SkeletonAnimation, which therefore runs on scaled
          // time.
          auto* g = dynamic_cast<SkeletonGraphic*>(a);
          a->Advance(g && g->unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
        });
      },
      World::List(Phase::SkeletonAnimations).HasMembers());
  Runtime::AddReset(ResetStage::Services, [] { SkeletonDataLoader::Reset(); });
  return true;
}();

}  // namespace

void SkeletonDataLoader::SetResolver(Resolver resolver) {
  L().resolver = std::move(resolver);
  // Entries came from the former resolver. Components that hold the data keep it alive through
  // their own pointers.
  L().cache.clear();
}

std::shared_ptr<SkeletonData> SkeletonDataLoader::Load(const std::string& address, std::string* error) {
  auto it = L().cache.find(address);
  if (it != L().cache.end()) return it->second;
  // An installed resolver replaces the content read entirely: when it returns null, the file is
  // not tried.
  auto data = L().resolver ? L().resolver(address, error) : ReadFromContent(address, error);
  // Failures are not cached, so the next Load of the address tries again.
  if (data) L().cache[address] = data;
  return data;
}

void SkeletonDataLoader::Reset() {
  L().resolver = nullptr;
  L().cache.clear();
}

BaseSkeletonAnimation::BaseSkeletonAnimation() {
  (void)kHooks;
  UsePhase(Phase::SkeletonAnimations);
}
BaseSkeletonAnimation::~BaseSkeletonAnimation() = default;

void BaseSkeletonAnimation::SetSkeletonData(std::shared_ptr<SkeletonData> data) {
  // Null is allowed: Initialize then falls back to the fields.
  data_ = std::move(data);
  Initialize(true);
}

void BaseSkeletonAnimation::Initialize(bool overwrite) {
  if (initialised_ && !overwrite) return;
  // Set before the build, so a failed attempt counts too and only overwrite tries again.
  initialised_ = true;
  skeleton_.reset();
  state_.reset();
  const std::string who = GetType().name() + " on \"" + gameObject()->name() + "\"";
  std::string error;
  std::shared_ptr<SkeletonData> data = data_;
  if (!data && !skeletonJson.empty()) data = SkeletonData::FromJson(skeletonJson, &error, "skeletonJson");
  // An error from the inline JSON stops the search here, so the asset can't hide it.
  if (!data && error.empty() && !skeletonDataAsset.empty())
    data = SkeletonDataLoader::Load(skeletonDataAsset, &error);
  if (!data) {
    Log::Error(who + ": " + (error.empty() ? "no skeleton data assigned" : error));
    return;
  }
  // Kept, so a later Initialize(true) reuses this data without reading the data fields again.
  data_ = data;
  skeleton_ = std::make_unique<Skeleton>(data);
  state_ = std::make_unique<engine::AnimationState>(data);
  // An exception from SetSkin is only logged: the component stays valid and still gets its
  // starting animation.
  if (!initialSkinName.empty() && initialSkinName != "default") {
    try {
      skeleton_->SetSkin(initialSkinName);
    } catch (const std::exception& e) {
      Log::Error(who + ": " + e.what());
    }
  }
  skeleton_->SetSlotsToSetupPose();
  if (!startingAnimation.empty()) {
    try {
      state_->SetAnimation(0, startingAnimation, loop);
    } catch (const std::exception& e) {
      Log::Error(who + ": " + e.what());
    }
  }
}

std::string BaseSkeletonAnimation::AnimationName() const {
  if (!state_) return "";
  auto e = state_->GetCurrent(0);
  return e && !e->isEmptyAnimation() ? e->animationName() : "";
}

void BaseSkeletonAnimation::SetAnimationName(const std::string& name) {
  // Stored even without a state, so a name set early is played by the next successful Initialize.
  startingAnimation = name;
  if (!state_) return;
  if (name.empty()) {
    state_->ClearTrack(0);
    return;
  }
  try {
    state_->SetAnimation(0, name, loop);
  } catch (const std::exception& e) {
    Log::Error(GetType().name() + " on \"" + gameObject()->name() + "\": " + e.what());
  }
}

void BaseSkeletonAnimation::Advance(float deltaTime) {
  if (!state_) return;
  // Returning here also skips both events, and the last pose stays.
  if (auto* g = dynamic_cast<SkeletonGraphic*>(this); g && g->freeze) return;
  // A failing listener must not stop the other skeletons of the frame.
  try {
    // With a delta of 0.02 and timeScale 0.5 the state moves on by 0.01. An exception in any of
    // these steps skips the rest for this frame only.
    state_->Update(deltaTime * timeScale);
    state_->Apply(*skeleton_);
    UpdateLocal.Invoke(this);
    skeleton_->UpdateWorldTransform();
    UpdateComplete.Invoke(this);
  } catch (const std::exception& e) {
    Log::Exception(GetType().name() + " on \"" + gameObject()->name() + "\": " + e.what());
  }
}

// Without overwrite, a skeleton already built through SetSkeletonData is kept.
void BaseSkeletonAnimation::Awake() { Initialize(false); }

}  // namespace engine
