#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/type_info.h"
#include "engine/core/ref.h"

namespace scripting {
class VisualAction;
}

namespace game {

// Marks of the analytics records. Every event record is an IEventData, the user-property record an
// IUserPropertyData; a record that is only an IMachineLearningEventData is part of the vocabulary but
// no tracker operation takes it.
// They carry nothing, so records stay plain aggregates.
class IEventData {};
class IUserPropertyData {};
class IMachineLearningEventData {};

// A record handed to the tracker together with its registered description, so that the tracker can
// read its fields in declaration order. It converts only from records carrying the mark, which is
// what keeps other records out of the tracker at compile time.
template <typename Mark>
class TrackedRecord {
 public:
  template <std::derived_from<Mark> R>
  TrackedRecord(const R& record) : type_(&engine::TypeOf<R>()), record_(&record) {}

  const engine::TypeInfo& Type() const { return *type_; }
  // The record itself, addressed as its registered type.
  const void* Address() const { return record_; }

 private:
  const engine::TypeInfo* type_;
  const void* record_;
};

// Turns analytics records into analytics events and user properties. The context creates one at
// start-up (CreateTracker) and keeps it for the life of the process.
class IAnalyticTracker {
 public:
  virtual ~IAnalyticTracker() = default;
  virtual void LogEvent(TrackedRecord<IEventData> e) = 0;
  virtual void SetUserProperties(TrackedRecord<IUserPropertyData> property) = 0;
};

// A tracker that sends nothing: what CreateTracker gives when no analytics is linked in.
class NullAnalyticTracker final : public IAnalyticTracker {
 public:
  void LogEvent(TrackedRecord<IEventData>) override {}
  void SetUserProperties(TrackedRecord<IUserPropertyData>) override {}
};

// The analytics library installs the tracker's maker when it is linked in; the context only asks.
using TrackerFactory = std::function<std::unique_ptr<IAnalyticTracker>()>;
void SetTrackerFactory(TrackerFactory factory);
const TrackerFactory& InstalledTrackerFactory();
// A new tracker from the installed maker, or a NullAnalyticTracker when none is installed.
std::unique_ptr<IAnalyticTracker> CreateTracker();

// The recorder of the order in which the player completes a level's logged steps (a component of
// the game scene). The game scene hands it the level's step list when the level starts, clears it
// before the level object goes, and reads the record when the level ends or is left.
class ISequenceActionLogger {
 public:
  virtual ~ISequenceActionLogger() = default;
  virtual void SetActions(const std::vector<engine::Ref<scripting::VisualAction>>& visualActions) = 0;
  // The record in exactly as many chunks as the recorder hands out (five unless the scene says
  // otherwise), each under 100 characters unless one step name alone is longer.
  virtual std::vector<std::string> GetSequenceAction() const = 0;
  virtual void ClearActions() = 0;
};

}  // namespace game
