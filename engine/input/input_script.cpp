#include "engine/input/input_script.h"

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

bool Flag(const Json& j, const char* key, bool& out, std::string& why) {
  auto it = j.find(key);
  if (!it->is_boolean()) {
    why = std::string("\"") + key + "\" must be true or false";
    return false;
  }
  out = it->get<bool>();
  return true;
}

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
  if (j.contains("finger")) {
    if (!OnlyKeys(j, {"t", "finger", "phase", "x", "y", "ui"}, why)) return false;
    const Json& f = j["finger"];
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
      e.hasInterfaceFlag = true;
    }
    return true;
  }
  if (j.contains("accel")) {
    if (!OnlyKeys(j, {"t", "accel"}, why)) return false;
    const Json& a = j["accel"];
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
  if (j.contains("pause") || j.contains("focus")) {
    bool pause = j.contains("pause");
    if (!OnlyKeys(j, {"t", pause ? "pause" : "focus"}, why)) return false;
    e.kind = pause ? InputEventKind::Pause : InputEventKind::Focus;
    return Flag(j, pause ? "pause" : "focus", e.flag, why);
  }
  why = "expected one of \"finger\", \"accel\", \"pause\" or \"focus\"";
  return false;
}

// The session line: 2 for {"session": true}, 1 for {"session": false}, 0 for a line that is no
// session line (an event), -1 with the reason for a malformed one.
int SessionLine(const std::string& line, std::string& why) {
  Json j = Json::parse(line, nullptr, false);
  if (!j.is_object() || !j.contains("session")) return 0;
  if (!OnlyKeys(j, {"session"}, why)) return -1;
  bool session = false;
  if (!Flag(j, "session", session, why)) return -1;
  return session ? 2 : 1;
}

}  // namespace

std::shared_ptr<InputScript> InputScript::Parse(std::string_view text, const std::string& name,
                                                std::string& error) {
  auto script = std::make_shared<InputScript>();
  std::map<int, bool> down;  // finger index -> on the screen
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  double last = 0.0;
  bool first = true;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const bool head = std::exchange(first, false);
    if (head) {
      std::string why;
      const int session = SessionLine(line, why);
      if (session < 0) {
        error = name + ":" + std::to_string(number) + ": " + why;
        return nullptr;
      }
      if (session > 0) {
        script->session_ = session == 2;
        continue;
      }
    }
    InputEvent e;
    std::string why;
    bool ok = ParseLine(line, e, why);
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
  if (script) Input::SetSource(script);
  return script;
}

void InputScript::Poll(double time, std::vector<InputEvent>& out) {
  // A small tolerance keeps an event at t = N/60 in frame N despite float rounding of the clock.
  while (next_ < events_.size() && events_[next_].time <= time + 1e-6) out.push_back(events_[next_++]);
}

}  // namespace engine
