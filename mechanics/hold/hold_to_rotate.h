#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/input/selectable_object.h"
#include "engine/input/touch.h"
#include "engine/scene/transform.h"
#include "scripting/core/visual_action.h"

namespace mechanics {

// While a finger holds the selected object it spins and swells, until the hold time is used up.
// The time adds up over separate holds; a release deselects the object and keeps its scale and
// angle. Every finger on the screen counts, so two fingers count a frame twice.
class HoldToRotate : public scripting::VisualAction {
 public:
  engine::Ref<engine::SelectableObject> selectable;
  engine::Ref<engine::Transform> rotateObject;
  float rotateTimeInterval = 0.f;
  float maxOffsetScale = 0.f;
  std::string rotateSFX;
  std::string completeSFX;

  // Run time; never reset.
  float currentRotateTime = 0.f;
  bool isCompleted = false;

  static constexpr float kDegreesPerSecond = 190.f;

  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

 protected:
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  void StopRotateSound();
  bool rotateSoundOn_ = false;  // rotateSFX asked for since it was last stopped
};

}  // namespace mechanics
