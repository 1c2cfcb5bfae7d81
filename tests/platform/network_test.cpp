/*
 * Runs web requests against a scripted network and checks how each ends: success, a kind of error,
 * a timeout, an abort or no end at all. A test scripts the answer for a URL, sends a request and
 * steps frames until it is done, since latency and timeouts count in virtual time at 60 frames a
 * second. The scripts and the online state belong to the shared world, so a test that makes
 * several independent attempts resets it in between. The last tests cover ownership of a request
 * and the coroutine form.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/runtime/time.h"
#include "engine/tasks/task.h"
#include "engine/testing/world_test.h"
#include "platform/network/web_request.h"

namespace {

using platform::Network;
using platform::WebRequest;
using platform::WebRequestResult;
using platform::WebResponse;

// Scripts are looked up by URL, so scripting and sending must use the same text.
constexpr const char* kUrl = "https://probe.example.com/";

class NetworkTest : public engine::testing::WorldTest {
 protected:
  // The defaults mean "never ended": frame -1 and `InProgress` remain if the callback does not
  // run.
  struct Done {
    int frame = -1;
    WebRequestResult result = WebRequestResult::InProgress;
  };
  // Sends a GET and steps until it ends (at most `frames` frames).
  Done Send(int timeoutSeconds = 0, int frames = 600) {
    auto request = WebRequest::Get(kUrl);
    request->SetTimeout(timeoutSeconds);
    Done done;
    request->SendWebRequest([&](WebRequest& r) {
      done.frame = engine::Time::frameCount();
      done.result = r.result();
    });
    // Sending must not finish the request on the spot, even when the network is offline; callers
    // can rely on the callback coming later.
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->result(), WebRequestResult::InProgress);
    StepUntil([&] { return request->isDone(); }, frames);
    // Kept after the return so the test can read the code, text and error.
    last = request;
    return done;
  }
  std::shared_ptr<WebRequest> last;
};

TEST_F(NetworkTest, ResultKinds) {
  struct {
    const char* what;
    std::function<void()> arrange;
    WebRequestResult result;
    // Zero means no HTTP response arrived. A data processing failure still has 200, because the
    // site answered and the trouble came afterwards.
    long code;
  } rows[] = {
      {"online by default", [] {}, WebRequestResult::Success, 200},
      {"offline", [] { Network::SetOnline(false); }, WebRequestResult::ConnectionError, 0},
      {"offline beats a script",
       [] {
         Network::ScriptResponse(kUrl, WebResponse::Ok("pong"));
         Network::SetOnline(false);
       },
       WebRequestResult::ConnectionError, 0},
      {"status from the site", [] { Network::ScriptResponse(kUrl, WebResponse::Status(503)); },
       WebRequestResult::ProtocolError, 503},
      {"data processing", [] { Network::ScriptResponse(kUrl, WebResponse::DataProcessingFailure()); },
       WebRequestResult::DataProcessingError, 200},
      {"connection refused", [] { Network::ScriptResponse(kUrl, WebResponse::ConnectionFailure()); },
       WebRequestResult::ConnectionError, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Clears the scripts and offline state of the row before, which must happen ahead of
    // `arrange`.
    engine::testing::ResetWorld();
    row.arrange();
    const Done done = Send();
    EXPECT_EQ(done.result, row.result);
    EXPECT_EQ(last->responseCode(), row.code);
    // The error text is empty exactly when the request succeeded.
    EXPECT_EQ(done.result == WebRequestResult::Success, last->error().empty());
  }
}

TEST_F(NetworkTest, LatencyCountsFramesAndVirtualMilliseconds) {
  Network::ScriptResponse(kUrl, WebResponse::Ok("pong").AfterMs(500));
  Done done = Send();
  EXPECT_EQ(done.frame, 30);  // 500 ms at 60 frames a second
  EXPECT_EQ(last->text(), "pong");

  // Also sets the frame count back; without it the second request would start at frame 30 and end
  // at 34, not 4.
  engine::testing::ResetWorld();
  // With the milliseconds at zero, the four frames alone decide when the answer comes.
  Network::ScriptResponse(kUrl, WebResponse::Ok().AfterFrames(4).AfterMs(0));
  done = Send();
  EXPECT_EQ(done.frame, 4);
}

TEST_F(NetworkTest, ASilentServerEndsAtTheTimeoutAsAConnectionError) {
  Network::ScriptResponse(kUrl, WebResponse::Hang());
  const Done done = Send(5);
  EXPECT_EQ(done.result, WebRequestResult::ConnectionError);
  EXPECT_EQ(last->error(), "Request timeout");
  // 5 seconds at 60 frames a second.
  EXPECT_EQ(done.frame, 300);

  // Without a timeout it stays in progress.
  engine::testing::ResetWorld();
  Network::ScriptResponse(kUrl, WebResponse::Hang());
  // A timeout of 0 means no limit; 900 frames are 15 seconds, three times the limit used above.
  EXPECT_EQ(Send(0, 900).frame, -1);
  EXPECT_EQ(last->result(), WebRequestResult::InProgress);
}

TEST_F(NetworkTest, ASlowAnswerLosesToTheTimeout) {
  // The answer is due at frame 360, the timeout at 300. Stepping 120 more frames reaches 420, so
  // the late answer has had its chance to overwrite the result.
  Network::ScriptResponse(kUrl, WebResponse::Ok().AfterMs(6000));
  EXPECT_EQ(Send(5).result, WebRequestResult::ConnectionError);
  Step(120);  // the late answer changes nothing
  EXPECT_EQ(last->error(), "Request timeout");
}

TEST_F(NetworkTest, LosingTheNetworkInFlightFailsTheRequest) {
  Network::ScriptResponse(kUrl, WebResponse::Ok().AfterMs(1000));
  auto request = WebRequest::Get(kUrl);
  request->SendWebRequest();
  // Ten frames are about 167 ms of the 1000, so the request is still under way when the network
  // goes.
  Step(10);
  Network::SetOnline(false);
  StepUntil([&] { return request->isDone(); });
  EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
}

TEST_F(NetworkTest, OneShotScriptsComeBeforeTheStandingOne) {
  Network::ScriptResponse(kUrl, WebResponse::Ok("standing"));
  // Used up by the first send although it was scripted second; the standing answer serves the
  // next.
  Network::ScriptOnce(kUrl, WebResponse::Status(404));
  EXPECT_EQ(Send().result, WebRequestResult::ProtocolError);
  EXPECT_EQ(Send().result, WebRequestResult::Success);
  EXPECT_EQ(last->text(), "standing");
  EXPECT_EQ(Network::Recorder().Count("Send"), 2);
  EXPECT_EQ(Network::Recorder().Last("Send")->args["url"], kUrl);
}

TEST_F(NetworkTest, AbandonedAndAbortedRequests) {
  int calls = 0;
  {
    // The sole owner of this request goes at the end of the block, and its callback must then
    // never run.
    auto dropped = WebRequest::Get(kUrl);
    dropped->SendWebRequest([&](WebRequest&) { ++calls; });
  }
  auto aborted = WebRequest::Get(kUrl);
  // The amounts tell the outcomes apart: 1 for the dropped request, 10 for the abort, 100 for any
  // other ending. A final 10 means one abort and nothing else.
  aborted->SendWebRequest([&](WebRequest& r) { calls += r.error() == "Request aborted" ? 10 : 100; });
  aborted->Abort();
  // `Abort` ends the request at once, but its callback still waits for a frame.
  EXPECT_TRUE(aborted->isDone());
  EXPECT_EQ(calls, 0);
  Step(30);
  EXPECT_EQ(calls, 10);
  // A request can be sent once; sending it again is a caller's error, even after an abort.
  EXPECT_THROW(aborted->SendWebRequest(), std::logic_error);
}

// `out` is written after the coroutine resumes, so the caller's variable must live until the task
// is complete.
engine::Task<> Probe(WebRequestResult& out) {
  // The request is a temporary: the network keeps it while it is awaited.
  out = co_await WebRequest::Get(kUrl)->SendAsync();
}

TEST_F(NetworkTest, AwaitableForm) {
  WebRequestResult result = WebRequestResult::InProgress;
  auto task = Probe(result);
  // The coroutine is suspended at its await, because the answer needs a frame.
  EXPECT_FALSE(task.IsCompleted());
  ASSERT_TRUE(StepUntil([&] { return task.IsCompleted(); }));
  EXPECT_EQ(result, WebRequestResult::Success);
}

}  // namespace
