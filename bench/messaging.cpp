// The messenger side by side with its floor: a broadcast to one listener, against calling one
// std::function out of a vector. Run with
//   --benchmark_repetitions=11 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "bench/allocation_counter.h"
#include "framework/messaging/messenger.h"

namespace {

int g_sink = 0;
void Listen(int v) { g_sink += v; }

// Heap allocations per iteration of the loop just run (counted from `before`).
void CountAllocations(benchmark::State& state, long long before) {
  long long allocated = bench::allocations.load() - before;
  state.counters["allocs_per_call"] =
      benchmark::Counter(static_cast<double>(allocated) / static_cast<double>(state.iterations()));
}

// Longer than the small-string buffer, as most of the game's names are.
constexpr framework::MessageName<int> kLongName{"benchmark.longer.than.fifteen"};

void BM_PlainFunctionCall(benchmark::State& state) {
  std::vector<std::function<void(int)>> listeners{Listen};
  for (auto _ : state)
    for (auto& f : listeners) f(1);
  benchmark::DoNotOptimize(g_sink);
}
BENCHMARK(BM_PlainFunctionCall);

void BM_MessengerBroadcastByName(benchmark::State& state) {
  framework::Messenger::Cleanup(true);
  framework::Messenger::AddListener<int>("short", Listen);
  long long before = bench::allocations.load();
  for (auto _ : state) framework::Messenger::Broadcast<int>("short", 1);
  CountAllocations(state, before);
  benchmark::DoNotOptimize(g_sink);
  framework::Messenger::Cleanup(true);
}
BENCHMARK(BM_MessengerBroadcastByName);

void BM_MessengerBroadcastTyped(benchmark::State& state) {
  framework::Messenger::Cleanup(true);
  framework::Messenger::AddListener<int>(std::string(kLongName.name), Listen);
  long long before = bench::allocations.load();
  for (auto _ : state) framework::Messenger::Broadcast(kLongName, 1);
  CountAllocations(state, before);
  benchmark::DoNotOptimize(g_sink);
  framework::Messenger::Cleanup(true);
}
BENCHMARK(BM_MessengerBroadcastTyped);

// Real traffic: two names in turn, as the game sends them (a broadcast of each per iteration),
// against calling each of two vectors of std::function in turn.
constexpr framework::MessageName<int> kOtherName{"benchmark.another.longer.name"};

void BM_TwoPlainFunctionVectors(benchmark::State& state) {
  std::vector<std::function<void(int)>> first{Listen}, second{Listen};
  for (auto _ : state) {
    for (auto& f : first) f(1);
    benchmark::ClobberMemory();
    for (auto& f : second) f(1);
  }
  benchmark::DoNotOptimize(g_sink);
}
BENCHMARK(BM_TwoPlainFunctionVectors);

void BM_MessengerTwoNamesTyped(benchmark::State& state) {
  framework::Messenger::Cleanup(true);
  framework::Messenger::AddListener<int>(std::string(kLongName.name), Listen);
  framework::Messenger::AddListener<int>(std::string(kOtherName.name), Listen);
  long long before = bench::allocations.load();
  for (auto _ : state) {
    framework::Messenger::Broadcast(kLongName, 1);
    framework::Messenger::Broadcast(kOtherName, 1);
  }
  CountAllocations(state, before);
  benchmark::DoNotOptimize(g_sink);
  framework::Messenger::Cleanup(true);
}
BENCHMARK(BM_MessengerTwoNamesTyped);

void BM_MessengerTwoNamesByName(benchmark::State& state) {
  framework::Messenger::Cleanup(true);
  framework::Messenger::AddListener<int>("lvcomplete", Listen);
  framework::Messenger::AddListener<int>("closemenuview", Listen);
  long long before = bench::allocations.load();
  for (auto _ : state) {
    framework::Messenger::Broadcast<int>("lvcomplete", 1);
    framework::Messenger::Broadcast<int>("closemenuview", 1);
  }
  CountAllocations(state, before);
  benchmark::DoNotOptimize(g_sink);
  framework::Messenger::Cleanup(true);
}
BENCHMARK(BM_MessengerTwoNamesByName);

}  // namespace
