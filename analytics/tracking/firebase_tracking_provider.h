#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analytics/tracking/tracking_provider.h"
#include "platform/core/sdk.h"

namespace analytics {

// An event for the analytics SDK: its parameters go out in the order they were added.
class FirebaseEvent : public IEvent {
 public:
  explicit FirebaseEvent(std::string id) : id_(std::move(id)) {}

  IEvent& AddStringParam(const std::string& name, const std::string& value) override;
  // One log-event call with the id and every parameter.
  void Track() override;

  const std::string& id() const { return id_; }
  const std::vector<platform::Param>& parameters() const { return parameters_; }

 private:
  std::string id_;
  std::vector<platform::Param> parameters_;
};

// The provider over the analytics SDK; it is ready from its creation on.
class FirebaseTrackingProvider : public ITrackingProvider {
 public:
  bool IsReady() const override { return isReady_; }
  ITrackingProvider& SetUserProperty(const std::string& id, const std::string& value) override;
  std::unique_ptr<IEvent> NewEvent(const std::string& id) override;

 private:
  bool isReady_ = true;
};

}  // namespace analytics
