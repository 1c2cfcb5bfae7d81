#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/work_flag.h"

namespace engine {

// The members of one frame phase, walked in order of their sort key (then of joining). Each
// member keeps its own index slot, so joining and leaving cost no search. Leaving during a walk
// only blanks the slot; joining during a walk waits until the walk ends, so a walk never skips,
// repeats or sees a member that joined during it. The list compacts after a walk and keeps its
// capacity, so a steady phase allocates nothing.
//
// Access supplies the slot and the key: `static int& Slot(T*, int list)` and `static int Key(T*)`.
template <typename T, typename Access>
class PhaseList {
 public:
  static constexpr int kOut = -1;
  static constexpr int kPending = -2;

  // `id` tells members' slot arrays which list this is.
  explicit PhaseList(int id = 0) : id_(id) {}
  PhaseList(const PhaseList&) = delete;
  PhaseList& operator=(const PhaseList&) = delete;

  bool Contains(T* item) const { return Access::Slot(item, id_) != kOut; }

  void Insert(T* item) {
    int& slot = Access::Slot(item, id_);
    if (slot != kOut) return;
    members_ = true;
    if (walking_ > 0) {
      pending_.push_back(item);
      slot = kPending;
      return;
    }
    const int key = Access::Key(item);
    // After the last member of a lower or equal key; nearly always the end.
    size_t pos = items_.size();
    for (size_t i = items_.size(); i > 0; --i) {
      T* prev = items_[i - 1];
      if (prev == nullptr) continue;
      if (Access::Key(prev) <= key) break;
      pos = i - 1;
    }
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(pos), item);
    for (size_t i = pos; i < items_.size(); ++i)
      if (items_[i]) Access::Slot(items_[i], id_) = static_cast<int>(i);
  }

  void Remove(T* item) {
    int& slot = Access::Slot(item, id_);
    if (slot == kOut) return;
    if (slot == kPending) {
      auto it = std::find(pending_.begin(), pending_.end(), item);
      if (it != pending_.end()) pending_.erase(it);
    } else {
      // The hole is closed by the next walk, so leaving many members stays linear. A list that is
      // seldom walked (application pause or quit) closes its holes once they are half of it.
      items_[static_cast<size_t>(slot)] = nullptr;
      ++holes_;
    }
    slot = kOut;
    members_ = size() > 0;
    if (walking_ == 0 && held_ == 0 && holes_ * 2 > items_.size()) Settle();
  }

  // While held, leaving doesn't close holes: a batch that removes most members (a destroy batch,
  // a scene unload) would otherwise rewrite the slots of the rest again and again. The last
  // release closes them as one leaving would.
  void HoldHoles() { ++held_; }
  void ReleaseHoles() {
    if (--held_ == 0 && walking_ == 0 && holes_ * 2 > items_.size()) Settle();
  }

  // Calls f on every member present when the walk started and still present when reached.
  template <typename F>
  void ForEach(F&& f) {
    ++walking_;
    // The vector is not reallocated during a walk (additions are pending), but a call may clear
    // it: its end is read again after each.
    for (T* const* at = items_.data(); at < items_.data() + items_.size(); ++at)
      if (T* item = *at) f(item);
    --walking_;
    if (holes_ > 0 || !pending_.empty()) Settle();
  }

  // The first member, or null.
  T* Front() const {
    for (T* item : items_)
      if (item) return item;
    return pending_.empty() ? nullptr : pending_.front();
  }

  size_t size() const { return items_.size() - holes_ + pending_.size(); }
  bool empty() const { return size() == 0; }
  // Reads true while the list has members: a frame hook's work flag, so that the walk of an
  // empty list is skipped (walking it changes nothing).
  const WorkFlag* HasMembers() const { return &members_; }

  // Drops every member without calling it; their slots read as out again.
  void Clear() {
    for (T* item : items_)
      if (item) Access::Slot(item, id_) = kOut;
    for (T* item : pending_) Access::Slot(item, id_) = kOut;
    items_.clear();
    pending_.clear();
    holes_ = 0;
    members_ = false;
  }

 private:
  void Settle() {
    if (walking_ > 0) return;
    if (holes_ > 0) {
      size_t w = 0;
      for (size_t r = 0; r < items_.size(); ++r) {
        if (T* item = items_[r]) {
          items_[w] = item;
          Access::Slot(item, id_) = static_cast<int>(w);
          ++w;
        }
      }
      items_.resize(w);
      holes_ = 0;
    }
    if (!pending_.empty()) {
      joining_.swap(pending_);
      for (T* item : joining_) {
        Access::Slot(item, id_) = kOut;
        Insert(item);
      }
      joining_.clear();
    }
  }

  std::vector<T*> items_;
  std::vector<T*> pending_;
  std::vector<T*> joining_;  // kept for its capacity
  size_t holes_ = 0;
  int walking_ = 0;
  int held_ = 0;
  int id_;
  WorkFlag members_;  // size() > 0
};

}  // namespace engine
