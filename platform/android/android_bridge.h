#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/sdk.h"

namespace platform {

// A handle on an object (or a class) of the Android runtime; id 0 is Java's null.
struct JavaObject {
  int id = 0;
  std::string className;
  bool IsNull() const { return id == 0; }
  friend bool operator==(const JavaObject&, const JavaObject&) = default;
};

// Values crossing the bridge: null, boolean, int, long, double, String, String[] and objects.
using JavaValue = std::variant<std::monostate, bool, int, long long, double, std::string,
                               std::vector<std::string>, JavaObject>;
// Ints and doubles as numbers, longs as {"long": n} (so the two stay apart), objects as
// {"object": class, "id": n}.
Json ToJson(const JavaValue& value);

// A Java exception thrown across the bridge.
class AndroidJavaException : public std::runtime_error {
 public:
  AndroidJavaException(std::string javaClass, const std::string& message)
      : std::runtime_error(javaClass + ": " + message), javaClass_(std::move(javaClass)) {}
  const std::string& JavaClass() const { return javaClass_; }

 private:
  std::string javaClass_;
};

enum class BridgeOp { FindClass, NewObject, CallStatic, GetStatic, SetStatic, Call, Get, Set, Dispose };
const char* ToString(BridgeOp op);

struct BridgeCall {
  BridgeOp op;
  std::string className;  // the class, or the class of the object called
  int objectId = 0;       // 0 for statics
  std::string member;     // method or field; "<init>" for constructors
  std::vector<JavaValue> args;

  Json ToJson() const;
};

// Answers a scripted member: self is null for statics; a constructor's answer gets the new object.
using BridgeAnswer = std::function<JavaValue(const JavaObject& self, const std::vector<JavaValue>& args)>;

// An extra put on an intent; the value's alternative is its Java type.
struct IntentExtra {
  std::string name;
  JavaValue value;
};

// An alarm held by the stand-in alarm service: what "set" was given, with the pending intent's
// request code and flags and the extras its intent carried, in the order put.
struct ScheduledAlarm {
  int type = 0;
  long long triggerAtMillis = 0;
  std::string receiver;  // the class the intent addresses
  int requestCode = 0;
  int flags = 0;
  std::vector<IntentExtra> extras;
};

// The bridge to the Android runtime: classes and objects created and called by name. Every call
// is recorded; answers come from scripts per (class, member), and an unscripted member answers
// null. The defaults answer what the game asks of a phone: the player's current activity, its
// content resolver, application context and alarm service, the settings store's "android_id",
// the pending-intent flags and the system time. Intents keep their target class and extras, and
// the alarm service keeps one alarm per broadcast pending intent (same receiver, same request
// code): "set" replaces a matching alarm, "cancel" removes it.
class AndroidBridge {
 public:
  // The engine's Android player class; its static field "currentActivity" is the game's activity.
  static constexpr const char* kPlayerClass = "com.puzzle.engine.PlayerActivity";

  static JavaObject FindClass(const std::string& className);
  static JavaObject NewObject(const std::string& className, std::vector<JavaValue> args = {});
  static JavaValue CallStatic(const std::string& className, const std::string& method,
                              std::vector<JavaValue> args = {});
  static JavaValue CallStatic(const JavaObject& cls, const std::string& method,
                              std::vector<JavaValue> args = {});
  static JavaValue GetStatic(const std::string& className, const std::string& field);
  static JavaValue GetStatic(const JavaObject& cls, const std::string& field);
  static void SetStatic(const std::string& className, const std::string& field, JavaValue value);
  static JavaValue Call(const JavaObject& self, const std::string& method, std::vector<JavaValue> args = {});
  static JavaValue Get(const JavaObject& self, const std::string& field);
  static void Set(const JavaObject& self, const std::string& field, JavaValue value);
  // Releases a handle; using it afterwards throws.
  static void Dispose(const JavaObject& handle);

  // Typed readings: numbers convert among int, long and double, null reads as "" or a null
  // object; anything else throws AndroidJavaException (java.lang.ClassCastException).
  template <typename T>
  static T As(const JavaValue& value);

  // A new handle without a recorded call, for answers that hand out objects.
  static JavaObject MakeObject(const std::string& className);

  static void Script(const std::string& className, const std::string& member, BridgeAnswer answer);
  static void ScriptReturn(const std::string& className, const std::string& member, JavaValue value);
  static void ScriptThrow(const std::string& className, const std::string& member, std::string javaException,
                          std::string message);

  // The alarms set and not cancelled, in the order set.
  static std::vector<ScheduledAlarm> ScheduledAlarms();

  static const std::vector<BridgeCall>& Calls();
  // The calls of one member of one class, in order.
  static std::vector<BridgeCall> CallsOf(const std::string& className, const std::string& member);
  // Handles handed out and not disposed.
  static int LiveHandleCount();
  static void Reset();
};

template <>
int AndroidBridge::As<int>(const JavaValue& value);
template <>
long long AndroidBridge::As<long long>(const JavaValue& value);
template <>
double AndroidBridge::As<double>(const JavaValue& value);
template <>
bool AndroidBridge::As<bool>(const JavaValue& value);
template <>
std::string AndroidBridge::As<std::string>(const JavaValue& value);
template <>
JavaObject AndroidBridge::As<JavaObject>(const JavaValue& value);

}  // namespace platform
