#pragma once

#include <string>

#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"

namespace engine {

// One tween described in content, on the object it animates. It is made when the component
// starts (or at the first Play/Restart before that), playing when autoPlay is set and paused
// otherwise. With autoKill off it survives its end, so code can rewind and replay it.
//
// type: "move", "localMove", "rotate", "localRotate", "scale", "fade", "color", "anchorPos".
// endValue is the end of moves, rotations (Euler degrees), scales and anchored positions (x, y);
// endFloat the end alpha of a fade; endColor the end of a colour tween.
class SceneTween : public Behaviour {
 public:
  std::string type = "move";
  Vector3 endValue = Vector3::zero();
  float endFloat = 0.f;
  Color endColor = Color::white();
  float duration = 1.f;
  int ease = static_cast<int>(Ease::Unset);
  float delay = 0.f;
  int loops = 1;
  int loopType = static_cast<int>(LoopType::Restart);
  bool relative = false;
  bool autoPlay = true;
  bool autoKill = true;
  std::string id;

  // Plays from where the tween is (making it if it is gone). A completed tween kept by autoKill
  // off stays at its end: use Restart, or Rewind then Play.
  void Play();
  void Pause();
  // Back to the start values, paused.
  void Rewind();
  // From the start again (making a fresh tween if the last one has ended).
  void Restart();
  void Complete();
  void Kill();

  TweenHandle tween() const { return tween_; }

  void Start() override;
  void OnDestroy() override;

 private:
  // Makes a fresh tween; false (with an error naming the object) when the type or its target is
  // missing.
  bool Make();

  TweenHandle tween_;
};

}  // namespace engine
