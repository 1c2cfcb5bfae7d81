/*
 * Plays skeletal animations on numbered tracks and reports progress through events. Each slot of
 * tracks_ holds the current entry, and the entries waiting behind it form a linked list through
 * next_. Update scales the delta, runs down a start delay, hands over to followers that are due,
 * and lets AdvanceEntry work out keyed events and finished passes. These steps only push onto
 * pending_; Drain calls the listeners afterwards, so a listener can change tracks without
 * disturbing a half-done step.
 */
#include "engine/animation/animation_state.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

float TrackEntry::AnimationTime() const {
  const float dur = animation_->duration;
  if (dur <= 0.f) return 0.f;
  const float time = animationStart + trackTime;
  if (loop) return std::fmod(time, dur);
  return std::min(time, dur);
}

namespace {
// Shared by every state, so an entry outlives the state that made it safely.
const SkeletalAnimation* EmptyAnimation() {
  static const SkeletalAnimation empty{"<empty>", 0.f, {}};
  return &empty;
}
}  // namespace

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  if (!data_) throw std::invalid_argument("AnimationState: no skeleton data");
}

const SkeletalAnimation* AnimationState::Find(const std::string& name) const {
  const SkeletalAnimation* a = data_->FindAnimation(name);
  if (!a) {
    std::string skeleton = data_->name.empty() ? "" : " in skeleton \"" + data_->name + "\"";
    throw std::invalid_argument("Animation not found: \"" + name + "\"" + skeleton);
  }
  return a;
}

// Grows tracks_ on demand, leaving null slots in between. The returned reference dies at the next
// resize, so do not use it after Drain, where a listener may open a higher track.
std::shared_ptr<TrackEntry>& AnimationState::Track(int track) {
  if (track < 0) throw std::invalid_argument("AnimationState: track index " + std::to_string(track) + " < 0");
  if (static_cast<size_t>(track) >= tracks_.size()) tracks_.resize(static_cast<size_t>(track) + 1);
  return tracks_[static_cast<size_t>(track)];
}

std::shared_ptr<TrackEntry> AnimationState::NewEntry(int track, const SkeletalAnimation* anim, bool loop) {
  auto e = std::make_shared<TrackEntry>();
  e->animation_ = anim;
  e->data_ = data_;
  e->trackIndex_ = track;
  e->loop = loop;
  return e;
}

void AnimationState::Queue(Kind kind, const std::shared_ptr<TrackEntry>& entry, const SkeletonEvent* ev) {
  pending_.push_back(Pending{kind, entry, ev});
}

void AnimationState::Drain() {
  // A call from inside a listener stops here; the outer loop rereads the size each turn and
  // delivers what was queued.
  if (draining_) return;
  draining_ = true;
  struct Guard {
    AnimationState* s;
    ~Guard() {
      // This runs when a listener throws too; otherwise draining_ would stay true and block later
      // events.
      s->pending_.clear();
      s->draining_ = false;
    }
  } guard{this};
  // Listeners may queue more; they run in this same drain, in order.
  for (size_t i = 0; i < pending_.size(); ++i) {
    // Copied because a listener that queues more can reallocate pending_ while this element is in
    // use.
    Pending p = pending_[i];
    TrackEntry* e = p.entry.get();
    switch (p.kind) {
      case Kind::Start:
        e->Start.Invoke(e);
        Start.Invoke(e);
        break;
      case Kind::Interrupt:
        e->Interrupt.Invoke(e);
        Interrupt.Invoke(e);
        break;
      case Kind::End:
        e->End.Invoke(e);
        End.Invoke(e);
        break;
      case Kind::Complete:
        e->Complete.Invoke(e);
        Complete.Invoke(e);
        break;
      case Kind::Event:
        e->Event.Invoke(e, *p.event);
        Event.Invoke(e, *p.event);
        break;
    }
  }
}

void AnimationState::EndEntry(const std::shared_ptr<TrackEntry>& entry, bool interrupt) {
  if (entry->ended_) return;
  entry->ended_ = true;
  if (interrupt) Queue(Kind::Interrupt, entry);
  Queue(Kind::End, entry);
}

// Only queues events, so slot stays valid throughout, and the caller has to call Drain afterwards.
// In a handover from Update the entry is already the old one's next_, and that link is kept.
void AnimationState::SetCurrent(int track, std::shared_ptr<TrackEntry> entry, bool interrupt) {
  std::shared_ptr<TrackEntry>& slot = Track(track);
  if (slot) {
    EndEntry(slot, interrupt);
    // Entries queued behind the replaced one never start.
    if (slot->next_ != entry) slot->next_.reset();
  }
  slot = std::move(entry);
  slot->started_ = true;
  Queue(Kind::Start, slot);
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
  const SkeletalAnimation* anim = Find(name);
  Track(track);
  auto e = NewEntry(track, anim, loop);
  std::shared_ptr<TrackEntry> old = tracks_[static_cast<size_t>(track)];
  if (old) old->next_.reset();
  SetCurrent(track, e, true);
  Drain();
  return e;
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int track, const std::string& name, bool loop,
                                                         float delay) {
  const SkeletalAnimation* anim = Find(name);
  std::shared_ptr<TrackEntry>& slot = Track(track);
  auto e = NewEntry(track, anim, loop);
  if (!slot) {
    e->delay = std::max(delay, 0.f);
    SetCurrent(track, e, false);
    Drain();
    return e;
  }
  TrackEntry* last = slot.get();
  while (last->next_) last = last->next_.get();
  // Turns a delay relative to the end into a trackTime of the previous entry, which is what Update
  // compares. A looping entry of duration 2 at trackTime 5 gives 2 * (1 + floor(2.5)) = 6, so a
  // delay of -0.5 becomes 5.5.
  if (delay <= 0.f) {
    const float dur = last->animation_->duration;
    float start;
    if (dur <= 0.f)
      start = last->trackTime;
    else if (last->loop)
      start = dur * (1.f + std::floor(last->trackTime / dur));
    else
      start = std::max(dur, last->trackTime);
    delay += start;
  }
  e->delay = std::max(delay, 0.f);
  last->next_ = e;
  return e;
}

std::shared_ptr<TrackEntry> AnimationState::SetEmptyAnimation(int track, float mixDuration) {
  Track(track);
  auto e = NewEntry(track, EmptyAnimation(), false);
  e->empty_ = true;
  e->mixDuration = mixDuration;
  std::shared_ptr<TrackEntry> old = tracks_[static_cast<size_t>(track)];
  if (old) old->next_.reset();
  SetCurrent(track, e, true);
  Drain();
  return e;
}

std::shared_ptr<TrackEntry> AnimationState::AddEmptyAnimation(int track, float mixDuration, float delay) {
  std::shared_ptr<TrackEntry>& slot = Track(track);
  if (!slot) return SetEmptyAnimation(track, mixDuration);
  TrackEntry* last = slot.get();
  while (last->next_) last = last->next_.get();
  auto e = NewEntry(track, EmptyAnimation(), false);
  e->empty_ = true;
  e->mixDuration = mixDuration;
  if (delay <= 0.f) {
    const float dur = last->animation_->duration;
    float start;
    if (dur <= 0.f)
      start = last->trackTime;
    else if (last->loop)
      start = dur * (1.f + std::floor(last->trackTime / dur));
    else
      start = std::max(dur, last->trackTime);
    // Starts early by the mix time: duration 2, mixDuration 0.25 and delay 0 give 1.75.
    delay += start - mixDuration;
  }
  e->delay = std::max(delay, 0.f);
  last->next_ = e;
  return e;
}

void AnimationState::SetEmptyAnimations(float mixDuration) {
  for (size_t i = 0; i < tracks_.size(); ++i)
    if (tracks_[i]) SetEmptyAnimation(static_cast<int>(i), mixDuration);
}

void AnimationState::ClearTrack(int track) {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return;
  // Emptied before End is raised, so a listener already finds nothing on the track.
  std::shared_ptr<TrackEntry> e = std::move(tracks_[static_cast<size_t>(track)]);
  tracks_[static_cast<size_t>(track)].reset();
  if (!e) return;
  e->next_.reset();
  EndEntry(e, false);
  Drain();
}

void AnimationState::ClearTracks() {
  bool was = draining_;
  draining_ = true;  // one drain for all tracks
  for (size_t i = 0; i < tracks_.size(); ++i) {
    std::shared_ptr<TrackEntry> e = std::move(tracks_[i]);
    tracks_[i].reset();
    if (!e) continue;
    e->next_.reset();
    EndEntry(e, false);
  }
  // When a listener called this, true is put back and the Drain below returns at once, leaving the
  // End events to the outer drain.
  draining_ = was;
  Drain();
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
  return tracks_[static_cast<size_t>(track)];
}

// The range excludes its end, so an event exactly where one update stops is raised once, by the
// next. includeEnd closes the range for a finished pass, because the following pass starts again
// from 0.
void AnimationState::RaiseEvents(const std::shared_ptr<TrackEntry>& e, float from, float to,
                                 bool includeEnd) {
  for (const SkeletonEvent& ev : e->animation_->events) {
    if (ev.time < from) continue;
    if (ev.time < to || (includeEnd && ev.time <= to))
      Queue(Kind::Event, e, &ev);
    else
      break;  // events are sorted by time
  }
}

// For a looping entry of duration 1 at trackTime 0.75 and a delta of 0.5, the first turn raises
// events from 0.75 through 1 and queues Complete; the second raises those from 0 up to 0.25 and
// returns.
void AnimationState::AdvanceEntry(const std::shared_ptr<TrackEntry>& e, float delta) {
  const double prev = e->trackTime;
  const double cur = prev + delta;
  e->trackTime = static_cast<float>(cur);
  e->mixTime += delta;
  const double dur = e->animation_->duration;
  if (dur <= 0.0) {
    // A zero-length animation completes at its first update; a looping one at every update
    // that moves time.
    if (e->loopsDone_ > 0 && (!e->loop || delta <= 0.f)) return;
    RaiseEvents(e, 0.f, 0.f, true);
    Queue(Kind::Complete, e);
    ++e->loopsDone_;
    return;
  }
  // One pass at a time: the events of the pass, then its Complete. The pass count is kept, not
  // derived from the time, so rounding can never complete a pass twice. An update that spans more
  // passes than it raises (a loop far shorter than a frame) skips the whole passes between, so
  // one update costs at most kMaxPassesPerUpdate passes whatever the durations.
  constexpr int kMaxPassesPerUpdate = 4;
  for (int pass = 0; pass <= kMaxPassesPerUpdate; ++pass) {
    // trackTime still grows after a non-looping entry has finished, because queued entries are
    // timed against it.
    if (!e->loop && e->loopsDone_ >= 1) return;
    if (pass == kMaxPassesPerUpdate - 1) {
      // Long for the count of passes: beyond it the time itself is meaningless.
      const double reached = std::min(std::floor(cur / dur), 1e15);
      // Jumps to the last whole pass. For duration 1 and a step from 0 to 10.5, three passes are
      // raised, then loopsDone_ goes from 3 to 9, so the tenth pass and the half pass after it are
      // raised and six are skipped.
      if (reached > static_cast<double>(e->loopsDone_) + 1.0) e->loopsDone_ = static_cast<long>(reached) - 1;
    }
    const double base = static_cast<double>(e->loopsDone_) * dur;
    const double end = base + dur;
    const float from = static_cast<float>(std::max(prev, base) - base);
    if (cur < end) {
      RaiseEvents(e, from, static_cast<float>(cur - base), false);
      return;
    }
    RaiseEvents(e, from, static_cast<float>(dur), true);
    Queue(Kind::Complete, e);
    ++e->loopsDone_;
    if (!e->loop) return;
  }
}

void AnimationState::Update(float delta) {
  delta *= timeScale;
  for (size_t i = 0; i < tracks_.size(); ++i) {
    std::shared_ptr<TrackEntry> cur = tracks_[i];
    if (!cur) continue;
    float d = delta * cur->timeScale;
    if (cur->delay > 0.f) {
      cur->delay -= d;
      if (cur->delay > 0.f) continue;
      // The overshoot becomes playing time: a delay of 0.1 and a step of 0.25 leave 0.15.
      d = -cur->delay;
      cur->delay = 0.f;
    }
    // Hand over to queued entries whose start point this update passes.
    for (int guard = 0; guard < 1000; ++guard) {
      std::shared_ptr<TrackEntry> next = cur->next_;
      if (!next || cur->trackTime + d < next->delay) break;
      const float before = std::max(0.f, next->delay - cur->trackTime);
      // The outgoing entry first plays up to the handover point, so its last events come before
      // its Interrupt and End.
      AdvanceEntry(cur, before);
      const float leftover = d - before;
      // While queued, delay is a point on the previous entry's time; left in place, the next
      // Update would count it down as a wait.
      next->delay = 0.f;
      SetCurrent(static_cast<int>(i), next, true);
      // Converts the rest to the new entry's time scale: trackTime 0.9, next->delay 1 and d 0.25
      // leave 0.15, which becomes 0.3 when the scales are 1 and 2. A scale of 0 would divide by
      // zero.
      d = cur->timeScale != 0.f ? leftover / cur->timeScale * next->timeScale : 0.f;
      cur = next;
    }
    AdvanceEntry(cur, d);
  }
  Drain();
}

bool AnimationState::Apply(Skeleton& skeleton) {
  (void)skeleton;
  ++applyCount_;
  return true;
}

}  // namespace engine
