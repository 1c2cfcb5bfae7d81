// Costs of the task library: tasks that never wait, and a frame that polls many waiting tasks.
#include "engine/tasks/tasks.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "bench/allocation_counter.h"
#include "engine/runtime/runtime.h"
#include "engine/tasks/task.h"

namespace {

engine::Task<int> Add(int a, int b) { co_return a + b; }

engine::Task<int> Sum(int n) {
  int total = 0;
  for (int i = 0; i < n; ++i) total += co_await Add(i, 1);  // completed: no suspension
  co_return total;
}

// Create, run and complete tasks that never wait.
void BM_TasksThatNeverWait(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  benchmark::DoNotOptimize(Add(0, 1).Result());  // the first frame and state come from the heap
  const long long before = bench::allocations.load();
  for (auto _ : state) {
    long long sum = 0;
    for (int i = 0; i < count; ++i) {
      engine::Task<int> t = Add(i, 1);
      sum += t.Result();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["allocs_per_task"] = static_cast<double>(bench::allocations.load() - before) /
                                      static_cast<double>(state.iterations() * count);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TasksThatNeverWait)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor of the above: the same additions as plain calls the optimiser can't see through.
[[gnu::noinline]] int PlainAdd(int a, int b) {
  benchmark::ClobberMemory();
  return a + b;
}
void BM_PlainCallsFloor(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    long long sum = 0;
    for (int i = 0; i < count; ++i) sum += PlainAdd(i, 1);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PlainCallsFloor)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same through one awaiting coroutine: awaiting a completed task continues at once.
void BM_AwaitCompletedTasks(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Sum(count).Result());
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AwaitCompletedTasks)->Arg(100000)->Unit(benchmark::kMillisecond);

// One frame with many tasks suspended on WaitUntil: one predicate call each, no allocation.
void BM_FrameWithWaitingTasks(benchmark::State& state) {
  engine::Runtime::ResetAll();
  const int count = static_cast<int>(state.range(0));
  bool release = false;
  std::vector<engine::Task<>> waits;
  waits.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) waits.push_back(engine::Tasks::WaitUntil([&release] { return release; }));
  engine::Runtime::Step(1.f / 60.f);  // warm the swap buffers
  engine::Runtime::Step(1.f / 60.f);
  long long before = bench::allocations.load();
  for (auto _ : state) engine::Runtime::Step(1.f / 60.f);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * count);
  release = true;
  engine::Runtime::Step(1.f / 60.f);
  if (!waits.back().IsCompleted()) state.SkipWithError("waits did not end");
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_FrameWithWaitingTasks)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The floor of a frame of waits: polling the same predicates out of a vector.
void BM_PollPredicatesFloor(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  bool release = false;
  std::vector<std::function<bool()>> predicates(static_cast<size_t>(count), [&release] { return release; });
  for (auto _ : state) {
    int done = 0;
    for (auto& p : predicates) done += p() ? 1 : 0;
    benchmark::DoNotOptimize(done);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PollPredicatesFloor)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Starting and ending the waits themselves: suspend on WaitUntil, resume next frame.
void BM_WaitUntilRoundTrip(benchmark::State& state) {
  engine::Runtime::ResetAll();
  const int count = static_cast<int>(state.range(0));
  std::vector<engine::Task<>> waits(static_cast<size_t>(count));
  for (auto _ : state) {
    for (int i = 0; i < count; ++i)
      waits[static_cast<size_t>(i)] = engine::Tasks::WaitUntil([] { return true; });
    engine::Runtime::Step(1.f / 60.f);
  }
  state.SetItemsProcessed(state.iterations() * count);
  engine::Runtime::ResetAll();
}
BENCHMARK(BM_WaitUntilRoundTrip)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
