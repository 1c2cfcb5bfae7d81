#pragma once

#include "engine/scene/component.h"
#include "engine/core/ref.h"
#include "engine/tasks/routine.h"

namespace engine {
class Image;
}

namespace framework {

// A transition between scenes: spawned, started, reports its progress, and sets IsDone once
// finished, which runs EndTransition, where it removes itself.
class BaseSceneTransition : public engine::Behaviour {
 public:
  bool IsDone() const { return _isDone; }
  float Progress() const { return progress_; }

  // Clears the done flag and keeps the object across the coming scene load.
  virtual void StartTransition();

  // A pooled copy that comes back starts over.
  void OnEnable() override { _isDone = false; }

 protected:
  // Setting true over false runs EndTransition first; the same value again runs nothing.
  void SetIsDone(bool done);
  void SetProgress(float progress) { progress_ = progress; }
  virtual void EndTransition() {}

  bool _isDone = false;

 private:
  float progress_ = 0.f;
};

enum class FadeMode { FadeIn = 0, FadeOut = 1 };

// Fades the first image on its object or below it in or out over _duration seconds, then goes
// half a second later.
class FadeTransition : public BaseSceneTransition {
 public:
  // Content fields.
  float _duration = 0.5f;
  FadeMode _fadeMode = FadeMode::FadeIn;

  void Awake() override;
  // Throws std::out_of_range for a fade mode other than FadeIn and FadeOut.
  void StartTransition() override;
  void Despawn();

 protected:
  void EndTransition() override;

 private:
  engine::Routine DespawnLater(float seconds);
  engine::Ref<engine::Image> _image;
};

// Done, and gone, as soon as it starts.
class NullSceneTransition : public BaseSceneTransition {
 public:
  void StartTransition() override;
  void Despawn();

 protected:
  void EndTransition() override;
};

}  // namespace framework
