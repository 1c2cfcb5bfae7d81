#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/content/asset.h"
#include "engine/scene/component.h"

namespace engine {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0.f;
  int defaultInt = 0;
  bool defaultBool = false;
};

// A condition of a transition: "If"/"IfNot" test a bool or trigger, "Greater", "Less", "Equals"
// and "NotEqual" compare a number with the threshold.
struct AnimatorCondition {
  std::string parameter;
  std::string mode = "If";
  float threshold = 0.f;
};

// A transition between states; from "Any" leaves any state. With exit time it waits until the
// source state's normalized time reaches exitTime; without, it needs at least one condition.
struct AnimatorTransition {
  std::string from;
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.f;
};

struct AnimatorStateData {
  std::string name;
  std::string clip;  // name of a clip in the controller's clip list
  float speed = 1.f;
  std::string tag;
};

// The states, parameters, transitions and clips an Animator runs.
class RuntimeAnimatorController : public Asset {
 public:
  RuntimeAnimatorController() = default;
  static std::shared_ptr<RuntimeAnimatorController> Create(std::string name);

  // The clips, in the controller's order; callers scan them by name.
  const std::vector<AssetRef<AnimationClip>>& animationClips() const { return clips; }
  const AnimatorStateData* FindState(const std::string& name) const;
  AnimationClip* FindClip(const std::string& name) const;

  // Content fields.
  std::vector<AssetRef<AnimationClip>> clips;
  std::vector<AnimatorStateData> states;  // the first is the default state unless defaultState names one
  std::string defaultState;
  std::vector<AnimatorControllerParameter> parameters;
  std::vector<AnimatorTransition> transitions;
};

// What GetCurrentAnimatorStateInfo reports. normalizedTime counts whole loops in its integer part.
struct AnimatorStateInfo {
  std::string name;
  std::string tag;
  float length = 0.f;
  float normalizedTime = 0.f;
  float speed = 1.f;
  bool loop = false;

  bool IsName(const std::string& n) const { return n == name; }
  bool IsTag(const std::string& t) const { return t == tag; }
};

// Runs a controller: one layer, a current state, parameters, transitions. Time advances in the
// frame's animation phase with the scaled delta times speed.
class Animator : public Behaviour {
 public:
  RuntimeAnimatorController* runtimeAnimatorController() const { return controller.get(); }
  // Replaces the controller and starts again from its default state.
  void SetRuntimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> c);

  // Switches to the named state at the given normalized time. An unknown state logs a warning and
  // changes nothing.
  void Play(const std::string& stateName, int layer = -1, float normalizedTime = 0.f);
  bool HasState(const std::string& stateName) const;

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void SetBool(const std::string& name, bool value);
  void SetFloat(const std::string& name, float value);
  void SetInteger(const std::string& name, int value);
  bool GetBool(const std::string& name) const;
  float GetFloat(const std::string& name) const;
  int GetInteger(const std::string& name) const;
  // A trigger stays set until a transition consumes it or ResetTrigger clears it.
  bool IsTriggerSet(const std::string& name) const;

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  float speed() const { return speed_; }
  void SetSpeed(float s) { speed_ = s; }

  void Advance(float deltaTime);
  void Rebind();

  // Content fields.
  AssetRef<RuntimeAnimatorController> controller;  // "runtimeAnimatorController"
  bool keepAnimatorStateOnDisable = false;

  void Awake() override;
  Animator();
  void OnDisable() override;

 private:
  struct Value {
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float f = 0.f;
    int i = 0;
    bool b = false;
  };
  void Init();
  float StateLength(const AnimatorStateData* s) const;
  bool StateLoops(const AnimatorStateData* s) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  void ConsumeTriggers(const AnimatorTransition& t);
  void Enter(int state, float normalizedTime);
  const AnimatorStateData* Current() const;
  int IndexOf(const std::string& name) const;

  std::map<std::string, Value, std::less<>> params_;
  int current_ = -1;       // index into the controller's states
  float stateTime_ = 0.f;  // seconds in the current state
  float speed_ = 1.f;
  bool initialised_ = false;
};

}  // namespace engine
