/*
 * Runs the transitions between scenes. FadeTransition tweens an image's alpha and turns it into
 * progress, while NullSceneTransition finishes inside StartTransition. Both finish through
 * SetIsDone(true), which calls EndTransition, and from there the object goes back to its pool
 * through Despawn.
 */
#include "framework/scenes/scene_transition.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/graphic.h"
#include "framework/scenes/pooled_objects.h"

namespace framework {

ENGINE_REGISTER(BaseSceneTransition).Base<engine::Behaviour>();
ENGINE_REGISTER(FadeTransition)
    .Base<BaseSceneTransition>()
    .Fields(ENGINE_FIELDS(_duration, _fadeMode))
    .Method("Despawn", &FadeTransition::Despawn);
ENGINE_REGISTER(NullSceneTransition)
    .Base<BaseSceneTransition>()
    .Method("Despawn", &NullSceneTransition::Despawn);

void BaseSceneTransition::StartTransition() {
  _isDone = false;
  engine::Object::DontDestroyOnLoad(gameObject());
}

void BaseSceneTransition::SetIsDone(bool done) {
  // EndTransition runs while _isDone is still false, so an override that called SetIsDone(true)
  // would enter itself again without end.
  if (done && !_isDone) EndTransition();
  _isDone = done;
}

void FadeTransition::Awake() { _image = GetComponentInChildren<engine::Image>(); }

void FadeTransition::StartTransition() {
  BaseSceneTransition::StartTransition();
  float start = 0.f;
  float end = 0.f;
  switch (_fadeMode) {
    case FadeMode::FadeIn:
      start = 0.f;
      end = 1.f;
      break;
    case FadeMode::FadeOut:
      start = 1.f;
      end = 0.f;
      break;
    default:
      throw std::out_of_range("_fadeMode: " + std::to_string(static_cast<int>(_fadeMode)) +
                              " is not a fade mode");
  }
  engine::Image* image = _image.get();
  if (image == nullptr) {
    // Nothing to fade: finish at once so nobody waits on a transition that can never end.
    engine::Log::Error("Image not found on fade transition " + name());
    SetIsDone(true);
    SetProgress(1.f);
    return;
  }
  engine::Color c = image->color();
  // The tween is given just its target, so the start alpha is set here. A reused copy still has
  // the alpha its last fade ended on.
  c.a = start;
  image->SetColor(c);
  // The tween can outlast this component, so the callbacks ask the Ref each time and do nothing
  // when it gives null.
  engine::Ref<FadeTransition> self = this;
  engine::Tweens::Fade(image, end, _duration)
      .OnUpdate([self, image, start, end] {
        // The share of the way covered, in either direction: fading out from 1 to 0, an alpha of
        // 0.25 gives |0.25 - 1| / |0 - 1| = 0.75.
        if (FadeTransition* t = self.get())
          t->SetProgress(std::fabs(image->color().a - start) / std::fabs(end - start));
      })
      .OnComplete([self] {
        if (FadeTransition* t = self.get()) {
          t->SetIsDone(true);
          t->SetProgress(1.f);
        }
      });
}

void FadeTransition::EndTransition() { StartCoroutine(DespawnLater(0.5f)); }

void FadeTransition::Despawn() { DespawnPooled(gameObject()); }

engine::Routine FadeTransition::DespawnLater(float seconds) {
  co_yield engine::WaitForSeconds{seconds};
  Despawn();
}

// The base is not called, so _isDone must already be false, as OnEnable leaves it. Over a true
// flag SetIsDone would run nothing and the object would stay.
void NullSceneTransition::StartTransition() { SetIsDone(true); }

void NullSceneTransition::EndTransition() { Despawn(); }

void NullSceneTransition::Despawn() { DespawnPooled(gameObject()); }

}  // namespace framework
