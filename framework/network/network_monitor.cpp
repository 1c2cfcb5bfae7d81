/*
 * Keeps a yes-or-no answer on connectivity through a probe routine that repeats until it is
 * stopped. Each finished probe hands its result to SetConnectedToInternet, which tells the
 * listeners. Stopping ends the routine but leaves the last answer in place.
 */
#include "framework/network/network_monitor.h"

#include <memory>
#include <string>

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "platform/network/web_request.h"

namespace framework {

ENGINE_REGISTER(NetworkMonitor).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(checkInterval));

void NetworkMonitor::StartMonitorInternet() {
  // Without this, a second start would leave two routines probing side by side.
  StopMonitorInternet();
  monitorCor = StartCoroutine(MonitorRoutine());
}

void NetworkMonitor::StopMonitorInternet() {
  if (monitorCor.IsValid()) StopCoroutine(monitorCor);
  monitorCor = {};
}

void NetworkMonitor::SetConnectedToInternet(bool value) {
  // connected starts as false, so a first probe that fails is neither logged nor raised.
  if (connected == value) return;
  connected = value;
  engine::Log::Info(std::string("Connection Status Changed: ") + (value ? "True" : "False"));
  OnConnectionStatusChange.Invoke(value);
}

engine::Routine NetworkMonitor::MonitorRoutine() {
  while (true) {
    co_yield engine::WaitForEndOfFrame{};
    auto request = platform::WebRequest::Get(kProbeUrl);
    request->SetTimeout(kRequestTimeout);
    request->SendWebRequest();
    // The local keeps the request alive; a raw capture keeps the temporary trivial, which GCC 12
    // needs for temporaries inside a co_yield.
    co_yield engine::WaitUntilRoutine{[r = request.get()] { return r->isDone(); }};
    // Any result but Success counts as offline.
    SetConnectedToInternet(request->result() == platform::WebRequestResult::Success);
    request.reset();
    co_yield engine::WaitForSeconds{checkInterval};
  }
}

}  // namespace framework
