#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_source.h"

namespace engine {

// A timeline of input read from JSON lines, one event per line:
//   {"t": 0.5, "finger": 0, "phase": "down", "x": 540, "y": 960, "ui": false}
//   {"t": 0.6, "finger": 0, "phase": "move", "x": 600, "y": 960}
//   {"t": 0.7, "finger": 0, "phase": "up"}                 (x and y optional on "up")
//   {"t": 1.0, "accel": [0, 0, -1]}
//   {"t": 2.0, "pause": true}     {"t": 2.5, "focus": false}
// Times are seconds of virtual time from the start of the run and never decrease. Blank lines and
// lines starting with '#' are skipped. "ui" marks the finger as over the interface; without it the
// interface hit test decides.
// A script whose first line (after comments) is {"session": true} is a whole session's: its times
// count from the start of the run. Without it the script is a level's, its times counting from the
// level's start (the runner decides where that is).
class InputScript : public IInputSource {
 public:
  // The latest event time a script may give, in seconds (as long as the longest run).
  static constexpr double kMaxTime = 1e7;
  // The script, or null with `error` naming the file, the line number and what is wrong.
  static std::shared_ptr<InputScript> LoadFile(const std::string& path, std::string& error);
  static std::shared_ptr<InputScript> Parse(std::string_view text, const std::string& name,
                                            std::string& error);
  // Loads the script at `path` and makes it the input source, its times counting from the start of
  // the run; null with `error` as LoadFile gives it, and the source unchanged.
  static std::shared_ptr<InputScript> Play(const std::string& path, std::string& error);

  void Poll(double time, std::vector<InputEvent>& out) override;
  bool finished() const override { return next_ >= events_.size(); }
  const std::vector<InputEvent>& events() const { return events_; }
  bool session() const { return session_; }
  // The events handed out so far.
  size_t played() const { return next_; }

 private:
  std::vector<InputEvent> events_;
  size_t next_ = 0;
  bool session_ = false;
};

}  // namespace engine
