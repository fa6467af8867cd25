#pragma once
// Named event channels of the pool screen.
//
// The table, the referee, the input controls and the cue stick never call one another's
// handlers: each raises or hears a channel by name. A channel lives for the whole process (it
// outlives every screen); a GameEventListener is a scene component that, while enabled, is
// registered with one channel and forwards each raise to the responses configured in the scene:
//   { "type": "GameEventListener", "Event": "respotCueball",
//     "Response": [ { "target": "#table", "call": "Table.RespotCueball" },
//                   { "target": "#stick", "call": "CueStick.Hide" } ] }
// and, with a fixed argument in place of the raised data,
//     "Response": [ { "target": "#table", "call": "Table.RespotCueball", "arg": false } ]
// A response whose operation takes data receives the raised data, or the entry's fixed "arg"
// (a bool, a number read as a float, a string, or a 2-vector [x, y]) when it has one. Without a
// "target" the operation is looked for on the listener's own object and then its parents.
// Operations are made callable with QV_REGISTER_EVENT_RESPONSE(Type, Method).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Pool/BallType.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"

class Ball;

namespace engine {
class Fields;
}

// What a raise carries: a ball, a bool, a float, a 2-vector, a ball kind, a text, or nothing.
// A reader asks for the kind it expects; data of another kind reads as that kind's neutral
// value (false, 0, the zero vector, Cue, "", no ball) and the reader's name is logged as an
// error, so a miswired scene shows in the log instead of acting on garbage.
class EventData {
 public:
  enum class Kind { None, Ball, Bool, Float, Vec2, BallType, String };

  EventData() = default;
  EventData(std::nullptr_t) {}       // NOLINT: a raise without data reads naturally
  EventData(bool v) : value_(v) {}   // NOLINT
  EventData(float v) : value_(v) {}  // NOLINT
  EventData(double v) : value_(static_cast<float>(v)) {}                    // NOLINT
  EventData(engine::Vec2 v) : value_(v) {}                                  // NOLINT
  EventData(BallType v) : value_(v) {}                                      // NOLINT
  EventData(std::string v) : value_(std::move(v)) {}                        // NOLINT
  EventData(const char* v) : value_(std::string(v == nullptr ? "" : v)) {}  // NOLINT
  EventData(engine::Ref<Ball> v) : value_(std::move(v)) {}                  // NOLINT
  EventData(Ball* v);                                                       // NOLINT

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  bool IsNone() const { return kind() == Kind::None; }

  // `reader` names who reads, for the log line on a wrong kind.
  bool AsBool(std::string_view reader) const;
  float AsFloat(std::string_view reader) const;
  engine::Vec2 AsVec2(std::string_view reader) const;
  BallType AsBallType(std::string_view reader) const;
  std::string AsString(std::string_view reader) const;
  // The ball, or null when the data is not a ball (logged) or the ball is gone (not logged:
  // a ball destroyed with its screen is no wiring fault).
  Ball* AsBall(std::string_view reader) const;

  // For logs: "nothing", "true", "0.5", "(1, 2)", "Stripe", "\"text\"", "ball 'Ball9'".
  std::string Describe() const;
  static const char* KindName(Kind kind);

 private:
  bool Is(Kind k, std::string_view reader) const;
  std::variant<std::monostate, engine::Ref<Ball>, bool, float, engine::Vec2, BallType, std::string>
      value_;
};

class GameEventListener;

class GameEvent {
 public:
  // The channel of this name, made on first use; it lives until the process ends.
  static GameEvent& Named(std::string_view name);

  explicit GameEvent(std::string name) : name_(std::move(name)) {}
  GameEvent(const GameEvent&) = delete;
  GameEvent& operator=(const GameEvent&) = delete;

  const std::string& name() const { return name_; }

  // Calls every registered listener, the last registered first. The count is taken once at
  // the start and each listener is fetched by its index when its turn comes, so a listener
  // that unregisters itself does not disturb the calls still to come; an index that no longer
  // exists (listeners removed from within the raise) is passed over.
  void Raise(const EventData& data = {});
  // Appends; a listener registered twice is called twice.
  void RegisterListener(GameEventListener& listener);
  // Removes the first registration of `listener`; nothing happens when there is none.
  void UnregisterListener(const GameEventListener& listener);
  int ListenerCount() const { return static_cast<int>(listeners_.size()); }

 private:
  std::string name_;
  std::vector<engine::Ref<GameEventListener>> listeners_;
};

// Reads a channel reference from a scene property holding the channel's name.
void SerializeGameEvent(engine::Fields& fields, std::string_view key, GameEvent*& channel);

// Operations a listener's response can call, by "Type.Method".
class EventResponses {
 public:
  using Finder = std::function<engine::Component*(engine::GameObject&)>;
  using Invoker = std::function<void(engine::Component&, const EventData&)>;
  static void Register(std::string name, Finder find, Invoker invoke, bool takesData);
  static bool Has(std::string_view name);
  static bool TakesData(std::string_view name);
  // Runs `name` on the first live component it fits on `target`, or, without a target, on
  // `origin` and then its parents. Logs an error and returns false when nothing fits.
  static bool Run(std::string_view name, engine::GameObject* target, engine::GameObject* origin,
                  const EventData& data);
};

template <class T>
struct EventResponseRegistrar {
  static engine::Component* Find(engine::GameObject& o) { return o.GetComponent<T>(); }
  EventResponseRegistrar(const char* name, void (T::*method)()) {
    EventResponses::Register(
        name, &Find,
        [method](engine::Component& c, const EventData&) { (static_cast<T&>(c).*method)(); },
        false);
  }
  EventResponseRegistrar(const char* name, void (T::*method)(const EventData&)) {
    EventResponses::Register(
        name, &Find,
        [method](engine::Component& c, const EventData& d) { (static_cast<T&>(c).*method)(d); },
        true);
  }
};

// QV_REGISTER_EVENT_RESPONSE(Table, ReRack) makes "Table.ReRack" callable from a response; a
// method taking `const EventData&` receives the raised data or the entry's fixed argument.
#define QV_REGISTER_EVENT_RESPONSE(Type, Method)                                                   \
  static const ::EventResponseRegistrar<Type> qvEventResponse_##Type##_##Method(#Type "." #Method, \
                                                                                &Type::Method)

class GameEventListener : public engine::Component {
 public:
  struct Entry {
    std::string call;                        // "Type.Method"
    engine::Ref<engine::GameObject> target;  // where the method's component sits; may be unset
    bool hasTarget = false;                  // the scene named a target (which may since be gone)
    bool hasArg = false;                     // a fixed argument replaces the raised data
    EventData arg;
  };

  GameEvent* Event = nullptr;
  std::vector<Entry> Response;

  void Serialize(engine::Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  // Switches to another channel, moving the registration when the listener is enabled.
  void SetEvent(GameEvent* channel);
  // Adds a response in code (tests, generated screens).
  void AddResponse(std::string call, engine::GameObject* target = nullptr);
  void AddResponse(std::string call, engine::GameObject* target, EventData fixedArg);

  // Runs the responses in their configured order.
  void OnEventRaised(const EventData& data);

 private:
  GameEvent* registeredWith_ = nullptr;
};
