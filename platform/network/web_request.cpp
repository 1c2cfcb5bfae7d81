/*
 * Simulates web requests without a network. Sending picks the scripted answer for the address at
 * once and queues its delivery, with an optional timeout queued beside it; whichever runs first
 * finishes the request and the other finds it done and does nothing. Queued work holds requests
 * weakly, so the caller must keep a request alive, except in the awaitable form, where the shared
 * state holds it until its callback runs. Going offline overrides the scripts both at sending and
 * at arrival.
 */
#include "platform/network/web_request.h"

#include <deque>
#include <map>
#include <stdexcept>
#include <utility>

#include "engine/runtime/runtime.h"

namespace platform {
namespace {

struct NetworkState {
  bool online = true;
  int latencyFrames = 0;
  double latencyMs = 80.0;
  // Keyed by the exact address text, query string included.
  std::map<std::string, WebResponse> standing;
  std::map<std::string, std::deque<WebResponse>> once;
  // Requests awaited as tasks, held until they end so a temporary request still answers.
  std::vector<std::shared_ptr<WebRequest>> awaited;
  platform::Recorder recorder;
};

NetworkState& N() {
  static NetworkState state;
  return state;
}

const bool kReset = [] {
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { Network::Reset(); });
  return true;
}();

}  // namespace

const char* ToString(WebRequestResult result) {
  switch (result) {
    case WebRequestResult::InProgress:
      return "InProgress";
    case WebRequestResult::Success:
      return "Success";
    case WebRequestResult::ConnectionError:
      return "ConnectionError";
    case WebRequestResult::ProtocolError:
      return "ProtocolError";
    case WebRequestResult::DataProcessingError:
      return "DataProcessingError";
  }
  return "?";
}

WebResponse WebResponse::Ok(std::string body) {
  WebResponse r;
  r.body = std::move(body);
  return r;
}

WebResponse WebResponse::Status(long code, std::string body) {
  WebResponse r;
  r.responseCode = code;
  r.body = std::move(body);
  // 404 becomes a protocol error with the text "HTTP/1.1 404", while 302 stays a success.
  if (code >= 400) {
    r.result = WebRequestResult::ProtocolError;
    r.error = "HTTP/1.1 " + std::to_string(code);
  }
  return r;
}

WebResponse WebResponse::ConnectionFailure(std::string error) {
  WebResponse r;
  r.result = WebRequestResult::ConnectionError;
  r.responseCode = 0;
  r.error = std::move(error);
  return r;
}

WebResponse WebResponse::DataProcessingFailure(std::string error) {
  WebResponse r;
  r.result = WebRequestResult::DataProcessingError;
  r.error = std::move(error);
  return r;
}

WebResponse WebResponse::Hang() {
  WebResponse r;
  r.never = true;
  return r;
}

WebResponse WebResponse::AfterMs(double ms) const {
  // Works on a copy, so one response can serve as the base for several timings. A negative value
  // goes back to the network's latency.
  WebResponse r = *this;
  r.latencyMs = ms;
  return r;
}

WebResponse WebResponse::AfterFrames(int frames) const {
  WebResponse r = *this;
  r.latencyFrames = frames;
  return r;
}

WebRequest::WebRequest(std::string method, std::string url, std::string body)
    : method_(std::move(method)), url_(std::move(url)), body_(std::move(body)) {}

// Sending relies on shared ownership: the weak pointer it takes is empty for a request not held by
// a shared_ptr, and the answer would then be dropped.
std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::make_shared<WebRequest>("GET", std::move(url), std::string());
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body) {
  return std::make_shared<WebRequest>("POST", std::move(url), std::move(body));
}

void WebRequest::SendWebRequest(std::function<void(WebRequest&)> onDone) {
  if (sent_) throw std::logic_error("WebRequest to '" + url_ + "' was already sent");
  sent_ = true;
  onDone_ = std::move(onDone);
  N().recorder.Record("Send", {{"method", method_}, {"url", url_}, {"timeout", timeout_}});

  // Takes a one-time answer off its queue now, so requests consume answers in the order they are
  // sent, not the order they finish.
  WebResponse response = Network::ResponseFor(url_);
  std::weak_ptr<WebRequest> weak = weak_from_this();
  // Frames and milliseconds fall back separately: AfterMs(250) on a default network waits 0 frames
  // and 0.25 s.
  const int frames = response.latencyFrames >= 0 ? response.latencyFrames : N().latencyFrames;
  const double ms = response.latencyMs >= 0 ? response.latencyMs : N().latencyMs;

  // A hanging response queues no answer; with a timeout of 0 only Abort can then end the request.
  if (!response.never) {
    Dispatcher::PostAfter(
        [weak, response] {
          auto self = weak.lock();
          if (!self || self->done_) return;
          // A network lost while the request was on its way fails it.
          if (!N().online && response.result != WebRequestResult::ConnectionError) {
            self->Finish(WebRequestResult::ConnectionError, 0, {}, "Cannot resolve destination host");
          } else {
            // A scripted connection error comes this way even when offline, so it keeps its own
            // error text.
            self->Finish(response.result, response.responseCode, response.body, response.error);
          }
        },
        frames, ms / 1000.0);
  }
  // The timeout is read at sending; a later SetTimeout does not change this request.
  if (timeout_ > 0) {
    Dispatcher::PostAfter(
        [weak] {
          auto self = weak.lock();
          if (!self || self->done_) return;
          self->Finish(WebRequestResult::ConnectionError, 0, {}, "Request timeout");
        },
        1, static_cast<double>(timeout_));
  }
}

engine::Task<WebRequestResult> WebRequest::SendAsync() {
  engine::TaskCompletionSource<WebRequestResult> source;
  auto self = shared_from_this();
  // Callers often await a temporary. Without this entry it would die at the end of their
  // expression and the task would never complete.
  N().awaited.push_back(self);
  SendWebRequest([source](WebRequest& r) mutable {
    const WebRequestResult result = r.result();
    // Erasing the entry may drop the last other owner, so this one keeps the request alive while
    // its callback runs.
    std::shared_ptr<WebRequest> keep = r.shared_from_this();
    std::erase_if(N().awaited, [&r](const auto& p) { return p.get() == &r; });
    source.TrySetResult(result);
  });
  return source.GetTask();
}

void WebRequest::Abort() {
  if (done_ || !sent_) return;
  // Ended now; the callback still comes on a later frame, like every answer.
  auto cb = std::move(onDone_);
  // A moved-from std::function has an unspecified state; clearing it makes sure that Finish does
  // not run the callback inside this call.
  onDone_ = nullptr;
  Finish(WebRequestResult::ConnectionError, 0, {}, "Request aborted");
  if (cb) {
    std::weak_ptr<WebRequest> weak = weak_from_this();
    Dispatcher::Post([weak, cb = std::move(cb)] {
      if (auto self = weak.lock()) cb(*self);
    });
  }
}

void WebRequest::Finish(WebRequestResult result, long code, std::string text, std::string error) {
  // Set before the callback runs, so the callback sees a finished request and an Abort from within
  // it does nothing.
  done_ = true;
  result_ = result;
  responseCode_ = code;
  text_ = std::move(text);
  error_ = std::move(error);
  if (auto cb = std::move(onDone_)) cb(*this);
}

bool Network::Online() { return N().online; }
void Network::SetOnline(bool online) {
  (void)kReset;
  N().online = online;
}

NetworkReachability Network::Reachability() {
  return N().online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Network::SetLatency(int frames, double ms) {
  // Clamped because a negative value means "use the network's" in a response, and the network has
  // nothing further to fall back on.
  N().latencyFrames = frames < 0 ? 0 : frames;
  N().latencyMs = ms < 0 ? 0 : ms;
}

void Network::ScriptResponse(const std::string& url, WebResponse response) {
  N().standing[url] = std::move(response);
}

void Network::ScriptOnce(const std::string& url, WebResponse response) {
  N().once[url].push_back(std::move(response));
}

WebResponse Network::ResponseFor(const std::string& url) {
  auto& s = N();
  WebResponse response;
  // One-time answers go first, oldest first, then the standing one, then the default 200 with an
  // empty body.
  if (auto it = s.once.find(url); it != s.once.end() && !it->second.empty()) {
    response = std::move(it->second.front());
    it->second.pop_front();
  } else if (auto st = s.standing.find(url); st != s.standing.end()) {
    response = st->second;
  }
  if (!s.online) {
    // No route: the failure comes quickly, whatever the server would have said.
    WebResponse down = WebResponse::ConnectionFailure("Cannot resolve destination host");
    // Only the scripted frame count survives: an answer set to 3 frames and 5000 ms fails after 3
    // frames and the network's own milliseconds. A one-time answer is used up even so, and a
    // hanging one fails instead of hanging.
    down.latencyFrames = response.latencyFrames;
    return down;
  }
  return response;
}

const platform::Recorder& Network::Recorder() { return N().recorder; }

void Network::Reset() {
  (void)kReset;
  // The old state is destroyed at the end of this function, once the new one is in place, so
  // anything released with the held requests that calls back into Network meets a complete state.
  auto old = std::move(N());
  N() = NetworkState{};
}

}  // namespace platform
