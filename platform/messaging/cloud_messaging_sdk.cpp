/*
 * Simulates push messaging: listeners are kept in two events, and tokens and messages reach them
 * through the shared Dispatcher on a later frame. The first token listener triggers a single
 * registration, whose scripted outcome decides whether the token event is raised. Deliveries look
 * up the shared state when they arrive, not when they were queued.
 */
#include "platform/messaging/cloud_messaging_sdk.h"

#include <memory>
#include <utility>

#include "engine/log/log.h"
#include "engine/runtime/runtime.h"

namespace platform {
namespace {

struct MessagingState {
  // Held by pointer: a listener may reset the SDK while an event is being raised.
  std::shared_ptr<engine::Event<const TokenReceivedEventArgs&>> tokenReceived =
      std::make_shared<engine::Event<const TokenReceivedEventArgs&>>();
  std::shared_ptr<engine::Event<const MessageReceivedEventArgs&>> messageReceived =
      std::make_shared<engine::Event<const MessageReceivedEventArgs&>>();
  bool registrationStarted = false;
  Outcome token = Outcome::Succeed(10);
  std::string tokenText = "fcm:dGVzdC1kZXZpY2UtcmVnaXN0cmF0aW9uLXRva2Vu";
  platform::Recorder recorder;
};

MessagingState& M() {
  static MessagingState state;
  return state;
}

const bool kReset = [] {
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { CloudMessagingSdk::Reset(); });
  return true;
}();

}  // namespace

engine::ListenerToken CloudMessagingSdk::AddTokenReceived(TokenListener listener) {
  (void)kReset;
  M().recorder.Record("AddTokenReceived");
  auto token = M().tokenReceived->Add(std::move(listener));
  // Later listeners share the one pending answer. Once it has been delivered, adding a listener
  // does not raise the event again until a Reset clears this flag.
  if (!M().registrationStarted) {
    M().registrationStarted = true;
    // The outcome is handed over here, so ScriptToken has to come before the first listener. The
    // token text is read on arrival, so SetToken still counts until then.
    Dispatcher::Answer(M().token, [](const SdkResult& r) {
      if (!r.ok) {
        // A failure reaches no listener and starts no new registration.
        engine::Log::Warning("Cloud messaging: token registration failed: " + r.message);
        return;
      }
      M().recorder.Record("TokenReceived", {{"token", M().tokenText}});
      // This second owner keeps the event alive through Invoke even if a listener's Reset replaces
      // the state.
      auto event = M().tokenReceived;
      event->Invoke(TokenReceivedEventArgs{M().tokenText});
    });
  }
  return token;
}

bool CloudMessagingSdk::RemoveTokenReceived(engine::ListenerToken token) {
  // Recorded even when the token matches no listener.
  M().recorder.Record("RemoveTokenReceived");
  return M().tokenReceived->Remove(token);
}

engine::ListenerToken CloudMessagingSdk::AddMessageReceived(MessageListener listener) {
  M().recorder.Record("AddMessageReceived");
  return M().messageReceived->Add(std::move(listener));
}

bool CloudMessagingSdk::RemoveMessageReceived(engine::ListenerToken token) {
  M().recorder.Record("RemoveMessageReceived");
  return M().messageReceived->Remove(token);
}

void CloudMessagingSdk::ScriptToken(Outcome outcome) { M().token = std::move(outcome); }
void CloudMessagingSdk::SetToken(std::string token) { M().tokenText = std::move(token); }
const std::string& CloudMessagingSdk::Token() { return M().tokenText; }

void CloudMessagingSdk::PushMessage(RemoteMessage message, int frames) {
  (void)kReset;
  // The event is looked up on delivery, so a listener added after the push but before its frame
  // still gets the message.
  Dispatcher::Post(
      [message = std::move(message)] {
        M().recorder.Record("MessageReceived", {{"from", message.From}});
        auto event = M().messageReceived;
        event->Invoke(MessageReceivedEventArgs{message});
      },
      frames);
}

const platform::Recorder& CloudMessagingSdk::Recorder() { return M().recorder; }

void CloudMessagingSdk::Reset() {
  (void)kReset;
  // Answers already queued in the Dispatcher are not withdrawn here; one that still runs meets the
  // new state.
  M() = MessagingState{};
}

}  // namespace platform
