/*
 * Plays one level by booting the whole game and stepping it in fixed frames of virtual time.
 * PlayLevel registers its listeners before it loads the start scene, because the boot may already
 * spawn the level. The listeners record what they see in local variables (started, won,
 * loadFailure), and the stepping loops poll these to know when to stop. Control runs from the
 * boot, through a request for the level if the boot did not start it, to play until the win or the
 * time limit.
 */
#include "game/autoplay/level_runner.h"

#include <fmt/format.h>

#include <string_view>

#include "engine/content/scene_loader.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tasks/lifetime.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "game/catalogue/level_repository.h"
#include "game/context/null_boot_services.h"
#include "game/scene/game_scene.h"
#include "scripting/core/visual_action.h"

namespace game {

namespace {

// Every limit in frames below is counted in this step, so 60 frames make one virtual second.
constexpr float kFrame = 1.f / 60.f;
// The boot takes a few virtual seconds; two minutes means it never will.
constexpr int kMaxBootFrames = 60 * 120;
// A level asset loads in a few frames; a minute of virtual time means it never will.
constexpr int kMaxLoadFrames = 3600;
// The win path's saves and screens, after "lvwin".
constexpr int kWinPathFrames = 60;
// Time left for the win to arrive after the script's last event.
constexpr double kGraceSeconds = 5.0;
constexpr double kSecondsWithoutScript = 10.0;

// Prepends names while climbing from node and leaves root itself out, so root/A/B gives "A/B". For
// root the path would be empty, and its own name is returned instead.
std::string PathBelow(const engine::Transform* node, const engine::Transform* root) {
  std::string path;
  for (const engine::Transform* t = node; t != nullptr && t != root; t = t->parent())
    path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
  return path.empty() ? root->gameObject()->name() : path;
}

// Gives the first scene found, or null while there is none; callers look again whenever they need
// it, as the scene only appears during the boot.
GameScene* FindGameScene() {
  for (GameScene* scene : engine::GameObject::FindObjectsOfType<GameScene>()) return scene;
  return nullptr;
}

// Null entries are skipped, and of several levels with one address the first in the list is
// returned.
std::shared_ptr<LevelRuntime> FindByAddress(const ILevelRepository& levels, const std::string& address) {
  for (const std::shared_ptr<LevelRuntime>& level : levels.GetAll())
    if (level && level->PrefabAddress() == address) return level;
  return nullptr;
}

// The condition is tested before each frame, so one that already holds costs no frame. A quit
// request or the frame limit also ends the loop, so callers have to check afterwards what was
// reached.
void Step(int frames, const std::function<bool()>& done) {
  for (int i = 0; i < frames && !done() && !engine::Runtime::quitRequested(); ++i)
    engine::Runtime::Step(kFrame);
}

}  // namespace

void LevelInputSource::Poll(double time, std::vector<engine::InputEvent>& out) {
  if (!started_) {
    // A first session's level starts under the splash: its fingers wait until the splash is gone.
    if (GameScene* scene = FindGameScene(); scene != nullptr && !scene->EntryCompleted()) return;
    // The poll that passes the wait is the script's time 0. If it comes at 7.5 s, a poll at 9.0 s
    // asks the script for 1.5 s.
    started_ = true;
    start_ = time;
  }
  script_->Poll(time - start_, out);
}

LevelRunResult PlayLevel(const LevelRunOptions& options, std::ostream& out) {
  LevelRunResult result;

  // Read before anything boots, so an unreadable file ends the run at once. Without an input file
  // it stays null, which each use below checks.
  std::shared_ptr<engine::InputScript> script;
  if (!options.inputFile.empty()) {
    std::string error;
    script = engine::InputScript::LoadFile(options.inputFile, error);
    if (!script) {
      result.error = "the finger script can't be read: " + error;
      return result;
    }
  }
  out << "Level " << options.address;
  if (script) out << ", played with " << options.inputFile;
  out << '\n';

  // The listeners hold references to these locals. They are declared before the scope that owns
  // the listeners, so they are destroyed after it.
  std::string loadFailure;
  bool started = false, won = false;
  double start = 0.0, wonAt = 0.0;
  // Holds start by reference, so it follows the value set when the level spawns.
  auto now = [&start] { return engine::Time::unscaledTimeAsDouble() - start; };
  // Everything the run listens to ends with it.
  engine::LifetimeScope run;
  // The parentheses make the match exact: a failure of "L_0011" does not count as one of "L_001".
  const std::string failedLoad = "(" + options.address + ") could not be loaded: ";
  run.Listen(PlayerView::Lines(), [&out, &loadFailure, &failedLoad, script](const std::string& line) {
    out << line << '\n';
    if (script) script->Heard(line);
    if (line.find(failedLoad) != std::string::npos) loadFailure = line;
  });
  // The level starts when the game scene spawns it, however it was asked for.
  run.Listen(GameScene::OnLevelSpawned(), [&](int) {
    // Spawns of other levels, and any after the first match, are ignored.
    GameScene* scene = FindGameScene();
    if (started || scene == nullptr || !scene->CurrentLevel() ||
        scene->CurrentLevel()->PrefabAddress() != options.address || scene->LevelRoot() == nullptr)
      return;
    started = true;
    // Time zero lies one frame after the spawn.
    start = engine::Time::unscaledTimeAsDouble() + kFrame;
    engine::GameObject* level = scene->LevelRoot();
    for (scripting::VisualAction* step : level->GetComponentsInChildren<scripting::VisualAction>(true)) {
      // The text is built now and copied into the listener, so printing it later does not touch
      // the step's objects.
      std::string line =
          PathBelow(step->transform(), level->transform()) + " (" + step->GetType().name() + ")";
      engine::ListenerToken token = step->onExit.AddListener(
          [&out, now, line] { out << fmt::format("{:7.2f} s  done: {}\n", now(), line); });
      // The step may be destroyed before the run ends, so the reference is tested before the
      // listener is removed.
      engine::Ref<scripting::VisualAction> held(step);
      run.OnEnd([held, token] {
        if (held) held->onExit.RemoveListener(token);
      });
    }
    // Installed only now, so no finger event is played while the game boots or the level loads.
    if (script) engine::Input::SetSource(std::make_shared<LevelInputSource>(script));
  });
  // Only the first win after the level's start counts, so wonAt is not overwritten.
  run.Listen(framework::MessageNames::LevelWin, [&] {
    if (!started || won) return;
    won = true;
    wonAt = now();
    out << fmt::format("{:7.2f} s  lvwin: the level is won\n", now());
  });
  // Registered before the boot so that each later return, failures included, takes the input
  // source away again.
  if (script) run.OnEnd([] { engine::Input::SetSource(nullptr); });

  std::string error;
  if (!engine::LoadStartScene(options.content, error)) {
    result.error = "can't start the game: " + error;
    return result;
  }
  GameScene* scene = nullptr;
  // A reported load failure ends the wait early, and the last scene found stays in `scene` for the
  // code below.
  Step(kMaxBootFrames, [&] {
    return ((scene = FindGameScene()) != nullptr && scene->EntryCompleted()) || !loadFailure.empty();
  });
  if (!started && !loadFailure.empty()) {
    result.error = loadFailure;
    return result;
  }
  if (scene == nullptr || !scene->EntryCompleted()) {
    result.error = "the game did not finish its boot";
    return result;
  }
  if (!started) {
    const ILevelRepository* levels =
        scene->Context() != nullptr ? scene->Context()->LevelRepository() : nullptr;
    std::shared_ptr<LevelRuntime> level =
        levels != nullptr ? FindByAddress(*levels, options.address) : nullptr;
    if (!level) {
      result.error = "level \"" + options.address + "\" is not in the level list (no \"LevelRepo\" row)";
      return result;
    }
    // The message carries the level's order number, not its address, hence the lookup above.
    framework::Messenger::Broadcast(framework::MessageNames::PlayLevel, level->Order());
    Step(kMaxLoadFrames, [&] { return started || !loadFailure.empty(); });
    if (!started) {
      result.error = loadFailure.empty() ? "level \"" + options.address + "\" did not start" : loadFailure;
      return result;
    }
  }

  // A given limit wins; otherwise a script of 12 s gives 17 s, and no script gives 10 s.
  const double limit = options.seconds > 0.0
                           ? options.seconds
                           : (script ? script->length() + kGraceSeconds : kSecondsWithoutScript);
  // The limit counts from the level's start, which may have come during the boot.
  const int frames = static_cast<int>(limit * 60.0 + 0.5) + 1;
  // The tolerance keeps rounding in the summed frame times from costing an extra frame when the
  // clock lands just below the limit.
  Step(frames, [&] { return won || now() >= limit - 1e-9; });
  result.won = won;
  result.time = won ? wonAt : now();
  // The condition never holds, so all 60 frames run unless the game asks to quit.
  if (won)
    Step(kWinPathFrames, [] { return false; });
  else
    out << fmt::format("{:7.2f} s  time ran out: level {} not won\n", now(), options.address);
  // Called while the scope and the scene still exist; the error returns above skip it.
  if (options.atEnd) options.atEnd();
  return result;
}

// A level that was played but not won also returns 1, yet only an error writes to `err`.
int RunLevelCommand(const LevelRunOptions& options, std::ostream& out, std::ostream& err) {
  LevelRunResult result = PlayLevel(options, out);
  if (!result.error.empty()) {
    err << "puzzle: " << result.error << '\n';
    return 1;
  }
  return result.won ? 0 : 1;
}

}  // namespace game
