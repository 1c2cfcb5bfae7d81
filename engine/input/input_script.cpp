/*
 * Reads a text of JSON lines into a checked list of events and plays it back as an input source.
 * Parse tries each line as a session line (the first one only), then as an "until", then as an
 * event, and stops at the first error with the line's number. Each "until" becomes a hold that
 * remembers the index of the event after it. During play, Poll hands out due events up to the next
 * hold, and Heard marks that hold as released, which the following Poll acts on by restarting the
 * time base.
 */
#include "engine/input/input_script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "engine/input/input.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Ten years: a clock line moves the calendar, not the run, and its milliseconds must fit.
constexpr double kMaxClockSeconds = 315360000.0;

// Writes `out` only on success. The type is tested before the value is read, because the JSON
// library throws when a text is read as a number.
bool Number(const Json& j, const char* key, double& out, std::string& why) {
  auto it = j.find(key);
  if (it == j.end()) {
    why = std::string("missing \"") + key + "\"";
    return false;
  }
  if (!it->is_number() || !std::isfinite(it->get<double>())) {
    why = std::string("\"") + key + "\" must be a finite number";
    return false;
  }
  out = it->get<double>();
  return true;
}

// Positions and readings are floats: a larger number would not convert.
bool FloatNumber(const Json& j, const char* key, double& out, std::string& why) {
  if (!Number(j, key, out, why)) return false;
  if (std::abs(out) > std::numeric_limits<float>::max()) {
    why = std::string("\"") + key + "\" is out of range";
    return false;
  }
  return true;
}

// The key must be present: the iterator is used without a test against end(), so callers check
// contains() first.
bool Flag(const Json& j, const char* key, bool& out, std::string& why) {
  auto it = j.find(key);
  if (!it->is_boolean()) {
    why = std::string("\"") + key + "\" must be true or false";
    return false;
  }
  out = it->get<bool>();
  return true;
}

// Makes a misspelt key an error with its name in it, rather than a setting that silently does
// nothing.
bool OnlyKeys(const Json& j, std::initializer_list<const char*> allowed, std::string& why) {
  for (auto& [k, v] : j.items()) {
    bool known = false;
    for (const char* a : allowed) known = known || k == a;
    if (!known) {
      why = "unknown key \"" + k + "\"";
      return false;
    }
  }
  return true;
}

// One line to one event; false with the reason.
bool ParseLine(const std::string& line, InputEvent& e, std::string& why) {
  // With false as the third argument a syntax error gives a discarded value instead of an
  // exception.
  Json j = Json::parse(line, nullptr, false);
  if (j.is_discarded()) {
    why = "not valid JSON";
    return false;
  }
  if (!j.is_object()) {
    why = "expected a JSON object";
    return false;
  }
  double t;
  if (!Number(j, "t", t, why)) return false;
  if (t < 0) {
    why = "\"t\" must not be negative";
    return false;
  }
  // A run counts frames in a long: a time past any run would overflow the count.
  if (t > InputScript::kMaxTime) {
    why = "\"t\" must be at most " + std::to_string(static_cast<long>(InputScript::kMaxTime)) + " seconds";
    return false;
  }
  e.time = t;
  // The first kind of key found decides the event, and OnlyKeys then refuses a mixture: a line
  // with both "finger" and "accel" fails with unknown key "accel".
  if (j.contains("finger")) {
    if (!OnlyKeys(j, {"t", "finger", "phase", "x", "y", "ui"}, why)) return false;
    const Json& f = j["finger"];
    // A number written as 1.0 is a float to the JSON library and is refused.
    if (!f.is_number_integer()) {
      why = "\"finger\" must be an integer";
      return false;
    }
    e.finger = f.get<int>();
    auto ph = j.find("phase");
    if (ph == j.end() || !ph->is_string()) {
      why = "\"phase\" must be \"down\", \"move\" or \"up\"";
      return false;
    }
    std::string phase = ph->get<std::string>();
    if (phase == "down")
      e.kind = InputEventKind::FingerDown;
    else if (phase == "move")
      e.kind = InputEventKind::FingerMove;
    else if (phase == "up")
      e.kind = InputEventKind::FingerUp;
    else {
      why = "\"phase\" must be \"down\", \"move\" or \"up\", not \"" + phase + "\"";
      return false;
    }
    bool hasX = j.contains("x"), hasY = j.contains("y");
    if (hasX != hasY) {
      why = "\"x\" and \"y\" go together";
      return false;
    }
    // Only an "up" may leave out its position; hasPosition then stays false and the finger lifts
    // where it last was.
    if (!hasX && e.kind != InputEventKind::FingerUp) {
      why = "missing \"x\" and \"y\"";
      return false;
    }
    e.hasPosition = hasX;
    if (hasX) {
      double x, y;
      if (!FloatNumber(j, "x", x, why) || !FloatNumber(j, "y", y, why)) return false;
      e.position = {static_cast<float>(x), static_cast<float>(y)};
    }
    if (j.contains("ui")) {
      if (!Flag(j, "ui", e.overInterface, why)) return false;
      // Set only when "ui" is given, so that an explicit false differs from no answer, which
      // leaves the decision to the hit test.
      e.hasInterfaceFlag = true;
    }
    return true;
  }
  if (j.contains("accel")) {
    if (!OnlyKeys(j, {"t", "accel"}, why)) return false;
    const Json& a = j["accel"];
    // The range is checked as a double, before the values are narrowed to float below.
    auto reading = [](const Json& v) {
      return v.is_number() && std::abs(v.get<double>()) <= std::numeric_limits<float>::max();
    };
    if (!a.is_array() || a.size() != 3 || !reading(a[0]) || !reading(a[1]) || !reading(a[2])) {
      why = "\"accel\" must be an array of three numbers";
      return false;
    }
    e.kind = InputEventKind::Acceleration;
    e.acceleration = {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
    return true;
  }
  if (j.contains("clock")) {
    if (!OnlyKeys(j, {"t", "clock"}, why)) return false;
    double seconds;
    if (!Number(j, "clock", seconds, why)) return false;
    if (seconds < 0 || seconds > kMaxClockSeconds) {
      why = "\"clock\" must be from 0 to " + std::to_string(static_cast<long>(kMaxClockSeconds)) +
            " seconds (the clock only moves forward)";
      return false;
    }
    e.kind = InputEventKind::Clock;
    e.clockSeconds = seconds;
    return true;
  }
  if (j.contains("pause") || j.contains("focus")) {
    bool pause = j.contains("pause");
    // When both keys are present "pause" is taken as the kind, and "focus" is then refused as
    // unknown.
    if (!OnlyKeys(j, {"t", pause ? "pause" : "focus"}, why)) return false;
    e.kind = pause ? InputEventKind::Pause : InputEventKind::Focus;
    return Flag(j, pause ? "pause" : "focus", e.flag, why);
  }
  why = "expected one of \"finger\", \"accel\", \"pause\", \"focus\", \"clock\" or \"until\"";
  return false;
}

// A flow is named by its file's stem; the name picks a file and a folder, so it is kept plain.
bool PlainName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  // The cast matters: isalnum is undefined for negative values, which a plain char can hold for
  // bytes outside ASCII.
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

// The session line's further keys into the script's fields; false with the reason.
bool SessionKeys(const Json& j, std::string& after, std::map<std::string, std::string>& config,
                 std::vector<std::string>& expect, std::string& why) {
  if (auto it = j.find("after"); it != j.end()) {
    if (!it->is_string() || !PlainName(it->get<std::string>())) {
      why = "\"after\" must name a flow: letters, digits, '_' and '-'";
      return false;
    }
    after = it->get<std::string>();
  }
  if (auto it = j.find("config"); it != j.end()) {
    if (!it->is_object()) {
      why = "\"config\" must be an object of key to value";
      return false;
    }
    for (auto& [key, value] : it->items()) {
      // Texts are stored without their quotes, the others as their JSON form, so true becomes the
      // text "true" and 5 becomes "5".
      if (value.is_string())
        config[key] = value.get<std::string>();
      else if (value.is_boolean() || value.is_number())
        config[key] = value.dump();
      else {
        why = "\"config\" value of \"" + key + "\" must be a text, a number or true or false";
        return false;
      }
    }
  }
  if (auto it = j.find("expect"); it != j.end()) {
    // all_of holds for an empty array, so an empty list is accepted and expects nothing.
    const bool texts = it->is_array() && std::all_of(it->begin(), it->end(), [](const Json& v) {
                         return v.is_string() && !v.get<std::string>().empty();
                       });
    if (!texts) {
      why = "\"expect\" must be a list of texts, none empty";
      return false;
    }
    for (const Json& v : *it) expect.push_back(v.get<std::string>());
  }
  return true;
}

// The session line: 2 for {"session": true}, 1 for {"session": false}, 0 for a line that is no
// session line (an event), -1 with the reason for a malformed one.
int SessionLine(const std::string& line, std::string& after, std::map<std::string, std::string>& config,
                std::vector<std::string>& expect, std::string& why) {
  Json j = Json::parse(line, nullptr, false);
  // Broken JSON is no object either, so it returns 0 here and gets its error from ParseLine later.
  if (!j.is_object() || !j.contains("session")) return 0;
  if (!OnlyKeys(j, {"session", "after", "config", "expect"}, why)) return -1;
  bool session = false;
  if (!Flag(j, "session", session, why)) return -1;
  // More than one key means a session setting came along with false; OnlyKeys has already ruled
  // out other keys.
  if (!session && j.size() > 1) {
    why = "\"after\", \"config\" and \"expect\" need \"session\": true";
    return -1;
  }
  if (!SessionKeys(j, after, config, expect, why)) return -1;
  return session ? 2 : 1;
}

// An "until" line: 1 with its text, 0 for another kind of line, -1 with the reason.
int UntilLine(const std::string& line, std::string& text, std::string& why) {
  Json j = Json::parse(line, nullptr, false);
  if (!j.is_object() || !j.contains("until")) return 0;
  // An "until" carries no time of its own, so even "t" is refused.
  if (!OnlyKeys(j, {"until"}, why)) return -1;
  const Json& u = j["until"];
  if (!u.is_string() || u.get<std::string>().empty()) {
    why = "\"until\" must be a text, not empty";
    return -1;
  }
  text = u.get<std::string>();
  return 1;
}

}  // namespace

std::shared_ptr<InputScript> InputScript::Parse(std::string_view text, const std::string& name,
                                                std::string& error) {
  auto script = std::make_shared<InputScript>();
  // Looking up an index not seen before inserts false, so each finger starts off the screen. The
  // state carries across holds: a finger may go down before an "until" and lift after it.
  std::map<int, bool> down;  // finger index -> on the screen
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  double last = 0.0;
  bool first = true;
  while (std::getline(in, line)) {
    ++number;
    // getline leaves the carriage return of a Windows line ending in place.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    // Blank and comment lines do not use up the first place. A session line further down is read
    // as an event and fails for want of "t".
    const bool head = std::exchange(first, false);
    if (head) {
      std::string why;
      const int session = SessionLine(line, script->after_, script->config_, script->expect_, why);
      if (session < 0) {
        error = name + ":" + std::to_string(number) + ": " + why;
        return nullptr;
      }
      if (session > 0) {
        script->session_ = session == 2;
        continue;
      }
    }
    std::string why, until;
    const int hold = UntilLine(line, until, why);
    if (hold < 0) {
      error = name + ":" + std::to_string(number) + ": " + why;
      return nullptr;
    }
    if (hold > 0) {
      // The hold stands before the event that will be added next: after two events its index is 2.
      // One at the end of the text gets the event count, and the script is not finished until that
      // hold is released too.
      script->holds_.push_back({script->events_.size(), until});
      last = 0.0;  // the times after it count from the line it waits for
      continue;
    }
    InputEvent e;
    bool ok = ParseLine(line, e, why);
    // Equal times are allowed, and such events keep their order in the text.
    if (ok && e.time < last) why = "time goes backwards", ok = false;
    if (ok && e.kind == InputEventKind::FingerDown && down[e.finger])
      why = "finger " + std::to_string(e.finger) + " is already down", ok = false;
    if (ok && (e.kind == InputEventKind::FingerMove || e.kind == InputEventKind::FingerUp) && !down[e.finger])
      why = "finger " + std::to_string(e.finger) + " is not down", ok = false;
    if (!ok) {
      error = name + ":" + std::to_string(number) + ": " + why;
      return nullptr;
    }
    if (e.kind == InputEventKind::FingerDown) down[e.finger] = true;
    if (e.kind == InputEventKind::FingerUp) down[e.finger] = false;
    last = e.time;
    script->events_.push_back(e);
  }
  return script;
}

std::shared_ptr<InputScript> InputScript::LoadFile(const std::string& path, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {  // it would open and read as an empty script
    error = path + ": is a folder, not an input script";
    return nullptr;
  }
  // Opened as binary so the bytes arrive unchanged; Parse deals with line endings itself.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot open the input script";
    return nullptr;
  }
  std::stringstream buffer;
  buffer << file.rdbuf();
  if (file.bad()) {
    error = path + ": cannot read the input script";
    return nullptr;
  }
  return Parse(buffer.str(), path, error);
}

std::shared_ptr<InputScript> InputScript::Play(const std::string& path, std::string& error) {
  auto script = LoadFile(path, error);
  // Reached with a script only after a full parse, so a bad file leaves the present source in
  // place.
  if (script) Input::SetSource(script);
  return script;
}

// Each turn of the loop either passes a released hold, hands out one due event or returns. One
// call can therefore deliver several events, and can go on past a hold that was released since the
// last call.
void InputScript::Poll(double time, std::vector<InputEvent>& out) {
  lastPoll_ = time;
  for (;;) {
    if (HeldNow()) {
      const Hold& h = holds_[hold_];
      if (!h.heard) return;
      // Later times count from the frame in which the line was heard: with heardAt 4.2, an event
      // at 0.5 is due at 4.7.
      base_ = h.heardAt;
      ++hold_;
      // With several holds in a row, the next one starts its wait as this one ends.
      if (HeldNow()) heldSince_ = time;
      continue;
    }
    // A small tolerance keeps an event at t = N/60 in frame N despite float rounding of the clock.
    if (next_ >= events_.size() || base_ + events_[next_].time > time + 1e-6) return;
    out.push_back(events_[next_++]);
    // Only the copy handed out is shifted to run time; events_ keeps the times as written.
    out.back().time += base_;
    // Handing out the last event before a hold is what starts the hold, so its waiting time is
    // noted here.
    if (HeldNow()) heldSince_ = time;
  }
}

void InputScript::Heard(const std::string& line) {
  // Holds in a row are released in their order, each by a line of its own.
  for (size_t i = hold_; i < holds_.size() && holds_[i].before == next_; ++i) {
    Hold& h = holds_[i];
    // Already released by an earlier line, but Poll has not yet moved past it; this line may serve
    // the next hold.
    if (h.heard) continue;
    // A match at the start of the line is enough. A line shorter than the text cannot match.
    if (line.compare(0, h.text.size(), h.text) == 0) {
      h.heard = true;
      // The time of the latest Poll stands for the frame the line was printed in, as no time comes
      // with the line.
      h.heardAt = lastPoll_;
    }
    // The first hold still waiting is the only one this line can release; if it does not match,
    // later ones are not tried.
    return;
  }
}

std::string InputScript::holdingFor() const {
  // Empty as soon as the line is heard, even before Poll moves past the hold.
  return HeldNow() && !holds_[hold_].heard ? holds_[hold_].text : std::string();
}

// Times restart after each hold, so the last time of each stretch is added: events at 1 and 3, a
// hold, then 0.5 and 2 give 3 + 2 = 5.
double InputScript::length() const {
  double total = 0.0;
  size_t from = 0;
  auto stretch = [&](size_t to) {
    // A stretch without events, as between two holds in a row, adds nothing; the test also keeps
    // the index from going below zero.
    if (to > from) total += events_[to - 1].time;
    from = to;
  };
  for (const Hold& h : holds_) stretch(h.before);
  stretch(events_.size());
  return total;
}

}  // namespace engine
