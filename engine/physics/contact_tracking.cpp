/*
 * Turns Box2D contact callbacks and separate trigger tests into enter, stay and exit calls on
 * behaviours. Each known pair of colliders has one record, reached through a hash index keyed by
 * both instance ids. BeginContact and EndContact count solid contacts and queue pairs whose state
 * changed, while Moved collects colliders for TriggerPass. Update then tests triggers, refreshes
 * the listener data, classifies pairs, raises the calls and drops ended pairs, in that order.
 * Records are addressed by position, so removals wait until the calls are done.
 */
#include "engine/physics/contact_tracking.h"

#include <algorithm>
#include <functional>

#include "engine/physics/physics2d_world.h"
#include "engine/scene/game_object.h"

namespace engine {

using physics2d::ColliderOf;
using physics2d::S;
using physics2d::V;

namespace contact_hooks {

// Read from the behaviour's virtual table: a slot that still holds Behaviour's own (empty)
// hook means the type never listens, and is never called. Needs g++'s bound member function
// extension; other compilers take every behaviour as listening.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
unsigned Of(Behaviour* b) {
  using TriggerHook = void (*)(Behaviour*, Collider2D*);
  using CollisionHook = void (*)(Behaviour*, const Collision2D&);
  unsigned hooks = 0;
  // Sets the bit when the function the object would run differs from the base one. An override
  // with an empty body therefore still counts as listening.
  auto trigger = [&](unsigned bit, TriggerHook bound, TriggerHook base) { hooks |= bound != base ? bit : 0; };
  auto collision = [&](unsigned bit, CollisionHook bound, CollisionHook base) {
    hooks |= bound != base ? bit : 0;
  };
  // Casting the bound member resolves the virtual call for this object without making it; the
  // second cast names Behaviour's own function to compare with.
  trigger(TriggerEnter, (TriggerHook)(b->*(&Behaviour::OnTriggerEnter2D)),
          (TriggerHook)(&Behaviour::OnTriggerEnter2D));
  trigger(TriggerStay, (TriggerHook)(b->*(&Behaviour::OnTriggerStay2D)),
          (TriggerHook)(&Behaviour::OnTriggerStay2D));
  trigger(TriggerExit, (TriggerHook)(b->*(&Behaviour::OnTriggerExit2D)),
          (TriggerHook)(&Behaviour::OnTriggerExit2D));
  collision(CollisionEnter, (CollisionHook)(b->*(&Behaviour::OnCollisionEnter2D)),
            (CollisionHook)(&Behaviour::OnCollisionEnter2D));
  collision(CollisionStay, (CollisionHook)(b->*(&Behaviour::OnCollisionStay2D)),
            (CollisionHook)(&Behaviour::OnCollisionStay2D));
  collision(CollisionExit, (CollisionHook)(b->*(&Behaviour::OnCollisionExit2D)),
            (CollisionHook)(&Behaviour::OnCollisionExit2D));
  return hooks;
}
#pragma GCC diagnostic pop
#else
// With all bits set, no pair is skipped for want of a listener, and the base class's empty hooks
// are simply called.
unsigned Of(Behaviour*) { return All; }
#endif

}  // namespace contact_hooks

namespace {

// The index takes only the low bits, which in a raw key come from idB alone. Folding the high half
// down and multiplying lets idA matter too; otherwise pairs sharing idB would crowd into one run.
uint64_t Mix(uint64_t k) {
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdull;
  k ^= k >> 33;
  return k;
}

// Orders by first id, then second: (1, 9) comes before (2, 3).
bool Before(int a1, int b1, int a2, int b2) { return a1 != a2 ? a1 < a2 : b1 < b2; }

}  // namespace

// The size must be a power of two because probes wrap with size - 1 as a bit mask; doubling in
// FindOrAdd keeps it so.
ContactTable::ContactTable() : index_(64, 0) {}

uint64_t ContactTable::Key(int idA, int idB) {
  // Going through uint32_t stops a negative idB from sign-extending over idA's half. Ids 1 and 2
  // give 0x0000000100000002.
  return (static_cast<uint64_t>(static_cast<uint32_t>(idA)) << 32) | static_cast<uint32_t>(idB);
}

// --- the index: open addressing with linear probing, pair index + 1 in each used slot ---

int ContactTable::Find(int idA, int idB) const {
  // Records store the lower id first, so callers may pass the two ids in either order.
  if (idA > idB) std::swap(idA, idB);
  const size_t mask = index_.size() - 1;
  for (size_t i = Mix(Key(idA, idB)) & mask;; i = (i + 1) & mask) {
    int32_t slot = index_[i];
    // An empty slot ends the search. FindOrAdd keeps at least half the slots empty, so the loop
    // always reaches one.
    if (slot == 0) return -1;
    const Pair& p = pairs_[static_cast<size_t>(slot - 1)];
    if (p.idA == idA && p.idB == idB) return slot - 1;
  }
}

// The key must not be in the index yet and there must be a free slot; neither is checked here.
void ContactTable::IndexInsert(uint64_t key, int index) {
  const size_t mask = index_.size() - 1;
  size_t i = Mix(key) & mask;
  while (index_[i] != 0) i = (i + 1) & mask;
  // Stored one higher because 0 marks an empty slot.
  index_[i] = index + 1;
}

// Points an existing key at a new record position. The key must be present: the probe does not
// test for empty slots. It compares keys through pairs_, so the record at the old position must
// still be there.
void ContactTable::IndexSet(uint64_t key, int index) {
  const size_t mask = index_.size() - 1;
  for (size_t i = Mix(key) & mask;; i = (i + 1) & mask) {
    const Pair& p = pairs_[static_cast<size_t>(index_[i] - 1)];
    if (Key(p.idA, p.idB) == key) {
      index_[i] = index + 1;
      return;
    }
  }
}

// The key must be present, and its record must still be intact in pairs_, since the search reads
// the ids from there.
void ContactTable::IndexErase(uint64_t key) {
  const size_t mask = index_.size() - 1;
  size_t i = Mix(key) & mask;
  while (true) {
    const Pair& p = pairs_[static_cast<size_t>(index_[i] - 1)];
    if (Key(p.idA, p.idB) == key) break;
    i = (i + 1) & mask;
  }
  index_[i] = 0;
  // Shift the following run back so that no probe sequence has a hole.
  for (size_t j = (i + 1) & mask; index_[j] != 0; j = (j + 1) & mask) {
    const Pair& q = pairs_[static_cast<size_t>(index_[j] - 1)];
    size_t home = Mix(Key(q.idA, q.idB)) & mask;
    // An entry may fill the hole at i unless its home slot lies after i and up to j, going round
    // the end. With i = 5 and j = 7, a home of 6 stays and a home of 5 moves. With i = 62 and j =
    // 1 in 64 slots, homes 63, 0 and 1 stay.
    bool movable = i <= j ? (home <= i || home > j) : (home <= i && home > j);
    if (movable) {
      index_[i] = index_[j];
      index_[j] = 0;
      // Moving the entry opened a new hole at j, which the rest of the run may have to fill in
      // turn.
      i = j;
    }
  }
}

// Returns the position of the pair's record, creating it if needed. Creation can reallocate
// pairs_, so references to records taken before the call must not be used after it.
int ContactTable::FindOrAdd(Collider2D* x, Collider2D* y) {
  if (x->GetInstanceID() > y->GetInstanceID()) std::swap(x, y);
  int found = Find(x->GetInstanceID(), y->GetInstanceID());
  if (found >= 0) {
    Pair& p = pairs_[static_cast<size_t>(found)];
    // The same ids have come back while the old record was still waiting to be dropped: reuse it
    // with fresh pointers and keep its touch state.
    if (p.gone) p.a = x, p.b = y, p.refA = x, p.refB = y, p.gone = false;
    return found;
  }
  // Keeps the index at most half full. With 64 slots the 33rd pair makes 66 > 64, so it grows to
  // 128, and the pairs are inserted again because their home slots depend on the size.
  if ((pairs_.size() + 1) * 2 > index_.size()) {
    index_.assign(index_.size() * 2, 0);
    for (size_t i = 0; i < pairs_.size(); ++i)
      IndexInsert(Key(pairs_[i].idA, pairs_[i].idB), static_cast<int>(i));
  }
  Pair& p = pairs_.emplace_back();
  p.idA = x->GetInstanceID();
  p.idB = y->GetInstanceID();
  p.a = x;
  p.b = y;
  p.refA = x;
  p.refB = y;
  int index = static_cast<int>(pairs_.size() - 1);
  IndexInsert(Key(p.idA, p.idB), index);
  return index;
}

// Fills the gap with the last record, so removal is cheap but changes that record's position. The
// index entry goes first, while the ids it is matched by are still in place.
void ContactTable::RemoveAt(int index) {
  Pair& p = pairs_[static_cast<size_t>(index)];
  IndexErase(Key(p.idA, p.idB));
  int last = static_cast<int>(pairs_.size() - 1);
  if (index != last) {
    pairs_[static_cast<size_t>(index)] = std::move(pairs_.back());
    const Pair& moved = pairs_[static_cast<size_t>(index)];
    IndexSet(Key(moved.idA, moved.idB), index);
    // The changed list holds positions, so a queued record that moved must be renamed there as
    // well.
    if (moved.queued) std::replace(changed_.begin(), changed_.end(), last, index);
  }
  // Must come after IndexSet, which can still read the old last record through the index.
  pairs_.pop_back();
}

void ContactTable::Changed(int index) {
  Pair& p = pairs_[static_cast<size_t>(index)];
  // The flag keeps a pair from being listed twice, however many contacts change in a step.
  if (p.queued) return;
  p.queued = true;
  changed_.push_back(index);
}

// --- solid contacts, as Box2D keeps them (a dynamic body on one side at least) ---

void ContactTable::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  // Sensor fixtures are left to TriggerPass, which finds overlaps by its own tests.
  if (fa->IsSensor() || fb->IsSensor()) return;
  Collider2D* a = ColliderOf(fa);
  Collider2D* b = ColliderOf(fb);
  if (a == b) return;
  int i = FindOrAdd(a, b);
  // One collider can own several convex pieces, so contacts are counted. Touching two triangles
  // goes 0 to 1, which queues the pair, then 1 to 2, which does not.
  if (pairs_[static_cast<size_t>(i)].solid++ == 0) Changed(i);
}

void ContactTable::EndContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  if (fa->IsSensor() || fb->IsSensor()) return;
  Collider2D* a = ColliderOf(fa);
  Collider2D* b = ColliderOf(fb);
  if (a == b) return;
  int i = Find(a->GetInstanceID(), b->GetInstanceID());
  if (i < 0) return;
  Pair& p = pairs_[static_cast<size_t>(i)];
  // Queued only when the last contact ends. If a new one begins before Update, the count is above
  // zero again and a pair that was touching gets no exit or second enter.
  if (p.solid > 0 && --p.solid == 0) Changed(i);
}

// --- trigger overlaps ---

void ContactTable::Moved(Collider2D* c) {
  // Without triggers nothing needs testing; a trigger built later tests its own surroundings.
  if (triggers_ == 0 || c->moved_) return;
  // The flag keeps the collider in moved_ once, however often it is reported before the next pass.
  c->moved_ = true;
  moved_.push_back(c);
}

void ContactTable::MovedAll(Rigidbody2D* rb) {
  if (triggers_ == 0) return;
  for (Collider2D* c : rb->hosted_) Moved(c);
}

// Ends the collider's trigger overlaps at once, since there are no fixtures left to test. Solid
// contacts are not touched here: Box2D reports their end through EndContact when it destroys a
// fixture.
void ContactTable::FixturesGone(Collider2D* c, bool leaving) {
  const int id = c->GetInstanceID();
  for (size_t i = 0; i < pairs_.size(); ++i) {
    Pair& p = pairs_[i];
    if (p.idA != id && p.idB != id) continue;
    if (p.overlap) p.overlap = false, Changed(static_cast<int>(i));
    // Tells TriggerPass to end the pair without reading a and b, and FindOrAdd to replace them if
    // the ids return.
    if (leaving) p.gone = true;
  }
}

void ContactTable::CountTrigger(Collider2D* c, bool counted) {
  // countedTrigger_ remembers what was added, so repeated calls do not count twice and the later
  // subtraction matches even if isTrigger_ has changed in between.
  if (counted && !c->countedTrigger_ && c->isTrigger_ && !c->fixtures_.empty()) {
    c->countedTrigger_ = true;
    ++triggers_;
  } else if (!counted && c->countedTrigger_) {
    c->countedTrigger_ = false;
    --triggers_;
  }
}

void ContactTable::Forget(Collider2D* c) {
  if (c->moved_) {
    c->moved_ = false;
    // moved_ holds raw pointers, so the collider has to leave the list before it can go away.
    std::erase(moved_, c);
  }
  ReceiversChanged(c);
}

void ContactTable::TestTriggerPair(Collider2D* c, Collider2D* o) {
  int i = Find(c->GetInstanceID(), o->GetInstanceID());
  // A recorded pair can be reported several times in a pass, from both sides and for several
  // fixtures; the stamp limits it to one exact test.
  if (i >= 0 && pairs_[static_cast<size_t>(i)].testedPass == pass_) return;
  bool overlap = false;
  // The query only matched bounding boxes, so the real shapes are compared piece by piece,
  // stopping at the first hit.
  for (b2Fixture* f : c->fixtures_)
    for (b2Fixture* g : o->fixtures_)
      for (int fc = 0; fc < f->GetShape()->GetChildCount() && !overlap; ++fc)
        for (int gc = 0; gc < g->GetShape()->GetChildCount() && !overlap; ++gc)
          overlap = b2TestOverlap(f->GetShape(), fc, g->GetShape(), gc, f->GetBody()->GetTransform(),
                                  g->GetBody()->GetTransform());
  if (i < 0) {
    // A near miss between colliders with no record leaves none behind.
    if (!overlap) return;
    i = FindOrAdd(c, o);
  }
  // Taken only now because FindOrAdd may have moved the records.
  Pair& p = pairs_[static_cast<size_t>(i)];
  p.testedPass = pass_;
  if (p.overlap != overlap) p.overlap = overlap, Changed(i);
}

// Trigger overlaps are found here rather than from Box2D so that kinematic bodies meet static
// triggers too. A rigidbody on one side is still needed, and a body does not trigger itself. An
// overlap can only begin or end where a collider moved, so only the moved ones are queried.
void ContactTable::TriggerPass() {
  // A new number makes the earlier stamps stale without clearing them; 0 is skipped when the
  // counter wraps.
  if (++pass_ == 0) pass_ = 1;
  if (moved_.empty()) return;
  // The flag is cleared so a later move can list the collider again, while movedPass_ remembers
  // that it took part in this pass.
  for (Collider2D* c : moved_) c->moved_ = false, c->movedPass_ = pass_;
  if (triggers_ > 0) {
    struct Query : b2QueryCallback {
      ContactTable* table;
      Collider2D* self;
      bool ReportFixture(b2Fixture* g) override {
        Collider2D* o = ColliderOf(g);
        // Returning true tells Box2D to continue the query, so rejected fixtures do not stop the
        // search. At least one side has to be a trigger.
        if (o == self || (!self->isTrigger_ && !o->isTrigger_)) return true;
        if ((!self->hostRb_ && !o->hostRb_) || (self->hostRb_ != nullptr && self->hostRb_ == o->hostRb_))
          return true;
        if (!g->GetBody()->IsEnabled()) return true;
        table->TestTriggerPair(self, o);
        return true;
      }
    } query;
    query.table = this;
    for (Collider2D* c : moved_) {
      // No query is made for it, but it already carries this pass's stamp, so its old overlaps end
      // in the loop below.
      if (c->fixtures_.empty() || !c->hostBody_->IsEnabled()) continue;
      query.self = c;
      b2World* world = c->hostBody_->GetWorld();
      for (b2Fixture* f : c->fixtures_)
        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child)
          world->QueryAABB(&query, f->GetAABB(child));
    }
  }
  moved_.clear();
  // An overlap of a moved collider that its query no longer found has ended.
  for (size_t i = 0; i < pairs_.size(); ++i) {
    Pair& p = pairs_[i];
    if (!p.overlap || p.testedPass == pass_) continue;
    // gone is checked first so that a and b are not read for a collider that has left. If neither
    // side moved, the overlap stands untested.
    if (p.gone || p.a->movedPass_ == pass_ || p.b->movedPass_ == pass_)
      p.overlap = false, Changed(static_cast<int>(i));
  }
}

// --- receivers ---

void ContactTable::ReceiversChanged(Collider2D* c) {
  // An all-ones stamp stands for stale: it will not match the additions counter, so the next
  // HooksOf call rebuilds the list.
  c->receiversAt_ = ~0ull;
  receiversAt_ = ~0ull;
}

void ContactTable::TakeReceivers(Collider2D* c) {
  c->receivers_.clear();
  // Union of the bits of all receivers, which lets HooksOf answer without walking the list.
  c->hooks_ = 0;
  auto add = [&](GameObject* g) {
    for (auto& comp : g->components()) {
      auto* b = dynamic_cast<Behaviour*>(comp.get());
      if (b == nullptr) continue;
      unsigned hooks = contact_hooks::Of(b);
      if (hooks == 0) continue;
      // Held as a Ref rather than a raw pointer, so Notify can find out later that the behaviour
      // is gone.
      c->receivers_.push_back({Ref<Behaviour>(b), hooks});
      c->hooks_ |= hooks;
    }
  };
  // The behaviours that hear about a collider's contacts: its object's, and its body's object's.
  add(c->gameObject());
  // The body's object is added only when it differs, or its behaviours would hear each contact
  // twice.
  if (Rigidbody2D* rb = c->hostRb_; rb && rb->gameObject() != c->gameObject()) add(rb->gameObject());
  // The counter is shared by all objects, so whenever it changes each cached list is taken again
  // on next use.
  c->receiversAt_ = GameObject::componentAdditions();
}

unsigned ContactTable::HooksOf(Collider2D* c) {
  if (c->receiversAt_ != GameObject::componentAdditions()) TakeReceivers(c);
  return c->hooks_;
}

void ContactTable::RefreshReceivers() {
  if (receiversAt_ == GameObject::componentAdditions()) return;
  // Counted over all colliders; when both totals are zero, Update can look at the changed pairs
  // alone.
  stayHookColliders_ = collisionHookColliders_ = 0;
  for (Collider2D* c : S().colliders) {
    unsigned hooks = HooksOf(c);
    if (hooks & (contact_hooks::TriggerStay | contact_hooks::CollisionStay)) ++stayHookColliders_;
    if (hooks & contact_hooks::Collision) ++collisionHookColliders_;
  }
  receiversAt_ = GameObject::componentAdditions();
}

// --- after a step ---

void ContactTable::StoreContacts(Pair& p) {
  // Rebuilds the pair's points from Box2D's current contacts. Walking one body's list is enough,
  // because Box2D links a contact into the lists of both bodies.
  p.contacts.clear();
  b2Body* body = p.a->hostBody_;
  if (body == nullptr) return;
  for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
    b2Contact* ct = e->contact;
    // The list also holds contacts whose bounding boxes merely overlap, so those not touching are
    // skipped.
    if (!ct->IsTouching() || !ct->IsEnabled()) continue;
    b2Fixture* fa = ct->GetFixtureA();
    b2Fixture* fb = ct->GetFixtureB();
    if (fa->IsSensor() || fb->IsSensor()) continue;
    Collider2D* ca = ColliderOf(fa);
    Collider2D* cb = ColliderOf(fb);
    // A body may carry several colliders, and Box2D may put either of ours first, so both orders
    // are accepted.
    if (!((ca == p.a && cb == p.b) || (ca == p.b && cb == p.a))) continue;
    b2WorldManifold wm;
    ct->GetWorldManifold(&wm);
    Vector2 n = V(wm.normal);  // from fixture A to fixture B
    // Turned where needed so that stored normals run from a to b; Notify depends on that
    // direction.
    if (ca != p.a) n = -n;
    // Only the first pointCount entries of the world manifold are filled in.
    for (int i = 0; i < ct->GetManifold()->pointCount; ++i)
      p.contacts.push_back({V(wm.points[i]), n, wm.separations[i]});
  }
}

void ContactTable::Classify(int index) {
  Pair& p = pairs_[static_cast<size_t>(index)];
  // Either kind of touch keeps the pair alive. When both hold, the overlap wins and the pair is
  // reported as a trigger.
  bool now = p.solid > 0 || p.overlap;
  if (now) {
    if (p.overlap) {
      p.contacts.clear();
    } else if (collisionHookColliders_ > 0 && ((HooksOf(p.a) | HooksOf(p.b)) & contact_hooks::Collision)) {
      StoreContacts(p);
    }
    unsigned stay = p.overlap ? contact_hooks::TriggerStay : contact_hooks::CollisionStay;
    // Enters are recorded even without listeners and Notify filters them; stays are filtered here
    // because they would recur for each touching pair at every step.
    if (!p.touching)
      enters_.push_back(index);
    else if (stayHookColliders_ > 0 && ((HooksOf(p.a) | HooksOf(p.b)) & stay))
      stays_.push_back(index);
    p.touching = true;
    // Remembered because the exit has to be raised as the same kind of event after overlap has
    // already turned false.
    p.trigger = p.overlap;
  } else if (p.touching) {
    // Contacts are not rebuilt on this path, so an exit carries whatever points were stored last.
    exits_.push_back(index);
    p.touching = false;
  }
}

void ContactTable::Update() {
  // A step run from inside a contact callback leaves its changes to the next step of its own.
  if (raising_) return;
  // Has to run before the changed list is taken below, so that triggers found now are raised in
  // this same update.
  TriggerPass();
  RefreshReceivers();
  enters_.clear();
  stays_.clear();
  exits_.clear();
  // Changes made by the callbacks below are looked at after the next step.
  processing_.swap(changed_);
  changed_.clear();
  // Lowered before any callback runs, so a change made during one can queue the pair again.
  for (int i : processing_) pairs_[static_cast<size_t>(i)].queued = false;
  // Stays and contact points need every touching pair; enters and exits only the changed ones.
  const bool everyPair = stayHookColliders_ > 0 || collisionHookColliders_ > 0;
  if (everyPair) {
    for (size_t i = 0; i < pairs_.size(); ++i) Classify(static_cast<int>(i));
  } else {
    for (int i : processing_) Classify(i);
  }
  // Enters, then stays, then exits; every listener of both sides hears each one.
  {
    // While this is set a nested Update returns at once, which protects the event lists and the
    // shared call buffers from being overwritten.
    raising_ = true;
    struct Lower {
      bool& flag;
      // Resets the flag on leaving the scope, also when a callback throws.
      ~Lower() { flag = false; }
    } lower{raising_};
    Raise(enters_, Kind::Enter);
    Raise(stays_, Kind::Stay);
    Raise(exits_, Kind::Exit);
  }
  // Drop the pairs that ended, from the back so that each removal leaves the lower indexes be.
  auto drop = [this](int i) {
    const Pair& p = pairs_[static_cast<size_t>(i)];
    // A pair queued again by a callback is kept, since changed_ still refers to its position.
    if (!p.queued && !p.touching && p.solid == 0 && !p.overlap) RemoveAt(i);
  };
  if (everyPair) {
    for (int i = static_cast<int>(pairs_.size()) - 1; i >= 0; --i) drop(i);
  } else {
    // Going downwards, the record that RemoveAt moves into a gap comes from a higher position that
    // has already been dealt with.
    std::sort(processing_.begin(), processing_.end(), std::greater<int>());
    for (int i : processing_) drop(i);
  }
  processing_.clear();
}

void ContactTable::Raise(std::vector<int>& list, Kind kind) {
  if (list.empty()) return;
  // Ordered by instance ids, so the order of the calls does not depend on where records happen to
  // sit in the table.
  std::sort(list.begin(), list.end(), [this](int x, int y) {
    const Pair& p = pairs_[static_cast<size_t>(x)];
    const Pair& q = pairs_[static_cast<size_t>(y)];
    return Before(p.idA, p.idB, q.idA, q.idB);
  });
  for (int i : list) {
    Pair& p = pairs_[static_cast<size_t>(i)];
    // Copied before the first callback, which may add pairs and so invalidate p.
    bool trigger = p.trigger;
    if (kind == Kind::Exit) {
      // A collider that was destroyed still tells the survivor it has gone.
      Collider2D* a = p.refA.GetEvenIfDestroyed();
      Collider2D* b = p.refB.GetEvenIfDestroyed();
      // get() gives null for a destroyed collider, so Notify skips that side, while the survivor
      // still receives the pointer of the one that has gone.
      Notify(p.refA.get(), b, i, kind, trigger);
      Notify(pairs_[static_cast<size_t>(i)].refB.get(), a, i, kind, trigger);
    } else {
      Notify(p.refA.get(), p.refB.get(), i, kind, trigger);
      // Looked up again because the first side's callbacks may have made pairs_ reallocate.
      Pair& q = pairs_[static_cast<size_t>(i)];
      Notify(q.refB.get(), q.refA.get(), i, kind, trigger);
    }
  }
}

// Tells one side of the pair about the other. The caller makes a second call with the roles
// exchanged, so everything here is seen from self.
void ContactTable::Notify(Collider2D* self, Collider2D* other, int pair, Kind kind, bool trigger) {
  if (self == nullptr || other == nullptr) return;
  using namespace contact_hooks;
  unsigned bit = trigger ? (kind == Kind::Enter  ? TriggerEnter
                            : kind == Kind::Stay ? TriggerStay
                                                 : TriggerExit)
                         : (kind == Kind::Enter  ? CollisionEnter
                            : kind == Kind::Stay ? CollisionStay
                                                 : CollisionExit);
  // HooksOf also rebuilds a stale receiver list, so receivers_ can be read directly after it.
  if ((HooksOf(self) & bit) == 0) return;
  // The receivers as they are now: a callback that adds or removes behaviours changes later raises.
  calling_.clear();
  // Copied out because receivers_ can be rebuilt while the callbacks run.
  for (const ContactReceiver& r : self->receivers_)
    if (r.hooks & bit) calling_.push_back(r.behaviour);
  if (!trigger) {
    const Pair& p = pairs_[static_cast<size_t>(pair)];
    // One object is refilled for each notification, so a behaviour that wants the data later has
    // to copy it.
    Collision2D& c = collision_;
    c.collider = other;
    c.otherCollider = self;
    c.rigidbody = other->hostRb_;
    c.otherRigidbody = self->hostRb_;
    c.contacts.clear();
    // Stored from a to b; the receiver's normal points from the other collider towards it.
    bool selfIsA = self->GetInstanceID() == p.idA;
    for (ContactPoint2D cp : p.contacts) {
      // cp is a copy, so the stored points keep their a-to-b direction for the other side's call.
      if (selfIsA) cp.normal = -cp.normal;
      c.contacts.push_back(cp);
    }
    // A side without a rigidbody or a Box2D body counts as standing still.
    Vector2 vo = c.rigidbody && c.rigidbody->body_ ? V(c.rigidbody->body_->GetLinearVelocity()) : Vector2{};
    Vector2 vs = c.otherRigidbody && c.otherRigidbody->body_ ? V(c.otherRigidbody->body_->GetLinearVelocity())
                                                             : Vector2{};
    // Other minus self: with the other at (3, 0) and self at (-1, 0) this is (4, 0). The
    // velocities are the ones at the time of the call.
    c.relativeVelocity = vo - vs;
  }
  for (size_t i = 0; i < calling_.size(); ++i) {
    Behaviour* b = calling_[i].get();
    // An earlier callback in this loop may have destroyed this behaviour.
    if (b == nullptr) continue;
    switch (bit) {
      case TriggerEnter:
        b->OnTriggerEnter2D(other);
        break;
      case TriggerStay:
        b->OnTriggerStay2D(other);
        break;
      case TriggerExit:
        b->OnTriggerExit2D(other);
        break;
      case CollisionEnter:
        b->OnCollisionEnter2D(collision_);
        break;
      case CollisionStay:
        b->OnCollisionStay2D(collision_);
        break;
      // Only CollisionExit is left here, as bit is always one of the six hook values.
      default:
        b->OnCollisionExit2D(collision_);
        break;
    }
  }
}

// Reports the state as of the last classification, so a contact begun since then does not show
// yet. The ids may be in either order, and a destroyed collider on one side makes it false.
bool ContactTable::IsTouching(const Collider2D* a, const Collider2D* b) const {
  if (a == nullptr || b == nullptr || a == b) return false;
  int i = Find(a->GetInstanceID(), b->GetInstanceID());
  if (i < 0) return false;
  const Pair& p = pairs_[static_cast<size_t>(i)];
  return p.touching && p.refA.get() && p.refB.get();
}

}  // namespace engine
