#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "engine/input/input_script.h"

namespace game {

struct SessionRunOptions {
  // A session's finger script ({"session": true} on its first line).
  std::string inputFile;
  // The game's content folder, whose start scene boots the game.
  std::string content = "content";
  // Virtual seconds to run; 0: until the script has played out, then kAfterScriptSeconds more.
  double seconds = 0.0;
  // Keeps the engine log on (the game switches it off as it starts).
  bool keepLog = false;
  // Called once at the end of the run, with the game still in place.
  std::function<void()> atEnd = nullptr;
};

struct SessionRunResult {
  // Why the session could not be played (empty when it was).
  std::string error;
  std::shared_ptr<engine::InputScript> script;
  long frames = 0;
  // The script's "until" the run ended held on (empty when it was not held).
  std::string heldFor;
  // The session line's "expect" texts seen in order, and the first one missed (empty: none).
  size_t expectsMet = 0;
  std::string missed;
  // The last "<Class> shown ..." or "... hidden" line the screens printed.
  std::string lastScreenLine;
};

// How long the run goes on once the script has played out, and the longest an "until" may hold
// it before the run gives up on the line.
constexpr double kAfterScriptSeconds = 5.0;
constexpr double kLongestHoldSeconds = 120.0;

// Plays a whole session headless through the game in the current world, from the start of the
// run: the script's remote values answered by the remote-configuration stand-in, the start scene
// booted into the data directory set, the fingers played as the script's times and holds say.
// Writes what the player sees to `out`, and, at the end, what became of the script and its
// expected lines.
SessionRunResult PlaySession(const SessionRunOptions& options, std::ostream& out);

// A "<Class> shown ..." / "<Class> hidden" line of the screens (dialogs "<Class> <id> shown").
bool IsScreenLine(const std::string& line);

}  // namespace game
