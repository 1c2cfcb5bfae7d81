#include "ads/amazon/amazon_adapter.h"

#include <utility>

namespace ads {

AmazonAdapter::AmazonAdapter(std::string amazonAppId, std::shared_ptr<framework::IAdAdapter> adapter)
    : AdapterDecorator(std::move(adapter)), amazonAppId(std::move(amazonAppId)) {}

engine::Task<> AmazonAdapter::Initialize() {
  platform::HeaderBiddingSdk::Initialize(amazonAppId);
  platform::HeaderBiddingSdk::SetMediationNetworkInfo(platform::HeaderBiddingNetworkInfo{AdNetwork()});
  // Started here, before any wait, so the decorator is not touched after it.
  engine::Task<> inner = AdapterDecorator::Initialize();
  co_await inner;
}

AmazonMaxAdapter::AmazonMaxAdapter(std::string amazonAppId, std::shared_ptr<framework::IAdAdapter> adapter)
    : AmazonAdapter(std::move(amazonAppId), std::move(adapter)) {}

}  // namespace ads
