#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/events/event.h"
#include "platform/core/sdk.h"

namespace platform {

struct TokenReceivedEventArgs {
  std::string Token;
};

struct RemoteMessage {
  std::string From;
  std::string MessageId;
  std::map<std::string, std::string> Data;
  std::string NotificationTitle;
  std::string NotificationBody;
};

struct MessageReceivedEventArgs {
  RemoteMessage Message;
};

// The cloud-messaging SDK. The first token listener starts the registration; the token then
// arrives per the scripted outcome (default: 10 frames later). Messages arrive when a test (or
// the runner) pushes one.
class CloudMessagingSdk {
 public:
  using TokenListener = std::function<void(const TokenReceivedEventArgs&)>;
  using MessageListener = std::function<void(const MessageReceivedEventArgs&)>;

  static engine::ListenerToken AddTokenReceived(TokenListener listener);
  static bool RemoveTokenReceived(engine::ListenerToken token);
  static engine::ListenerToken AddMessageReceived(MessageListener listener);
  static bool RemoveMessageReceived(engine::ListenerToken token);

  static void ScriptToken(Outcome outcome);
  static void SetToken(std::string token);
  static const std::string& Token();
  // A push message that reaches the app `frames` frames from now.
  static void PushMessage(RemoteMessage message, int frames = 1);

  // "AddTokenReceived", "RemoveTokenReceived", "AddMessageReceived", "RemoveMessageReceived",
  // and the deliveries "TokenReceived" {"token"}, "MessageReceived" {"from"}.
  static const platform::Recorder& Recorder();
  static void Reset();
};

}  // namespace platform
