#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace framework {

// Arrays of lengths 1 to 8, one cached per length: renting the cached array while it is not
// rented out costs no allocation. Longer arrays, and a length whose cached array is out, are new.
template <typename T>
class CappedArrayPool {
 public:
  static constexpr int kLimit = 8;

  // An array on loan; an array that is not the cached one is owned by the loan itself.
  struct Loan {
    std::vector<T>* array = nullptr;
    std::unique_ptr<std::vector<T>> owned;
    int length = 0;
  };

  static CappedArrayPool& Shared8Limit() {
    static CappedArrayPool pool;
    return pool;
  }
  static std::vector<T>& EmptyArray() {
    static std::vector<T> empty;
    return empty;
  }

  Loan Rent(int length) {
    Loan loan;
    loan.length = length;
    if (length <= 0) {
      loan.array = &EmptyArray();
      return loan;
    }
    std::lock_guard lock(mutex_);
    if (length > kLimit) {
      ++newArrays_;
      loan.owned = std::make_unique<std::vector<T>>(static_cast<size_t>(length));
      loan.array = loan.owned.get();
      return loan;
    }
    auto& slot = cached_[static_cast<size_t>(length - 1)];
    int& count = rented_[static_cast<size_t>(length - 1)];
    if (count == 0) {
      if (!slot) slot = std::make_unique<std::vector<T>>(static_cast<size_t>(length));
      loan.array = slot.get();
    } else {
      ++newArrays_;
      loan.owned = std::make_unique<std::vector<T>>(static_cast<size_t>(length));
      loan.array = loan.owned.get();
    }
    ++count;
    return loan;
  }

  // Gives a loan back; the array is neither cleared nor kept.
  void Return(Loan& loan) {
    if (loan.length >= 1 && loan.length <= kLimit) {
      std::lock_guard lock(mutex_);
      int& count = rented_[static_cast<size_t>(loan.length - 1)];
      if (count > 0) --count;
    }
    loan.length = 0;
  }

  // How many arrays were made beside the cached ones (for tests).
  long long NewArrayCount() const {
    std::lock_guard lock(mutex_);
    return newArrays_;
  }

 private:
  mutable std::mutex mutex_;
  std::array<std::unique_ptr<std::vector<T>>, kLimit> cached_{};
  std::array<int, kLimit> rented_{};
  long long newArrays_ = 0;
};

}  // namespace framework
