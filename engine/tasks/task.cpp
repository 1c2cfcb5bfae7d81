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
  FrameNode* head = nullptr;
  int count = 0;
};

FrameRegistry& Frames() {
  static FrameRegistry registry;
  return registry;
}

}  // namespace

TaskContinuation::~TaskContinuation() {
  if (owner_ != nullptr) owner_->Unlink(this);
}

TaskStateBase::~TaskStateBase() {
  for (TaskContinuation* c = head_; c != nullptr;) {
    TaskContinuation* next = c->next_;
    c->owner_ = nullptr;
    c->prev_ = c->next_ = nullptr;
    c = next;
  }
}

void TaskStateBase::Link(TaskContinuation* c) {
  c->owner_ = this;
  c->prev_ = tail_;
  c->next_ = nullptr;
  if (tail_ != nullptr) {
    tail_->next_ = c;
  } else {
    head_ = c;
  }
  tail_ = c;
}

void TaskStateBase::Unlink(TaskContinuation* c) {
  if (c->owner_ != this) return;
  if (c->prev_ != nullptr) {
    c->prev_->next_ = c->next_;
  } else {
    head_ = c->next_;
  }
  if (c->next_ != nullptr) {
    c->next_->prev_ = c->prev_;
  } else {
    tail_ = c->prev_;
  }
  c->prev_ = c->next_ = nullptr;
  c->owner_ = nullptr;
}

void TaskStateBase::Finish() {
  if (IsCompleted()) return;
  if (!error) {
    status = TaskStatus::Succeeded;
  } else {
    status = IsCancellation(error) ? TaskStatus::Canceled : TaskStatus::Faulted;
  }
  bool awaited = head_ != nullptr;
  if (status == TaskStatus::Faulted && forgotten && !awaited) Report(*this);
  // One at a time from the head: a continuation may unlink (destroy) others as it runs.
  while (TaskContinuation* c = head_) {
    Unlink(c);
    c->OnTaskCompleted();
  }
}

void TaskStateBase::Forget() {
  forgotten = true;
  if (status == TaskStatus::Faulted) Report(*this);
}

void RegisterFrame(FrameNode* node) {
  auto& r = Frames();
  std::lock_guard lock(r.mutex);
  if (node->linked) return;
  node->prev = nullptr;
  node->next = r.head;
  if (r.head != nullptr) r.head->prev = node;
  r.head = node;
  node->linked = true;
  ++r.count;
}

void UnregisterFrame(FrameNode* node) {
  auto& r = Frames();
  std::lock_guard lock(r.mutex);
  if (!node->linked) return;
  if (node->prev != nullptr) {
    node->prev->next = node->next;
  } else {
    r.head = node->next;
  }
  if (node->next != nullptr) node->next->prev = node->prev;
  node->prev = node->next = nullptr;
  node->linked = false;
  --r.count;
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
      FrameNode* node = r.head;
      if (node == nullptr) break;
      r.head = node->next;
      if (r.head != nullptr) r.head->prev = nullptr;
      node->prev = node->next = nullptr;
      node->linked = false;
      --r.count;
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
  return r.count;
}

void SetUnhandledFailureHandler(UnhandledFailureHandler handler) { Handler() = std::move(handler); }
void ResetUnhandledFailureHandler() { Handler() = DefaultUnhandledFailure; }

}  // namespace detail
}  // namespace engine
