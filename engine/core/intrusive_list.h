#pragma once

#include <cstddef>

namespace engine {

class IntrusiveListBase;

// A member of at most one IntrusiveList, living in the member's own memory (a waiter inside a
// suspended frame, say). It unlinks itself when destroyed, so a list never points at a dead
// member.
class IntrusiveNode {
 public:
  IntrusiveNode() = default;
  IntrusiveNode(const IntrusiveNode&) = delete;
  IntrusiveNode& operator=(const IntrusiveNode&) = delete;
  ~IntrusiveNode();

  bool IsLinked() const { return list_ != nullptr; }
  // Leaves its list, if any.
  void Unlink();

 private:
  friend class IntrusiveListBase;
  IntrusiveNode* prev_ = nullptr;
  IntrusiveNode* next_ = nullptr;
  IntrusiveListBase* list_ = nullptr;
};

class IntrusiveListBase {
 public:
  IntrusiveListBase() = default;
  IntrusiveListBase(const IntrusiveListBase&) = delete;
  IntrusiveListBase& operator=(const IntrusiveListBase&) = delete;
  ~IntrusiveListBase() { Clear(); }

  bool empty() const { return head_ == nullptr; }
  std::size_t size() const { return size_; }
  // Unlinks every member (without touching anything else of theirs).
  void Clear() {
    for (IntrusiveNode* n = head_; n != nullptr;) {
      IntrusiveNode* next = n->next_;
      n->prev_ = n->next_ = nullptr;
      n->list_ = nullptr;
      n = next;
    }
    head_ = tail_ = nullptr;
    size_ = 0;
  }

 protected:
  // A node already in a list leaves it first.
  void LinkBack(IntrusiveNode* n) {
    n->Unlink();
    n->list_ = this;
    n->prev_ = tail_;
    n->next_ = nullptr;
    if (tail_ != nullptr) {
      tail_->next_ = n;
    } else {
      head_ = n;
    }
    tail_ = n;
    ++size_;
  }
  void LinkFront(IntrusiveNode* n) {
    n->Unlink();
    n->list_ = this;
    n->prev_ = nullptr;
    n->next_ = head_;
    if (head_ != nullptr) {
      head_->prev_ = n;
    } else {
      tail_ = n;
    }
    head_ = n;
    ++size_;
  }
  static IntrusiveNode* NextOf(const IntrusiveNode* n) { return n->next_; }
  static bool IsIn(const IntrusiveNode* n, const IntrusiveListBase* list) { return n->list_ == list; }
  IntrusiveNode* head_ = nullptr;
  IntrusiveNode* tail_ = nullptr;

 private:
  friend class IntrusiveNode;
  void Unlink(IntrusiveNode* n) {
    if (n->prev_ != nullptr) {
      n->prev_->next_ = n->next_;
    } else {
      head_ = n->next_;
    }
    if (n->next_ != nullptr) {
      n->next_->prev_ = n->prev_;
    } else {
      tail_ = n->prev_;
    }
    n->prev_ = n->next_ = nullptr;
    n->list_ = nullptr;
    --size_;
  }
  std::size_t size_ = 0;
};

inline IntrusiveNode::~IntrusiveNode() { Unlink(); }
inline void IntrusiveNode::Unlink() {
  if (list_ != nullptr) list_->Unlink(this);
}

// A doubly linked list of objects that derive from IntrusiveNode: no allocation to link or
// unlink, and a member may unlink itself (or be destroyed) at any time.
template <typename T>
class IntrusiveList : public IntrusiveListBase {
 public:
  void PushBack(T* item) { LinkBack(item); }
  void PushFront(T* item) { LinkFront(item); }
  void Remove(T* item) {
    if (Contains(item)) item->Unlink();
  }
  bool Contains(const T* item) const { return IsIn(item, this); }
  T* Front() const { return static_cast<T*>(head_); }
  T* Back() const { return static_cast<T*>(tail_); }
  static T* Next(const T* item) { return static_cast<T*>(NextOf(item)); }
  // Unlinks and returns the first member, or null.
  T* PopFront() {
    T* item = Front();
    if (item != nullptr) item->Unlink();
    return item;
  }
};

}  // namespace engine
