#pragma once

#include <memory>
#include <string>

namespace analytics {

// One analytics event being put together; Track sends it.
class IEvent {
 public:
  virtual ~IEvent() = default;
  virtual IEvent& AddStringParam(const std::string& name, const std::string& value) = 0;
  virtual void Track() = 0;
};

// The seam to the analytics service.
class ITrackingProvider {
 public:
  virtual ~ITrackingProvider() = default;
  virtual bool IsReady() const = 0;
  virtual ITrackingProvider& SetUserProperty(const std::string& id, const std::string& value) = 0;
  virtual std::unique_ptr<IEvent> NewEvent(const std::string& id) = 0;
};

}  // namespace analytics
