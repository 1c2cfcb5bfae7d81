#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

using Json = nlohmann::ordered_json;

// A named value handed to an SDK (event parameters, attributes), kept in the order given.
using ParamValue = std::variant<std::string, long long, double>;

struct Param {
  std::string name;
  ParamValue value;

  Param(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
  Param(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
  Param(std::string n, long long v) : name(std::move(n)), value(v) {}
  Param(std::string n, int v) : name(std::move(n)), value(static_cast<long long>(v)) {}
  Param(std::string n, double v) : name(std::move(n)), value(v) {}
  friend bool operator==(const Param&, const Param&) = default;
};

Json ToJson(const ParamValue& value);
// An ordered JSON object of the parameters; a repeated name keeps its first place and last value.
Json ToJson(const std::vector<Param>& params);

// A file of the data directory that a stand-in appends JSON objects to, one a line, so that a run
// of the game leaves what it sent behind. A failed write is logged once per path.
class JsonLinesFile {
 public:
  // `owner` names the stand-in in the error line.
  JsonLinesFile(std::string fileName, std::string owner);
  std::filesystem::path Path() const;
  void Append(const Json& line);

 private:
  std::string fileName_;
  std::string owner_;
  std::filesystem::path failedPath_;
};

// What an SDK reports to a callback: success, or a failure with the SDK's own code.
struct SdkResult {
  bool ok = true;
  int code = 0;
  std::string message;

  static SdkResult Success() { return {}; }
  static SdkResult Failure(int code, std::string message) { return {false, code, std::move(message)}; }
  explicit operator bool() const { return ok; }
};

// The failure of an SDK task, for the awaitable forms.
class SdkException : public std::runtime_error {
 public:
  SdkException(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// How a stand-in answers one kind of call: on a later frame (never inside the call), or never;
// with success or a failure code.
struct Outcome {
  bool never = false;
  int frames = 1;  // frames after the call; values below 1 count as 1
  bool success = true;
  int code = 0;
  std::string message;

  static Outcome Succeed(int frames = 1) { return Outcome{false, frames, true, 0, {}}; }
  static Outcome Fail(int code, std::string message = "scripted failure", int frames = 1) {
    return Outcome{false, frames, false, code, std::move(message)};
  }
  static Outcome Never() { return Outcome{true, 1, true, 0, {}}; }
  Outcome After(int n) const {
    Outcome o = *this;
    o.frames = n;
    return o;
  }
  SdkResult Result() const { return success ? SdkResult::Success() : SdkResult::Failure(code, message); }
};

// The calls a stand-in received, in order, each with its arguments as JSON.
struct RecordedCall {
  std::string name;
  Json args;
};

class Recorder {
 public:
  void Record(std::string name, Json args = Json::object());
  const std::vector<RecordedCall>& Calls() const { return calls_; }
  std::vector<std::string> Names() const;
  int Count(std::string_view name) const;
  // The last call of that name; null when there was none.
  const RecordedCall* Last(std::string_view name) const;
  void Clear() { calls_.clear(); }

 private:
  std::vector<RecordedCall> calls_;
};

// Hands SDK answers to the game on the main thread, in the update-tasks phase of a later frame,
// never inside the call that asked. All stand-ins share this queue so answers keep their order.
class Dispatcher {
 public:
  // Runs fn in the frame `frames` after the current one (at least the next).
  static void Post(std::function<void()> fn, int frames = 1);
  // Runs fn once at least `frames` frames and `seconds` of unscaled time have passed.
  static void PostAfter(std::function<void()> fn, int frames, double seconds);
  // Answers with the outcome's result on its frame; a never-answering outcome drops fn.
  static void Answer(const Outcome& outcome, std::function<void(const SdkResult&)> fn);
  static std::size_t PendingCount();
  static void Reset();
};

// Where the shipped content lives: set by the runner, else $PUZZLE_CONTENT, else "content".
// A process setting: resets leave it alone.
class ContentDirectory {
 public:
  static std::filesystem::path Path();
  static void Set(const std::filesystem::path& path);
};

}  // namespace platform
