#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/input/touch.h"
#include "engine/math/vector2.h"
#include "engine/scene/transform.h"
#include "engine/tasks/routine.h"
#include "engine/tween/scene_tween.h"
#include "engine/ui/graphic.h"
#include "scripting/areas/box_area.h"
#include "scripting/core/visual_action.h"

namespace mechanics {

// Which way the socket lies from the plug's box. Only Up and Down have behaviour: with Left or
// Right the plug neither moves nor wins, so the step never completes by itself (its run says so
// in the log when it starts).
enum class WinDirection : int { Up = 0, Down = 1, Left = 2, Right = 3 };

// Plugging a charger in: the player drags the plug inside a box towards a socket above (or below)
// it. The plug passes the box's socket edge only lined up with the socket, then slides straight in;
// releasing it in line snaps it home, and the battery fills. A low-battery image blinks meanwhile.
//
// The run hooks finger down, update and up, waits for `completed` and unhooks however it ends.
// The blink, the snap and the charge are routines on the step's component and outlive the run.
class DragToPlug : public scripting::VisualAction {
 public:
  static constexpr float kMaxStep = 1.f;         // world units a finger update may move the plug
  static constexpr float kWinTolerance = 0.05f;  // x distance to the socket that wins
  static constexpr float kBlinkInterval = 0.5f;  // seconds between toggles of batteryLow
  static constexpr float kCompleteSoundDelay = 0.2f;

  engine::Ref<engine::Image> battery;
  engine::Ref<engine::Image> batteryLow;
  engine::Ref<scripting::BoxArea> selectArea;
  engine::Ref<engine::Transform> dragObject;
  WinDirection winDirection = WinDirection::Up;
  engine::Ref<engine::Transform> winPosition;
  engine::Ref<engine::SceneTween> shakeAnim;  // optional
  float delta = 0.f;
  float worldPosYLimitUpper = 0.f;
  float worldPosYLimitLower = 0.f;
  float worldPosXLimitRight = 0.f;
  float worldPosXLimitLeft = 0.f;
  float worldPosYWinUp = 0.f;
  float worldPosXWinUp = 0.f;
  float worldPosYWinDown = 0.f;
  float worldPosXWinDown = 0.f;
  std::string dragSound;
  std::string snapSound;
  std::string completeSound;
  float chargeDuration = 2.f;
  float tweenDuration = 0.5f;

  // Run time.
  engine::Vector2 prevFingerScreenPosition;
  bool canSideMove = true;
  bool selected = false;
  bool completed = false;
  bool movable = true;
  bool won = false;
  // Read by ReturnOnDeselect: a finger update has moved the plug since it was last sent home.
  bool moved = false;
  // Set at the winning release and never cleared: a plug on its way into the socket, or in it,
  // is not sent home.
  bool startSnap = false;

  void FingerDownHandler(engine::Finger* finger);
  void FingerUpdateHandler(engine::Finger* finger);
  void FingerUpHandler(engine::Finger* finger);

  // One constrained move of the plug by a world offset.
  void MoveWinDirUp(float offsetX, float offsetY);
  void MoveWinDirDown(float offsetX, float offsetY);
  void CheckWinConditionUp();
  void CheckWinConditionDown();

 protected:
  engine::Task<> OnEnter(engine::CancellationToken token) override;
  engine::Task<> OnExecuting(engine::CancellationToken token) override;

 private:
  // Moves the plug towards `target` by at most kMaxStep; the start position is returned.
  engine::Vector3 StepTowards(float offsetX, float offsetY);
  void Win();
  engine::Routine Blink();
  engine::Routine WinMove();
  engine::Routine ChargeBattery();

  engine::RoutineHandle blink_;
};

}  // namespace mechanics
