#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "engine/physics/physics2d.h"
#include "engine/core/ref.h"

namespace engine {

// Which contact hooks a behaviour's type overrides, one bit each.
namespace contact_hooks {
constexpr unsigned TriggerEnter = 1u << 0, TriggerStay = 1u << 1, TriggerExit = 1u << 2;
constexpr unsigned CollisionEnter = 1u << 3, CollisionStay = 1u << 4, CollisionExit = 1u << 5;
constexpr unsigned Collision = CollisionEnter | CollisionStay | CollisionExit;
constexpr unsigned All = 0x3f;
unsigned Of(Behaviour* behaviour);
}  // namespace contact_hooks

// What touched at the last step, one entry per pair of colliders, kept from step to step and
// updated in place: solid contacts are counted as Box2D begins and ends them (this table is each
// world's contact listener), trigger overlaps are tested again only where a collider moved.
// After each step the table raises enters, then stays, then exits, each in the order of the
// pairs' instance ids, and only on behaviours whose type has the hook.
class ContactTable : public b2ContactListener {
 public:
  ContactTable();

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;

  // A collider's pose or fixtures changed: its trigger overlaps are tested at the next pass.
  void Moved(Collider2D* c);
  void MovedAll(Rigidbody2D* rb);
  // Its fixtures go (rebuilt, or the collider leaves the simulation): its overlaps end.
  void FixturesGone(Collider2D* c, bool leaving);
  // Counts of the built trigger colliders, for skipping the trigger pass when there are none.
  void CountTrigger(Collider2D* c, bool counted);
  // A collider joined or left, or its body changed: its receivers are taken again when needed.
  void ReceiversChanged(Collider2D* c);
  void Forget(Collider2D* c);

  // After a step: trigger pass, then the callbacks.
  void Update();
  bool IsTouching(const Collider2D* a, const Collider2D* b) const;
  // Nothing touches, nothing waits to be tested or raised: Update would change nothing.
  bool Idle() const { return pairs_.empty() && changed_.empty() && moved_.empty() && !raising_; }

 private:
  struct Pair {
    int idA = 0, idB = 0;  // idA < idB
    Collider2D* a = nullptr;
    Collider2D* b = nullptr;  // valid while `gone` is false
    Ref<Collider2D> refA, refB;
    int solid = 0;          // touching Box2D contacts between the two
    bool overlap = false;   // trigger overlap at the last test
    bool touching = false;  // as of the last step
    bool trigger = false;   // the kind, as of the last step
    bool gone = false;      // a side left the simulation
    bool queued = false;    // in changed_
    unsigned testedPass = 0;
    std::vector<ContactPoint2D> contacts;  // at the last step, normal from a to b
  };
  enum class Kind { Enter, Stay, Exit };

  static uint64_t Key(int idA, int idB);
  int Find(int idA, int idB) const;
  int FindOrAdd(Collider2D* x, Collider2D* y);
  void IndexInsert(uint64_t key, int index);
  void IndexErase(uint64_t key);
  void IndexSet(uint64_t key, int index);
  void RemoveAt(int index);
  // The pair's contacts or overlap changed: it is looked at after the next step.
  void Changed(int index);
  void Classify(int index);

  void TriggerPass();
  void TestTriggerPair(Collider2D* c, Collider2D* o);
  void RefreshReceivers();
  void TakeReceivers(Collider2D* c);
  unsigned HooksOf(Collider2D* c);
  void StoreContacts(Pair& p);
  void Raise(std::vector<int>& list, Kind kind);
  void Notify(Collider2D* self, Collider2D* other, int pair, Kind kind, bool trigger);

  std::vector<Pair> pairs_;
  std::vector<int32_t> index_;  // open addressing: pair index + 1, 0 when empty
  std::vector<Collider2D*> moved_;
  // Pairs whose state changed since the last step; unless someone listens for stays or contact
  // points, only these are looked at after a step.
  std::vector<int> changed_, processing_;
  std::vector<int> enters_, stays_, exits_;
  std::vector<Ref<Behaviour>> calling_;
  Collision2D collision_;
  unsigned pass_ = 1;
  int triggers_ = 0;
  // Colliders with stay or collision hooks among their receivers, as of receiversAt_.
  int stayHookColliders_ = 0, collisionHookColliders_ = 0;
  uint64_t receiversAt_ = ~0ull;
  bool raising_ = false;
};

}  // namespace engine
