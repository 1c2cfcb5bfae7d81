#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/compose.h"
#include "engine/content/assets.h"
#include "engine/content/scene_loader.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene.h"
#include "engine/storage/data_directory.h"
#include "game/autoplay/level_runner.h"
#include "game/autoplay/session_runner.h"
#include "game/context/null_boot_services.h"
#include "game/scene/game_scene.h"
#include "platform/core/sdk.h"
#include "platform/network/web_request.h"

namespace {

struct Options {
  std::string content = "content";
  std::string dataDir;
  std::string input;
  std::string level;
  double seconds = 10.0;
  unsigned seed = 1;
  bool log = false;
  bool offline = false;
};

constexpr double kBootSeconds = 20.0;

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  CLI::App cli{"puzzle: the puzzle game, headless in virtual time"};
  cli.add_option("--content", opt.content, "content folder");
  cli.add_option("--data-dir", opt.dataDir, "where saves and preferences go");
  cli.add_option("--input", opt.input,
                 "a finger script to play: a level's, or a whole session's (content/sessions/)");
  cli.add_option("--level", opt.level, "play one level by its address, headless");
  // A range passes NaN (it compares false both ways), whose frame count would be undefined.
  const CLI::Validator finite(
      [](std::string& text) {
        return std::isnan(std::strtod(text.c_str(), nullptr)) ? "not a number: " + text : std::string();
      },
      "NUMBER");
  cli.add_option("--seconds", opt.seconds,
                 "virtual seconds to run (default: long enough for the boot and the finger script)")
      ->check(finite)
      ->check(CLI::Range(0.0, 1e7));
  cli.add_option("--seed", opt.seed, "random seed");
  cli.add_flag("--log", opt.log, "keep the engine log on");
  cli.add_flag("--offline", opt.offline, "start with the network down");
  CLI11_PARSE(cli, argc, argv);

  app::Compose();
  engine::Random::InitState(opt.seed);
  engine::Log::SetEnabled(opt.log);
  if (!opt.dataDir.empty()) engine::DataDirectory::Set(opt.dataDir);
  // Every file of the content comes from the one folder, the remote-config defaults and the ad
  // settings too.
  platform::ContentDirectory::Set(opt.content);
  if (opt.offline) platform::Network::SetOnline(false);

  if (!opt.level.empty()) {
    // The level's win leaves its saves in the data directory: a fresh one unless one is given.
    std::filesystem::path scratch;
    if (opt.dataDir.empty()) {
      std::string pattern = (std::filesystem::temp_directory_path() / "puzzle-level-XXXXXX").string();
      if (mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "puzzle: can't make a data directory for the level: %s\n", std::strerror(errno));
        return 1;
      }
      scratch = pattern;
      engine::DataDirectory::Set(scratch);
    }
    engine::Assets::SetRoot(opt.content);
    const double seconds = cli.count("--seconds") ? opt.seconds : 0.0;
    const int status =
        game::RunLevelCommand({opt.level, opt.input, seconds, opt.content}, std::cout, std::cerr);
    engine::Runtime::Quit();
    // A level that was not won still has steps waiting: end them before static destruction.
    engine::Runtime::ResetAll();
    if (!scratch.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(scratch, ec);
    }
    return status;
  }

  std::string error;
  std::shared_ptr<engine::InputScript> script;
  if (!opt.input.empty() && !(script = engine::InputScript::LoadFile(opt.input, error))) {
    std::fprintf(stderr, "puzzle: can't play the input: %s\n", error.c_str());
    return 1;
  }
  if (script && script->session()) {
    // A whole session, from the start of the run: 1 when it could not be played or missed one of
    // the lines it expects.
    const double seconds = cli.count("--seconds") ? opt.seconds : 0.0;
    game::SessionRunResult result = game::PlaySession({opt.input, opt.content, seconds, opt.log}, std::cout);
    engine::Runtime::Quit();
    engine::Runtime::ResetAll();
    if (!result.error.empty()) {
      std::fprintf(stderr, "puzzle: %s\n", result.error.c_str());
      return 1;
    }
    return result.missed.empty() ? 0 : 1;
  }

  // What the player would see of the boot, as it happens.
  game::PlayerView::Lines().Add([](const std::string& line) { std::printf("%s\n", line.c_str()); });
  // A level's finger script counts from the level's start (once the splash that covers a first
  // session's level has gone): it begins with the first level spawned.
  auto scriptStart = std::make_shared<double>(-1.0);
  if (script)
    game::GameScene::OnLevelSpawned().Add([script, scriptStart](int) {
      if (*scriptStart >= 0) return;
      *scriptStart = engine::Time::unscaledTimeAsDouble();
      engine::Input::SetSource(std::make_shared<game::LevelInputSource>(script));
    });
  const double scriptLength = script ? script->length() : 0.0;
  // Without --seconds: a later session's boot (level select shows at about 13 s), and the script
  // played out after its level started, with time to see what it did.
  if (!cli.count("--seconds"))
    opt.seconds = kBootSeconds + (script ? scriptLength + game::kAfterScriptSeconds : 0.0);
  if (!engine::LoadStartScene(opt.content, error)) {
    std::fprintf(stderr, "puzzle: can't start: %s\n", error.c_str());
    return 1;
  }
  // The game switches the log off as it starts; --log keeps it on.
  if (opt.log) engine::Log::SetEnabled(true);
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  std::printf("Loaded scene '%s' with %d root objects from %s.\n", scene->name().c_str(), scene->rootCount(),
              opt.content.c_str());

  constexpr float kFrame = 1.f / 60.f;
  const long frames = static_cast<long>(opt.seconds * 60.0 + 0.5);
  for (long i = 0; i < frames && !engine::Runtime::quitRequested(); ++i) engine::Runtime::Step(kFrame);
  engine::Runtime::Quit();
  const double ran = engine::Time::unscaledTime();
  // Tear the world down while the engine's tables still exist, not in static destruction.
  engine::Runtime::ResetAll();

  std::printf("Ran %ld frames (%.1f s of virtual time).\n", frames, ran);
  if (script) {
    std::printf("Played %zu of %zu input events from %s.\n", script->played(), script->events().size(),
                opt.input.c_str());
    if (script->played() < script->events().size()) {
      if (*scriptStart < 0)
        std::printf(
            "The finger script starts with the first level, and no level started (a later session "
            "opens on level select).\n");
      else
        std::printf(
            "The run ended before the script did: it needs %.1f s from its level's start at %.1f s; "
            "give --seconds %.0f or more.\n",
            scriptLength, *scriptStart, std::ceil(*scriptStart + scriptLength + 1.0));
    }
  }
  return 0;
}
