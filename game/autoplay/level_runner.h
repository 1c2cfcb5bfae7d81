#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/input/input_script.h"
#include "engine/input/input_source.h"

namespace game {

// A finger script whose times count from the level's start: the first frame that polls it once
// the game scene has finished its entry (the splash gone) is its time 0, however long the level
// took to load.
class LevelInputSource : public engine::IInputSource {
 public:
  explicit LevelInputSource(std::shared_ptr<engine::IInputSource> script) : script_(std::move(script)) {}

  void Poll(double time, std::vector<engine::InputEvent>& out) override;
  bool finished() const override { return script_->finished(); }

 private:
  std::shared_ptr<engine::IInputSource> script_;
  bool started_ = false;
  double start_ = 0.0;
};

struct LevelRunOptions {
  // The level's asset address (content/levels/<address>.json), which has a "LevelRepo" row.
  std::string address;
  // A finger script (engine/input's JSON lines); empty for none.
  std::string inputFile;
  // Virtual seconds from the level's start before the time runs out; 0: the finger script's last
  // time plus 5 s (10 s without a script).
  double seconds = 0.0;
  // The game's content folder, whose start scene boots the game.
  std::string content = "content";
  // Called once at the end of the run (the time is up, or the win has played out), with the game
  // still in place (a benchmark steps the level's idle frames there).
  std::function<void()> atEnd = nullptr;
};

struct LevelRunResult {
  bool won = false;
  // Seconds from the level's start to "lvwin", or to the end of the run.
  double time = 0.0;
  // Why the level could not be played (empty when it was).
  std::string error;
};

// Plays one level headless through the game itself, in the current world: boots the start scene
// (into the data directory set), finds the level's order in the level list and starts it as
// "playlv" does, unless the boot already started it; the finger script starts with the level. A
// win runs the game's whole win path (progress, records, "lvcomplete", the saves). Writes what a
// player would see to `out`: the game's lines, each step of the level that completes, and the win
// ("lvwin") or that the time ran out.
LevelRunResult PlayLevel(const LevelRunOptions& options, std::ostream& out);

// `puzzle --level ADDRESS [--input FILE]`: PlayLevel with errors on `err`; 0 when the level was
// won, 1 otherwise.
int RunLevelCommand(const LevelRunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace game
