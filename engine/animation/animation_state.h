#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/skeleton.h"
#include "engine/events/event.h"

namespace engine {

class AnimationState;

// One animation playing (or queued) on a track of an animation state.
class TrackEntry {
 public:
  const SkeletalAnimation& animation() const { return *animation_; }
  const std::string& animationName() const { return animation_->name; }
  int trackIndex() const { return trackIndex_; }

  // True once the entry has played to the end of its animation (for a looping entry: once the
  // first loop is done).
  bool IsComplete() const { return trackTime >= animation_->duration; }
  bool isEmptyAnimation() const { return empty_; }
  // Where in the animation the entry is: animationStart plus the track time, wrapped for looping
  // entries, clamped to the duration otherwise.
  float AnimationTime() const;
  // The entry queued to follow this one on its track.
  std::shared_ptr<TrackEntry> next() const { return next_; }

  bool loop = false;
  float timeScale = 1.f;
  float trackTime = 0.f;  // seconds played, scaled by the time scales
  float delay = 0.f;      // seconds left before a queued entry starts (relative to the previous start)
  float mixDuration = 0.f;
  float mixTime = 0.f;
  float alpha = 1.f;
  // Where in the animation the entry's time starts, and the animation time it was last applied at.
  // A scrubbing step freezes an entry (time scale 0) and sets both to show the pose at one time.
  float animationStart = 0.f;
  float animationLast = -1.f;

  engine::Event<TrackEntry*> Start;
  engine::Event<TrackEntry*> Interrupt;
  engine::Event<TrackEntry*> End;
  engine::Event<TrackEntry*> Complete;
  // A keyed event of the animation was passed.
  engine::Event<TrackEntry*, const SkeletonEvent&> Event;

 private:
  friend class AnimationState;
  const SkeletalAnimation* animation_ = nullptr;
  std::shared_ptr<const SkeletonData> data_;  // keeps animation_ alive
  int trackIndex_ = 0;
  bool empty_ = false;
  long loopsDone_ = 0;  // passes completed (a non-looping entry completes once)
  bool started_ = false;
  bool ended_ = false;
  std::shared_ptr<TrackEntry> next_;
};

// Tracks of animations over one skeleton's data. Update advances them by a delta scaled by the
// state's and each entry's time scale; keyed events, Complete (at the end of every loop of a
// looping entry, once for other entries), Start, Interrupt and End are raised on the entry and
// then on the state. Listeners may change the tracks; the events are raised after the change of
// state that caused them, in order.
class AnimationState {
 public:
  explicit AnimationState(std::shared_ptr<const SkeletonData> data);

  // Replaces what plays on the track. Throws std::invalid_argument when the skeleton data has no
  // animation of that name (the track is left as it was).
  std::shared_ptr<TrackEntry> SetAnimation(int track, const std::string& name, bool loop);
  // Queues after the last entry of the track. delay > 0: seconds after the previous entry started;
  // delay <= 0: when the previous entry reaches its end (the end of its current loop when
  // looping), plus delay. On an empty track it plays at once (after delay, when positive).
  std::shared_ptr<TrackEntry> AddAnimation(int track, const std::string& name, bool loop, float delay);
  std::shared_ptr<TrackEntry> SetEmptyAnimation(int track, float mixDuration);
  std::shared_ptr<TrackEntry> AddEmptyAnimation(int track, float mixDuration, float delay);
  void SetEmptyAnimations(float mixDuration);
  void ClearTrack(int track);
  void ClearTracks();
  // The entry playing on the track; null when the track is empty.
  std::shared_ptr<TrackEntry> GetCurrent(int track) const;
  int trackCount() const { return static_cast<int>(tracks_.size()); }

  void Update(float delta);
  // Applies the tracks to the skeleton (headless: nothing to pose); counts calls for tests.
  bool Apply(Skeleton& skeleton);
  int applyCount() const { return applyCount_; }

  const SkeletonData& data() const { return *data_; }

  float timeScale = 1.f;

  engine::Event<TrackEntry*> Start;
  engine::Event<TrackEntry*> Interrupt;
  engine::Event<TrackEntry*> End;
  engine::Event<TrackEntry*> Complete;
  // A keyed event of the animation was passed.
  engine::Event<TrackEntry*, const SkeletonEvent&> Event;

 private:
  enum class Kind { Start, Interrupt, End, Complete, Event };
  struct Pending {
    Kind kind;
    std::shared_ptr<TrackEntry> entry;
    const SkeletonEvent* event;
  };

  std::shared_ptr<TrackEntry> NewEntry(int track, const SkeletalAnimation* anim, bool loop);
  const SkeletalAnimation* Find(const std::string& name) const;
  void SetCurrent(int track, std::shared_ptr<TrackEntry> entry, bool interrupt);
  void EndEntry(const std::shared_ptr<TrackEntry>& entry, bool interrupt);
  void Queue(Kind kind, const std::shared_ptr<TrackEntry>& entry, const SkeletonEvent* ev = nullptr);
  void Drain();
  // Advances one entry by delta seconds of its own time, queueing its keyed events and completions.
  void AdvanceEntry(const std::shared_ptr<TrackEntry>& e, float delta);
  void RaiseEvents(const std::shared_ptr<TrackEntry>& e, float from, float to, bool includeEnd);
  std::shared_ptr<TrackEntry>& Track(int track);

  std::shared_ptr<const SkeletonData> data_;
  std::vector<std::shared_ptr<TrackEntry>> tracks_;
  std::vector<Pending> pending_;
  bool draining_ = false;
  int applyCount_ = 0;
};

}  // namespace engine
