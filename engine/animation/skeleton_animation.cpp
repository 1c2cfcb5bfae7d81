#include "engine/animation/skeleton_animation.h"

#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/content/type_registry.h"
#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

ENGINE_REGISTER(BaseSkeletonAnimation, "BaseSkeletonAnimation", "engine::BaseSkeletonAnimation")
    .Base<Behaviour>()
    .Field("skeletonDataAsset", &BaseSkeletonAnimation::skeletonDataAsset)
    .Field("skeletonJson", &BaseSkeletonAnimation::skeletonJson)
    .Field("initialSkinName", &BaseSkeletonAnimation::initialSkinName)
    .Field("AnimationName", &BaseSkeletonAnimation::startingAnimation)
    .Field("loop", &BaseSkeletonAnimation::loop)
    .Field("timeScale", &BaseSkeletonAnimation::timeScale)
    .Method("SetAnimationName", &BaseSkeletonAnimation::SetAnimationName);
ENGINE_REGISTER(SkeletonAnimation, "SkeletonAnimation", "engine::SkeletonAnimation")
    .Base<BaseSkeletonAnimation>();
ENGINE_REGISTER(SkeletonGraphic, "SkeletonGraphic", "engine::SkeletonGraphic")
    .Base<BaseSkeletonAnimation>()
    .Field("color", &SkeletonGraphic::color)
    .Field("raycastTarget", &SkeletonGraphic::raycastTarget)
    .Field("freeze", &SkeletonGraphic::freeze)
    .Field("unscaledTime", &SkeletonGraphic::unscaledTime);

namespace {

struct LoaderState {
  SkeletonDataLoader::Resolver resolver;
  std::map<std::string, std::shared_ptr<SkeletonData>> cache;
};

LoaderState& L() {
  static LoaderState s;
  return s;
}

std::shared_ptr<SkeletonData> ReadFromContent(const std::string& address, std::string* error) {
  const char* env = std::getenv("PUZZLE_CONTENT");
  std::string path = std::string(env && *env ? env : "content") + "/" + address + ".json";
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "skeleton data \"" + address + "\": cannot open " + path;
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return SkeletonData::FromJson(text.str(), error, path);
}

const bool kHooks = [] {
  Runtime::AddHook(FrameStep::SkeletonAnimations, [] {
    World::ForEach<BaseSkeletonAnimation>(Phase::SkeletonAnimations, [](BaseSkeletonAnimation* a) {
      auto* g = dynamic_cast<SkeletonGraphic*>(a);
      a->Advance(g && g->unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    });
  });
  Runtime::AddReset(ResetStage::Services, [] { SkeletonDataLoader::Reset(); });
  return true;
}();

}  // namespace

void SkeletonDataLoader::SetResolver(Resolver resolver) {
  L().resolver = std::move(resolver);
  L().cache.clear();
}

std::shared_ptr<SkeletonData> SkeletonDataLoader::Load(const std::string& address, std::string* error) {
  auto it = L().cache.find(address);
  if (it != L().cache.end()) return it->second;
  auto data = L().resolver ? L().resolver(address, error) : ReadFromContent(address, error);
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
  data_ = std::move(data);
  Initialize(true);
}

void BaseSkeletonAnimation::Initialize(bool overwrite) {
  if (initialised_ && !overwrite) return;
  initialised_ = true;
  skeleton_.reset();
  state_.reset();
  const std::string who = GetType().name() + " on \"" + gameObject()->name() + "\"";
  std::string error;
  std::shared_ptr<SkeletonData> data = data_;
  if (!data && !skeletonJson.empty()) data = SkeletonData::FromJson(skeletonJson, &error, "skeletonJson");
  if (!data && error.empty() && !skeletonDataAsset.empty())
    data = SkeletonDataLoader::Load(skeletonDataAsset, &error);
  if (!data) {
    Log::Error(who + ": " + (error.empty() ? "no skeleton data assigned" : error));
    return;
  }
  data_ = data;
  skeleton_ = std::make_unique<Skeleton>(data);
  state_ = std::make_unique<engine::AnimationState>(data);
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
  if (auto* g = dynamic_cast<SkeletonGraphic*>(this); g && g->freeze) return;
  // A failing listener must not stop the other skeletons of the frame.
  try {
    state_->Update(deltaTime * timeScale);
    state_->Apply(*skeleton_);
    UpdateLocal.Invoke(this);
    UpdateComplete.Invoke(this);
  } catch (const std::exception& e) {
    Log::Exception(GetType().name() + " on \"" + gameObject()->name() + "\": " + e.what());
  }
}

void BaseSkeletonAnimation::Awake() { Initialize(false); }

}  // namespace engine
