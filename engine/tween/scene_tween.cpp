/*
 * Turns a component's plain content fields into a live tween. Make picks the tween from the type
 * string, applies the shared options and stores the handle in tween_. Start, Play and Restart call
 * it when there is no active tween; the other controls just forward to the handle. The fields are
 * read only in Make, so changing them later does not alter a tween already made.
 */
#include "engine/tween/scene_tween.h"

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/tween/scene_tween_targets.h"
#include "engine/tween/tweens.h"

namespace engine {

ENGINE_REGISTER(SceneTween)
    .Base<Behaviour>()
    .Fields(ENGINE_FIELDS(type, endValue, endFloat, endColor, duration, ease, delay, loops, loopType,
                          relative, autoPlay, autoKill, id))
    .Method("Play", &SceneTween::Play)
    .Method("Pause", &SceneTween::Pause)
    .Method("Rewind", &SceneTween::Rewind)
    .Method("Restart", &SceneTween::Restart)
    .Method("Complete", &SceneTween::Complete)
    .Method("Kill", &SceneTween::Kill);

bool SceneTween::Make() {
  Transform* t = transform();
  TweenHandle h;
  if (type == "move") {
    h = Tweens::Move(t, endValue, duration);
  } else if (type == "localMove") {
    h = Tweens::LocalMove(t, endValue, duration);
  } else if (type == "rotate") {
    h = Tweens::Rotate(t, endValue, duration);
  } else if (type == "localRotate") {
    h = Tweens::LocalRotate(t, endValue, duration);
  } else if (type == "scale") {
    h = Tweens::Scale(t, endValue, duration);
  } else if (type == "anchorPos") {
    auto* rect = dynamic_cast<RectTransform*>(t);
    // Objects with a plain Transform fail the cast. Like the other failures here, this returns
    // before tween_ is assigned, so the old handle stays.
    if (rect == nullptr) {
      Log::ErrorF("SceneTween on '{}': type \"anchorPos\" needs a RectTransform", name());
      return false;
    }
    h = Tweens::AnchorPos(rect, Vector2(endValue.x, endValue.y), duration);
  } else if (type == "fade" || type == "color") {
    // Both types share this branch because both depend on a component being found on the object,
    // which can fail.
    bool fade = type == "fade";
    h = fade ? scene_tween_targets::Fade(gameObject(), endFloat, duration)
             : scene_tween_targets::Tint(gameObject(), endColor, duration);
    if (!h.IsActive()) {
      Log::ErrorF("SceneTween on '{}': type \"{}\" needs {} on the same object", name(), type,
                  fade ? scene_tween_targets::kFadeTargets : scene_tween_targets::kColorTargets);
      return false;
    }
  } else {
    Log::ErrorF("SceneTween on '{}': unknown tween type \"{}\"", name(), type);
    return false;
  }
  // A bad loopType is reported but not fatal, unlike an unknown type: loopType 5 logs an error and
  // the tween is still made with Restart.
  LoopType lt = LoopType::Restart;
  if (loopType >= 0 && loopType <= 2) {
    lt = static_cast<LoopType>(loopType);
  } else {
    Log::ErrorF("SceneTween on '{}': loopType {} is not 0 (restart), 1 (yoyo) or 2 (incremental)", name(),
                loopType);
  }
  h.SetEase(ease).SetDelay(delay).SetLoops(loops, lt).SetRelative(relative).SetAutoKill(autoKill);
  if (!id.empty()) h.SetId(id);
  tween_ = h;
  return true;
}

void SceneTween::Start() {
  // The tween is already active if Play or Restart ran before Start; making another would put two
  // tweens on the same object.
  if (tween_.IsActive()) return;
  // A fresh tween plays by itself, so it is paused here when autoPlay is off. Play and Restart
  // skip this, as a call to them asks for playback whatever autoPlay says.
  if (Make() && !autoPlay) tween_.Pause();
}

void SceneTween::Play() {
  if (!tween_.IsActive()) {
    Make();
    return;
  }
  tween_.Play();
}

void SceneTween::Pause() { tween_.Pause(); }

void SceneTween::Rewind() { tween_.Rewind(); }

void SceneTween::Restart() {
  // A fresh tween begins at its start anyway, so making one is enough. A finished tween kept by
  // autoKill off is still active and takes the path below.
  if (!tween_.IsActive()) {
    Make();
    return;
  }
  tween_.Restart();
}

void SceneTween::Complete() { tween_.Complete(); }

void SceneTween::Kill() { tween_.Kill(); }

// Keeps the tween from going on after its component is destroyed.
void SceneTween::OnDestroy() { tween_.Kill(); }

}  // namespace engine
