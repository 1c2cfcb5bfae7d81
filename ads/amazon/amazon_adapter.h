#pragma once

#include <memory>
#include <string>

#include "framework/ads/ad_decorators.h"
#include "platform/ads/header_bidding_sdk.h"

namespace ads {

// The facade decorator of header bidding: Initialize starts the header-bidding SDK before the
// wrapped facade's own initialisation; every other operation passes to the wrapped facade, so the
// setters of the decorated facade fill the wrapped one.
class AmazonAdapter : public framework::AdapterDecorator {
 public:
  // Initialises the header-bidding SDK with the app id, tells it which mediation platform receives
  // its bids, then awaits the wrapped facade's Initialize.
  engine::Task<> Initialize() override;

  // The header-bidding SDK's identifier of the mediation platform that receives the bids.
  virtual platform::MediationNetwork AdNetwork() const = 0;

 protected:
  AmazonAdapter(std::string amazonAppId, std::shared_ptr<framework::IAdAdapter> adapter);

  const std::string amazonAppId;
};

class AmazonMaxAdapter final : public AmazonAdapter {
 public:
  AmazonMaxAdapter(std::string amazonAppId, std::shared_ptr<framework::IAdAdapter> adapter);

  platform::MediationNetwork AdNetwork() const override { return platform::MediationNetwork::MaxMediation; }
};

}  // namespace ads
