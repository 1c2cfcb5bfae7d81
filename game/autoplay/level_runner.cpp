#include "game/autoplay/level_runner.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

#include "engine/content/assets.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "framework/dialogs/dialog_manager.h"
#include "framework/messaging/message_names.h"
#include "framework/messaging/messenger.h"
#include "framework/pooling/pool_manager.h"
#include "framework/sheets/rsd_asset.h"
#include "game/autoplay/level_auto_play.h"
#include "game/levels/level_loader.h"
#include "scripting/core/step_errors.h"
#include "scripting/core/visual_action.h"

namespace game {

namespace {

constexpr float kFrame = 1.f / 60.f;
// A level asset loads in a few frames; a minute of virtual time means it never will.
constexpr int kMaxLoadFrames = 3600;
constexpr double kGraceSeconds = 5.0;
constexpr double kSecondsWithoutScript = 10.0;

// The world the finger scripts are written for: 100 screen pixels a world unit, the screen's
// centre at the world's origin.
void PlaceMainCamera() {
  engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) {
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    camera = go->AddComponent<engine::Camera>();
  }
  camera->transform()->SetPosition({0.f, 0.f, -10.f});
  camera->orthographic = true;
  camera->orthographicSize = 9.6f;
}

std::string PathBelow(const engine::Transform* node, const engine::Transform* root) {
  std::string path;
  for (const engine::Transform* t = node; t != nullptr && t != root; t = t->parent())
    path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
  return path.empty() ? root->gameObject()->name() : path;
}

double ScriptEnd(const engine::InputScript& script) {
  return script.events().empty() ? 0.0 : script.events().back().time;
}

std::string LoadErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const engine::AssetLoadError& e) {
    return e.what();
  } catch (...) {
    return scripting::ExceptionText(std::current_exception());
  }
}

// What ended a run that was not won.
std::string WhyNotWon(const engine::Task<>* run, const std::string& level) {
  if (run == nullptr) return "the level has no LevelPlayer to play";
  if (run->IsFaulted()) return "the level's script failed: " + scripting::ExceptionText(run->Exception());
  if (run->IsCompleted()) return "the level's script ended without a win";
  return "time ran out: level " + level + " not won";
}

}  // namespace

void LevelInputSource::Poll(double time, std::vector<engine::InputEvent>& out) {
  if (!started_) {
    started_ = true;
    start_ = time;
  }
  script_->Poll(time - start_, out);
}

LevelRunResult PlayLevel(const LevelRunOptions& options, std::ostream& out) {
  LevelRunResult result;

  std::shared_ptr<engine::InputScript> script;
  if (!options.inputFile.empty()) {
    std::string error;
    script = engine::InputScript::LoadFile(options.inputFile, error);
    if (!script) {
      result.error = "the finger script can't be read: " + error;
      return result;
    }
  }

  // The level loads the way the game loads it; the address is its own id here.
  AddressableLevelLoader loader([](const std::string& id) { return std::optional<std::string>(id); });
  engine::Task<std::shared_ptr<engine::GameObject>> load = loader.Load(options.address);
  for (int i = 0; i < kMaxLoadFrames && !load.IsCompleted(); ++i) engine::Runtime::Step(kFrame);
  if (!load.IsCompleted()) {
    result.error = "level \"" + options.address + "\" did not load";
    return result;
  }
  if (!load.IsCompletedSuccessfully()) {
    result.error = "level \"" + options.address + "\" can't be loaded: " + LoadErrorText(load.Exception());
    return result;
  }

  PlaceMainCamera();
  engine::GameObject* level = engine::Object::Instantiate(load.Result().get());
  level->SetName(load.Result()->name());

  // The author's scene around the level: dialogs and texts from the shipped content.
  engine::GameObject* player = engine::GameObject::Create("LevelAutoPlay");
  player->SetActive(false);
  auto* autoPlay = player->AddComponent<LevelAutoPlay>();
  std::string error;
  if (auto texts = engine::Assets::LoadNow<framework::RSDAsset>("data/LocalizationData", error))
    autoPlay->localizeAsset = engine::AssetRef<framework::RSDAsset>("data/LocalizationData", texts);
  // The game scene keeps a pool manager, through which steps despawn what they made.
  engine::GameObject* pools = engine::GameObject::Create("PoolManager");
  pools->AddComponent<framework::PoolManager>();
  engine::GameObject* dialogs = nullptr;
  if (auto manager = engine::Assets::LoadNow<engine::GameObject>("dialogs/DialogManager", error)) {
    dialogs = engine::Object::Instantiate(manager.get());
    autoPlay->dialogManager = dialogs->GetComponent<framework::DialogManager>();
  }

  out << "Level " << level->name();
  if (level->name() != options.address) out << " (" << options.address << ")";
  if (script) out << ", played with " << options.inputFile;
  out << '\n';

  double start = 0.0;
  auto now = [&start] { return engine::Time::unscaledTimeAsDouble() - start; };
  std::vector<std::pair<engine::Ref<scripting::VisualAction>, engine::ListenerToken>> reports;
  for (scripting::VisualAction* step : level->GetComponentsInChildren<scripting::VisualAction>(true)) {
    std::string line = PathBelow(step->transform(), level->transform()) + " (" + step->GetType().name() + ")";
    engine::ListenerToken token = step->onExit.AddListener(
        [&out, &now, line] { out << fmt::format("{:7.2f} s  done: {}\n", now(), line); });
    reports.emplace_back(step, token);
  }
  const std::string kLevelWin = framework::MessageNames::LevelWin;
  bool won = false;
  double wonAt = 0.0;
  framework::Callback<> onWin([&] {
    if (!won) wonAt = now();
    won = true;
    out << fmt::format("{:7.2f} s  lvwin: the level is won\n", now());
  });
  framework::Messenger::AddListener<>(kLevelWin, onWin);
  if (script) engine::Input::SetSource(std::make_shared<LevelInputSource>(script));

  // The level starts with the frame that starts its player.
  start = engine::Time::unscaledTimeAsDouble() + kFrame;
  player->SetActive(true);
  const double limit = options.seconds > 0.0
                           ? options.seconds
                           : (script ? ScriptEnd(*script) + kGraceSeconds : kSecondsWithoutScript);
  const long frames = static_cast<long>(limit * 60.0 + 0.5);
  bool ended = false;
  for (long i = 0; i < frames && !won && !ended && !engine::Runtime::quitRequested(); ++i) {
    engine::Runtime::Step(kFrame);
    const engine::Task<>* run = autoPlay->Run();
    ended = run == nullptr || run->IsCompleted();
  }

  framework::Messenger::RemoveListener<>(kLevelWin, onWin);
  for (auto& [step, token] : reports)
    if (step) step->onExit.RemoveListener(token);
  if (script) engine::Input::SetSource(nullptr);
  result.won = won;
  result.time = won ? wonAt : now();
  if (!won) out << fmt::format("{:7.2f} s  {}\n", now(), WhyNotWon(autoPlay->Run(), level->name()));

  if (options.beforeTakeDown) options.beforeTakeDown();
  // Leave the world as it was found: what the run placed goes at the end of the next frame.
  engine::Object::Destroy(level);
  engine::Object::Destroy(player);
  engine::Object::Destroy(pools);
  if (dialogs != nullptr) engine::Object::Destroy(dialogs);
  engine::Runtime::Step(kFrame);
  return result;
}

int RunLevelCommand(const LevelRunOptions& options, std::ostream& out, std::ostream& err) {
  LevelRunResult result = PlayLevel(options, out);
  if (!result.error.empty()) {
    err << "puzzle: " << result.error << '\n';
    return 1;
  }
  return result.won ? 0 : 1;
}

}  // namespace game
