#include "engine/tasks/task.h"

#include <mutex>

#include "engine/log/log.h"

namespace engine {

std::string DescribeException(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

bool IsCancellation(const std::exception_ptr& error) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const OperationCanceledException&) {
    return true;
  } catch (...) {
    return false;
  }
}

namespace detail {
namespace {

void DefaultUnhandledFailure(std::exception_ptr error) {
  Log::Error("Unhandled task failure: " + DescribeException(error));
}

UnhandledFailureHandler& Handler() {
  static UnhandledFailureHandler handler = DefaultUnhandledFailure;
  return handler;
}

void Report(TaskStateBase& s) {
  if (s.reported || s.status != TaskStatus::Faulted) return;
  s.reported = true;
  auto& handler = Handler();
  if (handler) handler(s.error);
}

// Frames may be created on a worker thread that later switches to the main thread.
struct FrameRegistry {
  std::mutex mutex;
  IntrusiveList<FrameNode> frames;
};

FrameRegistry& Frames() {
  static FrameRegistry registry;
  return registry;
}

}  // namespace

void TaskStateBase::Link(TaskContinuation* c) { continuations_.PushBack(c); }
void TaskStateBase::Unlink(TaskContinuation* c) { continuations_.Remove(c); }

void TaskStateBase::FinishAndResume() {
  if (IsCompleted()) return;
  if (!error) {
    status = TaskStatus::Succeeded;
  } else {
    status = IsCancellation(error) ? TaskStatus::Canceled : TaskStatus::Faulted;
  }
  bool awaited = !continuations_.empty();
  if (status == TaskStatus::Faulted && forgotten && !awaited) Report(*this);
  // One at a time from the head: a continuation may unlink (destroy) others as it runs.
  while (TaskContinuation* c = continuations_.PopFront()) c->OnTaskCompleted();
}

void TaskStateBase::Forget() {
  forgotten = true;
  if (status == TaskStatus::Faulted) Report(*this);
}

void LinkFrame(FrameNode* node) {
  auto& r = Frames();
  std::lock_guard lock(r.mutex);
  if (!node->IsLinked()) r.frames.PushFront(node);
}

void UnlinkFrame(FrameNode* node) {
  auto& r = Frames();
  std::lock_guard lock(r.mutex);
  r.frames.Remove(node);
}

int DestroyAllFrames() {
  auto& r = Frames();
  int destroyed = 0;
  // Each frame is only ever owned by itself (awaiting chains hold task states, never frames),
  // so destroying one cannot destroy another; take them one by one.
  for (;;) {
    std::coroutine_handle<> frame;
    {
      std::lock_guard lock(r.mutex);
      FrameNode* node = r.frames.PopFront();
      if (node == nullptr) break;
      frame = node->frame;
    }
    frame.destroy();
    ++destroyed;
  }
  return destroyed;
}

int LiveFrameCount() {
  auto& r = Frames();
  std::lock_guard lock(r.mutex);
  return static_cast<int>(r.frames.size());
}

void SetUnhandledFailureHandler(UnhandledFailureHandler handler) { Handler() = std::move(handler); }
void ResetUnhandledFailureHandler() { Handler() = DefaultUnhandledFailure; }

}  // namespace detail
}  // namespace engine
