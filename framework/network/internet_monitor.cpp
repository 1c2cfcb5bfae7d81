#include "framework/network/internet_monitor.h"

#include <exception>
#include <memory>
#include <string>

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "platform/network/web_request.h"

namespace framework {

ENGINE_REGISTER(UnityInternetMonitor).Base<engine::Behaviour>();

engine::Ref<UnityInternetMonitor> UnityInternetMonitor::instance_;
engine::WaitForSeconds UnityInternetMonitor::waitForSecs_{};
int UnityInternetMonitor::timeout_ = 0;
int UnityInternetMonitor::currentDomainIndex_ = 0;

namespace {
const bool kReset = [] {
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { UnityInternetMonitor::ResetStatics(); });
  return true;
}();
}  // namespace

const char* ToString(InternetState state) {
  switch (state) {
    case InternetState::Unknown:
      return "Unknown";
    case InternetState::Available:
      return "Available";
    case InternetState::Unavailable:
      return "Unavailable";
  }
  return "Unknown";
}

const std::vector<std::string>& UnityInternetMonitor::PingDomains() {
  static const std::vector<std::string> domains{"https://www.google.com"};
  return domains;
}

void UnityInternetMonitor::ResetStatics() {
  (void)kReset;
  instance_.Reset();
  waitForSecs_ = {};
  timeout_ = 0;
  currentDomainIndex_ = 0;
}

UnityInternetMonitor* UnityInternetMonitor::New(std::uint16_t pingInterval, std::uint16_t pingTimeout) {
  (void)kReset;
  if (UnityInternetMonitor* old = instance_.get()) {
    if (old->isMonitoring_) {
      old->StopCoroutine(old->monitorCor);
      old->isMonitoring_ = false;
    }
    engine::Object::Destroy(old->gameObject());
  }
  timeout_ = pingTimeout;
  auto* go = engine::GameObject::Create(kObjectName);
  auto* monitor = go->AddComponent<UnityInternetMonitor>();
  instance_ = monitor;
  engine::Object::DontDestroyOnLoad(go);
  waitForSecs_ = engine::WaitForSeconds{static_cast<float>(pingInterval)};
  return monitor;
}

void UnityInternetMonitor::StartMonitor() {
  if (isMonitoring_) return;
  monitorCor = StartCoroutine(MonitorRoutine());
  // A routine that could not start (inactive object) leaves the monitor idle.
  isMonitoring_ = monitorCor.IsValid();
}

void UnityInternetMonitor::StopMonitor() {
  if (!isMonitoring_) return;
  StopCoroutine(monitorCor);
  isMonitoring_ = false;
}

void UnityInternetMonitor::OnDisable() { isMonitoring_ = false; }

void UnityInternetMonitor::Raise(InternetState state) {
  // A failing listener must not end the probing for everyone else.
  try {
    OnNetworkStateChanged.Invoke(state);
  } catch (const std::exception& e) {
    engine::Log::Exception(std::string("Internet state listener failed: ") + e.what());
  } catch (...) {
    engine::Log::Exception("Internet state listener failed");
  }
}

engine::Routine UnityInternetMonitor::MonitorRoutine() {
  while (true) {
    const auto& domains = PingDomains();
    const std::string& url = domains[static_cast<size_t>(currentDomainIndex_)];
    currentDomainIndex_ = (currentDomainIndex_ + 1) % static_cast<int>(domains.size());

    auto request = platform::WebRequest::Get(url);
    request->SetTimeout(timeout_);
    request->SendWebRequest();
    // The local keeps the request alive; a raw capture keeps the temporary trivial, which GCC 12
    // needs for temporaries inside a co_yield.
    co_yield engine::WaitUntilRoutine{[r = request.get()] { return r->isDone(); }};
    if (request->result() == platform::WebRequestResult::InProgress) co_yield nullptr;

    // Only a failure to connect (a timeout is one) means no internet; any answer from the site,
    // even an error status, proves the way there works.
    const InternetState state = request->result() == platform::WebRequestResult::ConnectionError
                                    ? InternetState::Unavailable
                                    : InternetState::Available;
    if (currentInternetState_ == InternetState::Unknown || currentInternetState_ != state) Raise(state);
    currentInternetState_ = state;

    co_yield waitForSecs_;
    request.reset();
  }
}

}  // namespace framework
