/*
 * Shared groundwork for the SDK classes: JSON conversion, call recording, line files, delayed
 * callbacks and the content directory. Dispatcher queues callbacks with a due frame and time, and
 * the Deliver hook takes out the due ones and runs them. Code that changes the queue must keep
 * Queued() in step with it, as the hook depends on that flag.
 */
#include "platform/core/sdk.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <utility>

#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "engine/storage/data_directory.h"

namespace platform {

JsonLinesFile::JsonLinesFile(std::string fileName, std::string owner)
    : fileName_(std::move(fileName)), owner_(std::move(owner)) {}

std::filesystem::path JsonLinesFile::Path() const { return engine::DataDirectory::Path() / fileName_; }

void JsonLinesFile::Append(const Json& line) {
  // Worked out for each line, so output follows the data directory if it changes.
  const std::filesystem::path path = Path();
  std::ofstream out(path, std::ios::app);
  if (out) out << line.dump() << '\n';
  if (!out) {
    // Logs a failing path once in a row: failures on A, A, B log A and B, and a later failure on A
    // logs again.
    if (failedPath_ != path) engine::Log::Error(owner_ + ": cannot append to " + path.string());
    failedPath_ = path;
  }
}

Json ToJson(const ParamValue& value) {
  return std::visit([](const auto& v) { return Json(v); }, value);
}

Json ToJson(const std::vector<Param>& params) {
  Json out = Json::object();
  // When a name occurs twice, the last value wins.
  for (const auto& p : params) out[p.name] = ToJson(p.value);
  return out;
}

void Recorder::Record(std::string name, Json args) { calls_.push_back({std::move(name), std::move(args)}); }

std::vector<std::string> Recorder::Names() const {
  std::vector<std::string> names;
  names.reserve(calls_.size());
  for (const auto& c : calls_) names.push_back(c.name);
  return names;
}

int Recorder::Count(std::string_view name) const {
  return static_cast<int>(
      std::count_if(calls_.begin(), calls_.end(), [&](const auto& c) { return c.name == name; }));
}

const RecordedCall* Recorder::Last(std::string_view name) const {
  // The pointer goes into the vector of calls, so the next Record may invalidate it.
  for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

namespace {

struct Pending {
  std::function<void()> fn;
  int dueFrame;
  double dueTime;
};

std::vector<Pending>& Queue() {
  static std::vector<Pending> queue;
  return queue;
}

// The queue is not empty: the frame hook runs.
engine::WorkFlag& Queued() {
  static engine::WorkFlag queued;
  return queued;
}

void Deliver() {
  auto& queue = Queue();
  if (queue.empty()) return void(Queued() = false);
  const int frame = engine::Time::frameCount();
  const double now = engine::Time::unscaledTimeAsDouble();
  // Take the due answers out first: their callbacks may post new ones, which wait for a later frame.
  std::vector<Pending> due;
  // Waiting answers move to the front and due ones behind, each group in posting order: due A,
  // waiting B, due C becomes B, A, C. The small tolerance absorbs rounding in the time sum.
  auto keep = std::stable_partition(queue.begin(), queue.end(), [&](const Pending& p) {
    return !(p.dueFrame <= frame && p.dueTime <= now + 1e-9);
  });
  std::move(keep, queue.end(), std::back_inserter(due));
  queue.erase(keep, queue.end());
  for (auto& p : due) {
    // Caught per callback, so one that throws does not keep the others from running.
    try {
      p.fn();
    } catch (const std::exception& e) {
      engine::Log::Exception(std::string("Exception in an SDK callback: ") + e.what());
    } catch (...) {
      engine::Log::Exception("Exception in an SDK callback");
    }
  }
  // Computed after the callbacks, which may have posted more.
  Queued() = !queue.empty();
}

const bool kHooks = [] {
  engine::Runtime::AddHook(engine::FrameStep::SdkDeliveries, Deliver, &Queued());
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { Dispatcher::Reset(); });
  return true;
}();

std::filesystem::path& ContentOverride() {
  static std::filesystem::path path;
  return path;
}

}  // namespace

void Dispatcher::Post(std::function<void()> fn, int frames) { PostAfter(std::move(fn), frames, 0.0); }

void Dispatcher::PostAfter(std::function<void()> fn, int frames, double seconds) {
  (void)kHooks;
  if (!fn) return;
  // At least one frame ahead: posting at frame 10 with 0 frames is due at frame 11, so a callback
  // does not run inside the call that posted it.
  const int due = engine::Time::frameCount() + std::max(1, frames);
  Queue().push_back({std::move(fn), due, engine::Time::unscaledTimeAsDouble() + std::max(0.0, seconds)});
  Queued() = true;
}

void Dispatcher::Answer(const Outcome& outcome, std::function<void(const SdkResult&)> fn) {
  if (outcome.never || !fn) return;
  Post([fn = std::move(fn), result = outcome.Result()] { fn(result); }, outcome.frames);
}

std::size_t Dispatcher::PendingCount() { return Queue().size(); }

void Dispatcher::Reset() {
  // Moved out first: destroying a callback may release objects that post again.
  auto old = std::move(Queue());
  Queue().clear();
  Queued() = false;
}

std::filesystem::path ContentDirectory::Path() {
  if (!ContentOverride().empty()) return ContentOverride();
  // An empty variable counts as unset and falls through to the relative "content".
  if (const char* env = std::getenv("PUZZLE_CONTENT"); env != nullptr && *env != '\0') return env;
  return "content";
}

// Setting an empty path removes the override.
void ContentDirectory::Set(const std::filesystem::path& path) { ContentOverride() = path; }

}  // namespace platform
