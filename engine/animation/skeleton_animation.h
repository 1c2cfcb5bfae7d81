#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/animation/animation_state.h"
#include "engine/animation/skeleton.h"
#include "engine/events/event.h"
#include "engine/math/color.h"
#include "engine/scene/component.h"

namespace engine {

// Where skeleton data comes from by address. The default reads the address's file through the
// content database (Assets: its root and its address check); the asset layer may install its own.
// Parsed data is shared by every component that names the same address.
class SkeletonDataLoader {
 public:
  using Resolver =
      std::function<std::shared_ptr<SkeletonData>(const std::string& address, std::string* error)>;
  static void SetResolver(Resolver resolver);
  // Null on failure, with `error` naming the address and the fault.
  static std::shared_ptr<SkeletonData> Load(const std::string& address, std::string* error);
  static void Reset();
};

// A skeleton with its animation state on a scene object. Each frame, in the animation phase, the
// state advances by the scaled delta times `timeScale` and is applied to the skeleton; then
// UpdateLocal is raised (where game code may set bones' local poses), the bones' world poses
// are derived, and UpdateComplete is raised.
class BaseSkeletonAnimation : public Behaviour {
 public:
  BaseSkeletonAnimation();
  ~BaseSkeletonAnimation() override;

  // Builds the skeleton and state from the data named by the fields (once; again with overwrite).
  // Failures are logged with the object's name and leave the component invalid.
  void Initialize(bool overwrite);
  // Uses the given data instead of the fields' and re-initialises.
  void SetSkeletonData(std::shared_ptr<SkeletonData> data);
  bool valid() const { return skeleton_ != nullptr; }

  Skeleton* skeleton() const { return skeleton_.get(); }
  engine::AnimationState* state() const { return state_.get(); }

  // The animation on track 0 ("" when none). Setting it plays it with `loop` (empty clears the
  // track); a name the skeleton lacks is logged and clears nothing.
  std::string AnimationName() const;
  void SetAnimationName(const std::string& name);

  void Advance(float deltaTime);

  // Content fields.
  std::string skeletonDataAsset;  // address of the skeleton JSON
  std::string skeletonJson;       // inline skeleton JSON; used when set
  std::string initialSkinName;
  std::string startingAnimation;  // "AnimationName"
  bool loop = false;
  float timeScale = 1.f;

  engine::Event<BaseSkeletonAnimation*> UpdateLocal;
  engine::Event<BaseSkeletonAnimation*> UpdateComplete;

  void Awake() override;

 protected:
  std::shared_ptr<SkeletonData> data_;
  std::unique_ptr<Skeleton> skeleton_;
  std::unique_ptr<engine::AnimationState> state_;
  bool initialised_ = false;
};

class SkeletonAnimation : public BaseSkeletonAnimation {};

// The interface (canvas) form of a skeleton animation.
class SkeletonGraphic : public BaseSkeletonAnimation {
 public:
  Color color = Color::white();
  bool raycastTarget = false;
  bool freeze = false;
  bool unscaledTime = false;
};

}  // namespace engine
