#pragma once

namespace engine {

// State made on first use and never destroyed, read through a plain pointer: unlike a
// function-local static, a read on a hot path checks no guard. Declared `constinit` at namespace
// scope it is null before any static initialiser runs, so other files' initialisers may use it.
// Like the pointer it holds, it is for the main thread.
template <typename T>
class FirstUse {
 public:
  constexpr FirstUse() = default;
  FirstUse(const FirstUse&) = delete;
  FirstUse& operator=(const FirstUse&) = delete;

  T& operator*() { return made_ != nullptr ? *made_ : Make(); }
  T* operator->() { return &**this; }

 private:
  [[gnu::noinline]] T& Make() {
    made_ = new T;
    return *made_;
  }
  T* made_ = nullptr;
};

}  // namespace engine
