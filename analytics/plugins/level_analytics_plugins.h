#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "analytics/plugins/tracking_plugin.h"
#include "engine/runtime/clock.h"
#include "framework/events/disposable.h"
#include "framework/plugins/disposable_bag.h"
#include "game/records/records.h"
#include "game/scene/game_scene.h"

namespace analytics {

// Each level start becomes level_start.
class LogLevelStartPlugin : public TrackingPlugin {
 public:
  engine::Task<> Install() override;
  engine::Task<> Uninstall() override;

  engine::Task<> LevelStartedHandler(game::LevelStarted r, engine::CancellationToken token);
};

// Each level end becomes level_end and the attribution event sng_level_achieved. While a level is
// being played, a trip to the background schedules the level-exit report with the alarm service;
// coming back within minutesToSendLog cancels it.
class LogLevelCompletedPlugin : public TrackingPlugin {
 public:
  // Where the level-exit alarm receiver lives in the app's build.
  static constexpr const char* kDefaultReceiverClass = "com.puzzle.game.LevelExitAlarmReceiver";
  static constexpr int kRtc = 1;
  static constexpr int kFlagUpdateCurrent = 0x08000000;

  // The record of the level being played as if it ended now (result "exit"): the game scene's unless
  // a source is set (a test's own record); null goes back to the game scene's.
  using ExitRecordSource = std::function<game::LevelCompleted()>;

  // Content fields.
  engine::Ref<game::GameScene> gameScene;
  float minutesToSendLog = 0.f;
  std::string receiverClass = kDefaultReceiverClass;

  // From a LevelStarted until the next LevelCompleted.
  bool isLevelStart = false;
  // When the game last went to the background during a level.
  engine::Clock::TimePoint startTimeExit{};

  void SetExitRecordSource(ExitRecordSource source) { exitRecordSource_ = std::move(source); }

  engine::Task<> Install() override;
  engine::Task<> Uninstall() override;

  engine::Task<> LevelCompletedHandler(game::LevelCompleted r, engine::CancellationToken token);
  engine::Task<> LevelStartedHandler(game::LevelStarted r, engine::CancellationToken token);

  void OnApplicationPause(bool paused) override;

  // The away time (whole seconds, a half to the even neighbour) in milliseconds.
  long long DelayMilliseconds() const;

 private:
  void ScheduleAlarm(const game::LevelCompleted& record);
  void CancelAlarm();

  ExitRecordSource exitRecordSource_;
};

// The component's plugin operations are not meant to be called: it works from its start callback.
class NotImplementedException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Counts, in the preferences, how often each level was started. It subscribes by itself when it
// starts and must not sit below a plugin installer.
class LevelAnalysisTracking : public framework::MonoPlugin {
 public:
  // Content field: the game context.
  engine::Ref<game::IGameContextServices> gameContext;

  void Start() override;

  engine::Task<> Install() override;
  engine::Task<> Uninstall() override;
  engine::Task<> Begin() override;
  engine::Task<> End() override;

  engine::Task<> LevelCompletedHandler(game::LevelCompleted r, engine::CancellationToken token);
  engine::Task<> LevelStartedHandler(game::LevelStarted r, engine::CancellationToken token);
};

}  // namespace analytics
