/*
 * Simulates the Java side of a phone in memory: a call is written to a log and then answered by a
 * script looked up by class and member name. Calls on a handle pass CheckUsable first, then
 * Record, which logs the call and lets Answer run the script. The default scripts keep intents,
 * pending intents and alarms in side tables keyed by handle id, so an alarm comes about through a
 * new Intent, putExtra, getBroadcast and set, in that order. The state sits in one BridgeState
 * behind B(), which Reset replaces as a whole.
 */
#include "platform/android/android_bridge.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "engine/runtime/clock.h"
#include "engine/runtime/runtime.h"
#include "platform/device/device.h"

namespace platform {
namespace {

struct BridgeState {
  // Starts at 1 because id 0 means Java's null.
  int nextId = 1;
  std::set<int> live;
  std::set<int> disposed;
  std::map<std::pair<std::string, std::string>, BridgeAnswer> scripts;
  std::vector<BridgeCall> calls;
  // Null until "currentActivity" is first read, then the same handle until Reset.
  JavaObject activity;
  struct Intent {
    std::string receiver;
    // A vector rather than a map, so that the extras keep the order in which they were put.
    std::vector<IntentExtra> extras;
  };
  // Keyed by the id of the Intent handle; the handle itself carries no more than an id and a class
  // name.
  std::map<int, Intent> intents;
  struct Pending {
    int requestCode = 0;
    int flags = 0;
    Intent intent;
  };
  std::map<int, Pending> pendings;
  std::vector<ScheduledAlarm> alarms;
};

void InstallDefaults(BridgeState& state);

// The defaults go into a local state passed by reference. The first call comes from inside the
// initialiser of B()'s static, so calling B() from here or from InstallDefaults itself would
// re-enter that initialiser.
BridgeState Fresh() {
  BridgeState s;
  InstallDefaults(s);
  return s;
}

BridgeState& B() {
  static BridgeState state = Fresh();
  return state;
}

// Runs before the call is recorded, so a call refused here leaves no entry in the log.
void CheckUsable(const JavaObject& handle, const std::string& member) {
  if (handle.IsNull())
    throw AndroidJavaException("java.lang.NullPointerException", "'" + member + "' called on a null object");
  if (B().disposed.count(handle.id) != 0)
    throw AndroidJavaException("java.lang.IllegalStateException",
                               "'" + member + "' called on a disposed " + handle.className + " handle");
}

JavaValue Answer(const std::string& className, const std::string& member, const JavaObject& self,
                 const std::vector<JavaValue>& args) {
  auto it = B().scripts.find({className, member});
  if (it == B().scripts.end()) return {};
  // Copied: an answer may script the bridge again.
  BridgeAnswer answer = it->second;
  return answer(self, args);
}

JavaValue Record(BridgeOp op, const std::string& className, const JavaObject& self, const std::string& member,
                 std::vector<JavaValue> args) {
  // Logged before the script runs, so a call whose script throws still shows up in Calls(). The
  // arguments are copied into the log because the script needs them afterwards.
  B().calls.push_back({op, className, self.id, member, args});
  return Answer(className, member, self, args);
}

// A missing argument or one of another type reads as "", where As<std::string> would throw on the
// wrong type.
std::string ArgString(const std::vector<JavaValue>& args, size_t i) {
  if (i >= args.size()) return {};
  if (auto* s = std::get_if<std::string>(&args[i])) return *s;
  return {};
}

// The reference points into a std::map node, so it survives later getBroadcast calls but not a
// Reset. A value that holds no object at all is treated like a null one.
const BridgeState::Pending& PendingOf(const JavaValue& value) {
  auto* pending = std::get_if<JavaObject>(&value);
  if (pending == nullptr || pending->IsNull())
    throw AndroidJavaException("java.lang.NullPointerException", "the pending intent is null");
  auto it = B().pendings.find(pending->id);
  if (it == B().pendings.end())
    throw AndroidJavaException("java.lang.IllegalArgumentException", "not a pending intent of getBroadcast");
  return it->second;
}

// Pending intents match on their receiver and request code; extras and flags do not count.
void RemoveAlarms(const BridgeState::Pending& p) {
  auto& alarms = B().alarms;
  // Compares contents, not handles, since each getBroadcast makes a new handle. With alarms (R, 7)
  // and (R, 8), a fresh pending intent for R with code 7 removes the first and leaves the second.
  std::erase_if(alarms, [&](const ScheduledAlarm& a) {
    return a.receiver == p.intent.receiver && a.requestCode == p.requestCode;
  });
}

// The scripts reach the state through B() when they are called and must not capture the parameter:
// it refers to the local in Fresh, which is gone by then.
void InstallDefaults(BridgeState& state) {
  auto& scripts = state.scripts;
  scripts[{AndroidBridge::kPlayerClass, "currentActivity"}] = [](const JavaObject&,
                                                                 const auto&) -> JavaValue {
    // Made on first use and kept, so that repeated reads give the same id. Dispose compares
    // against this id to recognise the activity.
    if (B().activity.IsNull()) B().activity = AndroidBridge::MakeObject("android.app.Activity");
    return B().activity;
  };
  scripts[{"android.app.Activity", "getContentResolver"}] = [](const JavaObject&, const auto&) -> JavaValue {
    return AndroidBridge::MakeObject("android.content.ContentResolver");
  };
  scripts[{"android.app.Activity", "getApplicationContext"}] = [](const JavaObject&,
                                                                  const auto&) -> JavaValue {
    return AndroidBridge::MakeObject("android.content.Context");
  };
  scripts[{"android.app.Activity", "getSystemService"}] = [](const JavaObject&,
                                                             const auto& args) -> JavaValue {
    // Services other than "alarm" get a plain object, not null, so the caller can go on to call
    // members on it.
    return AndroidBridge::MakeObject(ArgString(args, 0) == "alarm" ? "android.app.AlarmManager"
                                                                   : "java.lang.Object");
  };
  scripts[{"android.provider.Settings$Secure", "getString"}] = [](const JavaObject&,
                                                                  const auto& args) -> JavaValue {
    // The setting's name is the second argument, after the content resolver. Other names answer
    // null.
    if (ArgString(args, 1) == "android_id") return Device::AndroidId();
    return {};
  };
  scripts[{"android.app.PendingIntent", "FLAG_IMMUTABLE"}] = [](const JavaObject&, const auto&) -> JavaValue {
    return 0x04000000;
  };
  scripts[{"java.lang.System", "currentTimeMillis"}] = [](const JavaObject&, const auto&) -> JavaValue {
    // The cast selects the variant's long alternative, which As<long long> returns unchanged and
    // ToJson writes as {"long": n}.
    return static_cast<long long>(engine::Clock::NowMilliseconds());
  };
  // An explicit intent: (context, the receiver's class).
  scripts[{"android.content.Intent", "<init>"}] = [](const JavaObject& self, const auto& args) -> JavaValue {
    BridgeState::Intent intent;
    // A handle from FindClass carries the class looked up as its className, so passing
    // FindClass("a.B") second gives the receiver "a.B". Without it the receiver stays empty.
    if (args.size() > 1)
      if (auto* cls = std::get_if<JavaObject>(&args[1])) intent.receiver = cls->className;
    B().intents[self.id] = std::move(intent);
    return {};
  };
  // Java's putExtra returns the intent itself; a second value under one name replaces the first.
  scripts[{"android.content.Intent", "putExtra"}] = [](const JavaObject& self,
                                                       const auto& args) -> JavaValue {
    if (args.size() > 1) {
      // Indexing creates an empty record when the handle has none, as with an intent that came
      // from MakeObject.
      auto& extras = B().intents[self.id].extras;
      const std::string name = ArgString(args, 0);
      auto it =
          std::find_if(extras.begin(), extras.end(), [&](const IntentExtra& e) { return e.name == name; });
      // A replaced value keeps its place: putting a=1, b=2, a=3 leaves a=3, b=2.
      if (it != extras.end())
        it->value = args[1];
      else
        extras.push_back({name, args[1]});
    }
    return self;
  };
  // getBroadcast(context, requestCode, intent, flags)
  scripts[{"android.app.PendingIntent", "getBroadcast"}] = [](const JavaObject&,
                                                              const auto& args) -> JavaValue {
    const JavaObject pending = AndroidBridge::MakeObject("android.app.PendingIntent");
    BridgeState::Pending p;
    // With fewer than four arguments the pending intent keeps request code 0, flags 0 and an empty
    // receiver.
    if (args.size() > 3) {
      p.requestCode = AndroidBridge::As<int>(args[1]);
      p.flags = AndroidBridge::As<int>(args[3]);
      // Copies the intent's record as it is now, so extras put on the intent after getBroadcast do
      // not reach the alarm.
      if (auto* intent = std::get_if<JavaObject>(&args[2])) p.intent = B().intents[intent->id];
    }
    B().pendings[pending.id] = std::move(p);
    return pending;
  };
  // set(type, triggerAtMillis, pendingIntent)
  scripts[{"android.app.AlarmManager", "set"}] = [](const JavaObject&, const auto& args) -> JavaValue {
    if (args.size() < 3)
      throw AndroidJavaException("java.lang.IllegalArgumentException", "set needs 3 arguments");
    // Looked up before anything is removed, so an argument that is no known pending intent throws
    // and leaves the alarms as they were.
    const BridgeState::Pending& p = PendingOf(args[2]);
    // The matching alarm is removed and the new one appended, so setting an alarm again moves it
    // to the end of the list.
    RemoveAlarms(p);
    B().alarms.push_back({AndroidBridge::As<int>(args[0]), AndroidBridge::As<long long>(args[1]),
                          p.intent.receiver, p.requestCode, p.flags, p.intent.extras});
    return {};
  };
  scripts[{"android.app.AlarmManager", "cancel"}] = [](const JavaObject&, const auto& args) -> JavaValue {
    if (args.empty())
      throw AndroidJavaException("java.lang.IllegalArgumentException", "cancel needs an operation");
    // When no alarm matches, nothing is removed and the call still answers null.
    RemoveAlarms(PendingOf(args[0]));
    return {};
  };
}

// Registers the reset during static initialisation, so a runtime reset that reaches the Services
// stage clears the bridge too.
const bool kReset = [] {
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { AndroidBridge::Reset(); });
  return true;
}();

const char* kCast = "java.lang.ClassCastException";

}  // namespace

Json ToJson(const JavaValue& value) {
  struct V {
    Json operator()(std::monostate) const { return nullptr; }
    Json operator()(bool b) const { return b; }
    Json operator()(int i) const { return i; }
    Json operator()(long long l) const { return Json{{"long", l}}; }
    Json operator()(double d) const { return d; }
    Json operator()(const std::string& s) const { return s; }
    Json operator()(const std::vector<std::string>& a) const { return Json(a); }
    Json operator()(const JavaObject& o) const {
      // A null handle and an empty value both become JSON null, so the two look alike in the
      // output.
      if (o.IsNull()) return nullptr;
      return Json{{"object", o.className}, {"id", o.id}};
    }
  };
  return std::visit(V{}, value);
}

// The switch has no default, which lets a compiler warn when a new operation lacks a case; "?"
// covers values outside the enumeration.
const char* ToString(BridgeOp op) {
  switch (op) {
    case BridgeOp::FindClass:
      return "FindClass";
    case BridgeOp::NewObject:
      return "NewObject";
    case BridgeOp::CallStatic:
      return "CallStatic";
    case BridgeOp::GetStatic:
      return "GetStatic";
    case BridgeOp::SetStatic:
      return "SetStatic";
    case BridgeOp::Call:
      return "Call";
    case BridgeOp::Get:
      return "Get";
    case BridgeOp::Set:
      return "Set";
    case BridgeOp::Dispose:
      return "Dispose";
  }
  return "?";
}

Json BridgeCall::ToJson() const {
  Json a = Json::array();
  // Qualified because the member ToJson hides the free function inside this class.
  for (const auto& v : args) a.push_back(platform::ToJson(v));
  Json j{{"op", ToString(op)}, {"class", className}, {"member", member}, {"args", a}};
  // Left out for statics, and also for FindClass and NewObject, which are logged with id 0.
  if (objectId != 0) j["object"] = objectId;
  return j;
}

// Ids count up and are not reused before a Reset, so a disposed id cannot come back as another
// object.
JavaObject AndroidBridge::MakeObject(const std::string& className) {
  (void)kReset;
  JavaObject o{B().nextId++, className};
  B().live.insert(o.id);
  return o;
}

// Goes to the log directly and consults no script, so a script cannot make the lookup fail. The
// class handle counts as live until it is disposed.
JavaObject AndroidBridge::FindClass(const std::string& className) {
  B().calls.push_back({BridgeOp::FindClass, className, 0, "", {}});
  return MakeObject(className);
}

JavaObject AndroidBridge::NewObject(const std::string& className, std::vector<JavaValue> args) {
  B().calls.push_back({BridgeOp::NewObject, className, 0, "<init>", args});
  // The handle must exist before the script runs: the default Intent constructor files its record
  // under the new id.
  const JavaObject created = MakeObject(className);
  try {
    // A script for "<init>" may throw to fail the construction.
    Answer(className, "<init>", created, args);
  } catch (...) {
    // A failed construction must not count as a live handle. Its id is used up all the same.
    B().live.erase(created.id);
    throw;
  }
  return created;
}

JavaValue AndroidBridge::CallStatic(const std::string& className, const std::string& method,
                                    std::vector<JavaValue> args) {
  return Record(BridgeOp::CallStatic, className, JavaObject{}, method, std::move(args));
}

JavaValue AndroidBridge::CallStatic(const JavaObject& cls, const std::string& method,
                                    std::vector<JavaValue> args) {
  CheckUsable(cls, method);
  // Forwards by class name, so the log entry has object id 0 and looks the same as a call made by
  // name.
  return CallStatic(cls.className, method, std::move(args));
}

JavaValue AndroidBridge::GetStatic(const std::string& className, const std::string& field) {
  return Record(BridgeOp::GetStatic, className, JavaObject{}, field, {});
}

JavaValue AndroidBridge::GetStatic(const JavaObject& cls, const std::string& field) {
  CheckUsable(cls, field);
  return GetStatic(cls.className, field);
}

void AndroidBridge::SetStatic(const std::string& className, const std::string& field, JavaValue value) {
  // The value goes to the log and to the script, if there is one. Nothing stores it here, so a
  // later GetStatic does not see it unless a script keeps it.
  Record(BridgeOp::SetStatic, className, JavaObject{}, field, {std::move(value)});
}

JavaValue AndroidBridge::Call(const JavaObject& self, const std::string& method,
                              std::vector<JavaValue> args) {
  CheckUsable(self, method);
  // Scripts are found by the handle's exact class name, without inheritance. "getSystemService"
  // has a default for android.app.Activity, but on an android.content.Context handle it answers
  // null until it is scripted.
  return Record(BridgeOp::Call, self.className, self, method, std::move(args));
}

JavaValue AndroidBridge::Get(const JavaObject& self, const std::string& field) {
  CheckUsable(self, field);
  return Record(BridgeOp::Get, self.className, self, field, {});
}

void AndroidBridge::Set(const JavaObject& self, const std::string& field, JavaValue value) {
  CheckUsable(self, field);
  // Reading and writing a field use the same script key. A script can tell them apart by its
  // arguments: none for Get, one for Set.
  Record(BridgeOp::Set, self.className, self, field, {std::move(value)});
}

void AndroidBridge::Dispose(const JavaObject& handle) {
  // Null and already disposed handles are skipped without a log entry.
  if (handle.IsNull() || B().disposed.count(handle.id) != 0) return;
  B().calls.push_back({BridgeOp::Dispose, handle.className, handle.id, "", {}});
  B().live.erase(handle.id);
  // The activity is one object handed out many times; releasing one handle keeps the others.
  if (handle.id != B().activity.id) B().disposed.insert(handle.id);
}

// Doubles lose their fraction towards zero, so 2.9 gives 2, and a long beyond the int range keeps
// its low 32 bits, so 4294967297 gives 1. Booleans and null are not numbers and throw.
template <>
int AndroidBridge::As<int>(const JavaValue& value) {
  if (auto* i = std::get_if<int>(&value)) return *i;
  if (auto* l = std::get_if<long long>(&value)) return static_cast<int>(*l);
  if (auto* d = std::get_if<double>(&value)) return static_cast<int>(*d);
  throw AndroidJavaException(kCast, "the value is not a number");
}

template <>
long long AndroidBridge::As<long long>(const JavaValue& value) {
  if (auto* l = std::get_if<long long>(&value)) return *l;
  if (auto* i = std::get_if<int>(&value)) return *i;
  if (auto* d = std::get_if<double>(&value)) return static_cast<long long>(*d);
  throw AndroidJavaException(kCast, "the value is not a number");
}

// Longs beyond 2^53 may round: 9007199254740993 becomes 9007199254740992.
template <>
double AndroidBridge::As<double>(const JavaValue& value) {
  if (auto* d = std::get_if<double>(&value)) return *d;
  if (auto* i = std::get_if<int>(&value)) return *i;
  if (auto* l = std::get_if<long long>(&value)) return static_cast<double>(*l);
  throw AndroidJavaException(kCast, "the value is not a number");
}

// Strict, unlike the readings for strings and objects: null throws, and so does a number.
template <>
bool AndroidBridge::As<bool>(const JavaValue& value) {
  if (auto* b = std::get_if<bool>(&value)) return *b;
  throw AndroidJavaException(kCast, "the value is not a boolean");
}

template <>
std::string AndroidBridge::As<std::string>(const JavaValue& value) {
  if (auto* s = std::get_if<std::string>(&value)) return *s;
  if (std::holds_alternative<std::monostate>(value)) return {};
  throw AndroidJavaException(kCast, "the value is not a String");
}

template <>
JavaObject AndroidBridge::As<JavaObject>(const JavaValue& value) {
  if (auto* o = std::get_if<JavaObject>(&value)) return *o;
  // The null handle can be passed on, but the first member call on it throws NullPointerException
  // from CheckUsable.
  if (std::holds_alternative<std::monostate>(value)) return {};
  throw AndroidJavaException(kCast, "the value is not an object");
}

void AndroidBridge::Script(const std::string& className, const std::string& member, BridgeAnswer answer) {
  // Replaces an earlier script for the member, defaults included, until Reset. Scripting
  // AlarmManager's "set", for example, means alarms are no longer stored by it.
  B().scripts[{className, member}] = std::move(answer);
}

void AndroidBridge::ScriptReturn(const std::string& className, const std::string& member, JavaValue value) {
  // The value is captured once, so a scripted object is the same handle on every call; once it is
  // disposed, later answers still return that unusable handle.
  Script(className, member, [value](const JavaObject&, const auto&) { return value; });
}

void AndroidBridge::ScriptThrow(const std::string& className, const std::string& member,
                                std::string javaException, std::string message) {
  // The return type is spelled out because a body that only throws would deduce void, which does
  // not fit BridgeAnswer.
  Script(className, member, [javaException, message](const JavaObject&, const auto&) -> JavaValue {
    throw AndroidJavaException(javaException, message);
  });
}

std::vector<ScheduledAlarm> AndroidBridge::ScheduledAlarms() { return B().alarms; }

// A reference to the growing log: further bridge calls may invalidate iterators into it, whereas
// CallsOf returns a copy.
const std::vector<BridgeCall>& AndroidBridge::Calls() { return B().calls; }

std::vector<BridgeCall> AndroidBridge::CallsOf(const std::string& className, const std::string& member) {
  std::vector<BridgeCall> out;
  // Constructors are found under "<init>", FindClass and Dispose entries under an empty member.
  for (const auto& c : B().calls)
    if (c.className == className && c.member == member) out.push_back(c);
  return out;
}

int AndroidBridge::LiveHandleCount() { return static_cast<int>(B().live.size()); }

void AndroidBridge::Reset() {
  (void)kReset;
  // Ids start again at 1, so handles from before must not be kept: an old handle with id 3 would
  // pass for the new object 3.
  B() = Fresh();
}

}  // namespace platform
