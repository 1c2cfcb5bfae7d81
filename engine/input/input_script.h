#pragma once

#include <map>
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
//   {"t": 3.0, "clock": 86400}    the device clock moves a day forward, no frame passing
//   {"until": "WinViewPresenter shown"}
// Times are seconds of virtual time from the start of the run and never decrease. "until" holds
// the script until the game prints a line starting with its text (a line printed since the event
// before it); the times after it count afresh from the frame that line came in. Blank lines and
// lines starting with '#' are skipped. "ui" marks the finger as over the interface; without it the
// interface hit test decides.
// A script whose first line (after comments) is {"session": true} is a whole session's: its times
// count from the start of the run. Without it the script is a level's, its times counting from the
// level's start (the runner decides where that is). A session line may also give
//   "after": "first_session"   the flow whose data directory this session continues
//   "config": {"key": "value"} remote values the remote-configuration stand-in answers in this run
//   "expect": ["text", ...]    texts the printed lines must contain, in this order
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
  bool finished() const override { return next_ >= events_.size() && hold_ >= holds_.size(); }
  // The events, their times as the script gives them (after an "until", from that line's frame).
  const std::vector<InputEvent>& events() const { return events_; }
  bool session() const { return session_; }
  // The events handed out so far.
  size_t played() const { return next_; }
  // The least time the script takes, its holds aside: the last time before each "until" and at
  // its end, added up.
  double length() const;

  // A line the game printed: it releases the "until" the script waits on when it starts with its
  // text.
  void Heard(const std::string& line);
  // The text of the "until" the script is held on now; empty when it is not held.
  std::string holdingFor() const;
  // Since when (the time Poll was given) it has been held; meaningful while holdingFor() is set.
  double heldSince() const { return heldSince_; }

  // The session line's "after", "config" and "expect".
  const std::string& after() const { return after_; }
  const std::map<std::string, std::string>& config() const { return config_; }
  const std::vector<std::string>& expect() const { return expect_; }

 private:
  struct Hold {
    size_t before;  // the index of the first event after it
    std::string text;
    bool heard = false;
    double heardAt = 0.0;
  };
  bool HeldNow() const { return hold_ < holds_.size() && holds_[hold_].before == next_; }

  std::vector<InputEvent> events_;
  std::vector<Hold> holds_;
  size_t next_ = 0;
  size_t hold_ = 0;
  double base_ = 0.0;  // where the times of the current stretch count from
  double lastPoll_ = 0.0;
  double heldSince_ = 0.0;
  bool session_ = false;
  std::string after_;
  std::map<std::string, std::string> config_;
  std::vector<std::string> expect_;
};

}  // namespace engine
