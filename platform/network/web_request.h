#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/tasks/task.h"
#include "platform/core/sdk.h"

namespace platform {

enum class WebRequestResult {
  InProgress = 0,
  Success = 1,
  ConnectionError = 2,
  ProtocolError = 3,
  DataProcessingError = 4
};
const char* ToString(WebRequestResult result);

// What the simulated network answers to a request. Latency: the answer comes once both the frames
// and the milliseconds (unscaled virtual time) have passed; negative values take the network's.
struct WebResponse {
  WebRequestResult result = WebRequestResult::Success;
  long responseCode = 200;
  std::string body;
  std::string error;
  bool never = false;  // the server never answers: the request ends only by its timeout
  int latencyFrames = -1;
  double latencyMs = -1.0;

  static WebResponse Ok(std::string body = {});
  // An HTTP status; 400 and above end as a protocol error.
  static WebResponse Status(long code, std::string body = {});
  static WebResponse ConnectionFailure(std::string error = "Cannot connect to destination host");
  static WebResponse DataProcessingFailure(std::string error = "Data processing error");
  static WebResponse Hang();
  WebResponse AfterMs(double ms) const;
  WebResponse AfterFrames(int frames) const;
};

// One web request over the simulated network. Keep the request while it runs: a request nobody
// holds any more is abandoned and its callback never runs.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  static std::shared_ptr<WebRequest> Get(std::string url);
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body);

  // Seconds; 0 waits for ever.
  void SetTimeout(int seconds) { timeout_ = seconds < 0 ? 0 : seconds; }
  int timeout() const { return timeout_; }

  // Sends the request; the answer arrives on a later frame, never inside this call, and then
  // onDone runs on the main thread. A second send is an error (std::logic_error).
  void SendWebRequest(std::function<void(WebRequest&)> onDone = {});
  // The awaitable form: completes with the result kind when the request is done.
  engine::Task<WebRequestResult> SendAsync();
  // Ends a running request at once as a connection error "Request aborted"; its callback comes on
  // the next frame.
  void Abort();

  const std::string& url() const { return url_; }
  const std::string& method() const { return method_; }
  bool isDone() const { return done_; }
  WebRequestResult result() const { return result_; }
  long responseCode() const { return responseCode_; }
  const std::string& text() const { return text_; }
  const std::string& error() const { return error_; }

  WebRequest(std::string method, std::string url, std::string body);

 private:
  void Finish(WebRequestResult result, long code, std::string text, std::string error);

  std::string method_, url_, body_;
  int timeout_ = 0;
  bool sent_ = false;
  bool done_ = false;
  WebRequestResult result_ = WebRequestResult::InProgress;
  long responseCode_ = 0;
  std::string text_, error_;
  std::function<void(WebRequest&)> onDone_;
};

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// The simulated network: up by default, answering every address with 200 and an empty body
// after a short latency. Scripts answer chosen addresses.
class Network {
 public:
  static bool Online();
  static void SetOnline(bool online);
  static NetworkReachability Reachability();

  // The latency of answers that do not set their own (default 0 frames, that is the next frame,
  // and 80 ms).
  static void SetLatency(int frames, double ms);

  // Every request to the address gets this answer.
  static void ScriptResponse(const std::string& url, WebResponse response);
  // The next request to the address gets this answer, ahead of the standing one; several queue up.
  static void ScriptOnce(const std::string& url, WebResponse response);

  // "Send" {"method", "url", "timeout"} per request.
  static const platform::Recorder& Recorder();
  static void Reset();

 private:
  friend class WebRequest;
  static WebResponse ResponseFor(const std::string& url);
};

}  // namespace platform
