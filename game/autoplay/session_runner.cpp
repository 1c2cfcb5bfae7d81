/*
 * Plays a scripted session from the first frame of the boot and reports how far the script and its
 * expected lines got. PlaySession installs the script as the input source before loading the start
 * scene, then steps the game until a limit is reached. Each line the player would see is passed to
 * the script, which may be waiting for it, and is matched against the expected texts in order. The
 * result collects this progress, and the closing report is written from it.
 */
#include "game/autoplay/session_runner.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/content/scene_loader.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/storage/save_files.h"
#include "engine/tasks/lifetime.h"
#include "game/context/null_boot_services.h"
#include "platform/remote_config/remote_config_sdk.h"

namespace game {

namespace {

constexpr float kFrame = 1.f / 60.f;

// The save a flow leaves, which a later flow continues from.
constexpr const char* kSaveFile = "Save0";

}  // namespace

// Reads the line from the left: a class name, an optional number, then one of the accepted
// endings.
bool IsScreenLine(const std::string& line) {
  // "<Class> shown", "<Class> shown: ...", "<Class> hidden", "<Class> <id> shown" ...
  size_t i = 0;
  while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_')) ++i;
  // The name needs a capital first and something after it, so "menu shown" and "Menu" both fail.
  if (i == 0 || i >= line.size() || !std::isupper(static_cast<unsigned char>(line[0]))) return false;
  std::string_view rest = std::string_view(line).substr(i);
  // A number is dropped only behind a blank: "Dialog 12 shown" leaves " shown" to compare.
  if (rest.size() > 1 && rest[0] == ' ' && std::isdigit(static_cast<unsigned char>(rest[1]))) {
    size_t j = 1;
    while (j < rest.size() && std::isdigit(static_cast<unsigned char>(rest[j]))) ++j;
    rest = rest.substr(j);
  }
  // Only "shown: " may be followed by more text; "Menu shown twice" is no screen line.
  return rest == " shown" || rest == " hidden" || rest.starts_with(" shown: ");
}

SessionRunResult PlaySession(const SessionRunOptions& options, std::ostream& out) {
  SessionRunResult result;
  std::string error;
  std::shared_ptr<engine::InputScript> script = engine::InputScript::LoadFile(options.inputFile, error);
  if (!script) {
    result.error = "can't play the input: " + error;
    return result;
  }
  if (!script->session()) {
    result.error = "can't play the input: " + options.inputFile +
                   ": not a session's script (its first line is not {\"session\": true})";
    return result;
  }
  // Shared with the caller, who can still query the script after the run.
  result.script = script;
  if (!script->after().empty() && !engine::SaveFiles::Exists(kSaveFile))
    out << "This flow continues after " << script->after() << ", and the data directory holds no save: play "
        << script->after() << " first with the same data directory.\n";
  // Only this run's server answers these.
  if (!script->config().empty()) platform::RemoteConfigSdk::SetServerOverrides(script->config());

  const std::vector<std::string>& expect = script->expect();
  // Everything the run listens to ends with it.
  engine::LifetimeScope run;
  run.Listen(PlayerView::Lines(), [&](const std::string& line) {
    out << line << '\n';
    script->Heard(line);
    // One line may hold several expected texts, in their order along it.
    for (size_t from = 0; result.expectsMet < expect.size();) {
      // Each search resumes behind the last match. With "A" and "B" expected, the line "A then B"
      // meets both, while "B then A" meets only "A" and leaves "B" for a later line.
      const size_t at = line.find(expect[result.expectsMet], from);
      if (at == std::string::npos) break;
      from = at + expect[result.expectsMet++].size();
    }
    if (IsScreenLine(line)) result.lastScreenLine = line;
  });
  // Set before the boot because a session's times count from the start of the run, not from a
  // level.
  engine::Input::SetSource(script);
  run.OnEnd([] { engine::Input::SetSource(nullptr); });

  if (!engine::LoadStartScene(options.content, error)) {
    result.error = "can't start: " + error;
    return result;
  }
  // Has to come after the load, as the game's start would switch the log off again.
  if (options.keepLog) engine::Log::SetEnabled(true);

  // Rounded to whole frames: 2.5 s gives 150. The value -1 means no fixed limit, and the script
  // then decides when to stop.
  const long limit = options.seconds > 0.0 ? static_cast<long>(options.seconds * 60.0 + 0.5) : -1;
  long afterScript = -1;  // frames run since the script played out
  const long tail = static_cast<long>(kAfterScriptSeconds * 60.0 + 0.5);
  while (!engine::Runtime::quitRequested()) {
    // With a fixed limit, neither the script's end nor a long hold stops the run early.
    if (limit >= 0) {
      if (result.frames >= limit) break;
    } else {
      // The counter starts at -1, so it is 0 at the first check that finds the script finished.
      // The loop ends when it reaches 301, above the 300 frames of the tail.
      if (script->finished() && ++afterScript > tail) break;
      // An "until" whose line does not come would otherwise keep the loop going for good.
      const bool stuck = !script->holdingFor().empty() &&
                         engine::Time::unscaledTimeAsDouble() - script->heldSince() > kLongestHoldSeconds;
      if (stuck) break;
    }
    engine::Runtime::Step(kFrame);
    ++result.frames;
  }
  // Read before atEnd, which may step the game further and so change the script's state.
  result.heldFor = script->holdingFor();
  if (result.expectsMet < expect.size()) result.missed = expect[result.expectsMet];
  if (options.atEnd) options.atEnd();

  out << fmt::format("Ran {} frames ({:.1f} s of virtual time).\n", result.frames,
                     engine::Time::unscaledTime());
  out << fmt::format("Played {} of {} input events from {}.\n", script->played(), script->events().size(),
                     options.inputFile);
  // A hold is reported first, since more seconds alone would not help a script that waits for a
  // line.
  if (!result.heldFor.empty())
    out << fmt::format("The script was still waiting for a line starting with \"{}\".\n", result.heldFor);
  else if (!script->finished())
    out << fmt::format(
        "The run ended before the session's script did: it needs {:.1f} s; give --seconds {:.0f} or more.\n",
        script->length(), std::ceil(script->length() + 1.0));
  if (!expect.empty()) {
    if (result.missed.empty())
      out << fmt::format("All {} expected lines were printed.\n", expect.size());
    else
      out << fmt::format("Expected line {} of {} never printed: \"{}\"; the last screen line was \"{}\".\n",
                         result.expectsMet + 1, expect.size(), result.missed, result.lastScreenLine);
  }
  return result;
}

}  // namespace game
