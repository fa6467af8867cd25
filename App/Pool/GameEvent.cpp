/*
 * Carries events from named channels to operations that are also found by name. A raise walks the
 * channel's listeners, and each listener runs its entries in turn. An entry's call is looked up in
 * a process-wide table, which finds a fitting component and invokes its method with the raised
 * data or the entry's fixed argument. Serialize fills a listener's channel and entries, while
 * enabling and disabling add it to the channel and remove it.
 */
#include "Pool/GameEvent.h"

#include <charconv>
#include <map>

#include "Pool/Ball.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Scene.h"

using engine::Log;

QV_REGISTER_COMPONENT(GameEventListener);

// ---------------------------------------------------------------------------------------------
// Event data

EventData::EventData(Ball* v) {
  // A null pointer leaves the data at kind None, so AsBall logs it as a wrong kind. A ball
  // destroyed later keeps the kind Ball and reads as null without a log line.
  if (v != nullptr) value_ = v->ref<Ball>();
}

const char* EventData::KindName(Kind kind) {
  switch (kind) {
    case Kind::None:
      return "nothing";
    case Kind::Ball:
      return "a ball";
    case Kind::Bool:
      return "a bool";
    case Kind::Float:
      return "a float";
    case Kind::Vec2:
      return "a 2-vector";
    case Kind::BallType:
      return "a ball kind";
    case Kind::String:
      return "a text";
  }
  return "unknown data";
}

bool EventData::Is(Kind k, std::string_view reader) const {
  // kind() is the index of the variant's current alternative, so Kind and the variant's type list
  // must keep the same order: Float and float are both at index 3.
  if (kind() == k) return true;
  Log::Error(std::string(reader) + " expects " + KindName(k) + " but was given " + Describe());
  return false;
}

bool EventData::AsBool(std::string_view reader) const {
  // Is must stand first: std::get throws when the variant holds another type, and the short
  // circuit keeps it from running then. The other readers do the same with a conditional.
  return Is(Kind::Bool, reader) && std::get<bool>(value_);
}

float EventData::AsFloat(std::string_view reader) const {
  return Is(Kind::Float, reader) ? std::get<float>(value_) : 0.0f;
}

engine::Vec2 EventData::AsVec2(std::string_view reader) const {
  return Is(Kind::Vec2, reader) ? std::get<engine::Vec2>(value_) : engine::Vec2{};
}

BallType EventData::AsBallType(std::string_view reader) const {
  return Is(Kind::BallType, reader) ? std::get<BallType>(value_) : BallType::Cue;
}

std::string EventData::AsString(std::string_view reader) const {
  return Is(Kind::String, reader) ? std::get<std::string>(value_) : std::string();
}

Ball* EventData::AsBall(std::string_view reader) const {
  return Is(Kind::Ball, reader) ? std::get<engine::Ref<Ball>>(value_).get() : nullptr;
}

namespace {
std::string FloatText(float v) {
  char buf[32];
  // to_chars writes the shortest digits that read back as the same float, such as 0.5, whatever
  // the locale. It adds no terminating zero, so the string is built from the range up to end.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

const char* BallTypeName(BallType t) {
  switch (t) {
    case BallType::Cue:
      return "Cue";
    case BallType::Eight:
      return "Eight";
    case BallType::Solid:
      return "Solid";
    case BallType::Stripe:
      return "Stripe";
  }
  return "an unknown ball kind";
}
}  // namespace

std::string EventData::Describe() const {
  switch (kind()) {
    case Kind::None:
      return "nothing";
    case Kind::Ball: {
      Ball* b = std::get<engine::Ref<Ball>>(value_).get();
      return b == nullptr ? std::string("a ball that is gone")
                          : "ball '" + b->gameObject().name() + "'";
    }
    case Kind::Bool:
      return std::get<bool>(value_) ? "true" : "false";
    case Kind::Float:
      return FloatText(std::get<float>(value_));
    case Kind::Vec2: {
      auto v = std::get<engine::Vec2>(value_);
      return "(" + FloatText(v.x) + ", " + FloatText(v.y) + ")";
    }
    case Kind::BallType:
      return BallTypeName(std::get<BallType>(value_));
    case Kind::String:
      return "\"" + std::get<std::string>(value_) + "\"";
  }
  return "unknown data";
}

// ---------------------------------------------------------------------------------------------
// Channels

GameEvent& GameEvent::Named(std::string_view name) {
  // The channels are held by pointer and none is removed, so the GameEvent pointers kept by
  // components stay valid as the map grows. std::less<> allows a lookup by string_view without
  // building a string.
  static std::map<std::string, std::unique_ptr<GameEvent>, std::less<>> channels;
  auto it = channels.find(name);
  if (it == channels.end())
    it = channels.emplace(std::string(name), std::make_unique<GameEvent>(std::string(name))).first;
  return *it->second;
}

void GameEvent::Raise(const EventData& data) {
  // With listeners A, B and C the order is C, B, A. If C removes itself and B, index 1 is gone and
  // is skipped, and A at index 0 is still called.
  const std::size_t count = listeners_.size();
  for (std::size_t i = count; i-- > 0;) {
    if (i >= listeners_.size()) continue;
    // Held for the call: a response may close the screen the listener belongs to.
    std::shared_ptr<GameEventListener> listener = listeners_[i].weak().lock();
    // A shared pointer can keep a destroyed listener in memory, so a successful lock alone does
    // not show that it still belongs to the scene.
    if (listener != nullptr && listener->IsAlive()) listener->OnEventRaised(data);
  }
}

void GameEvent::RegisterListener(GameEventListener& listener) {
  listeners_.push_back(listener.ref<GameEventListener>());
}

void GameEvent::UnregisterListener(const GameEventListener& listener) {
  for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
    // Compared by address. The loop ends right after the erase, which makes the iterator invalid,
    // so a second registration of the same listener stays.
    if (it->weak().lock().get() == &listener) {
      listeners_.erase(it);
      return;
    }
  }
}

void SerializeGameEvent(engine::Fields& fields, std::string_view key, GameEvent*& channel) {
  // A missing key leaves the channel as it was, while an empty name sets it to null.
  if (!fields.Has(key)) return;
  std::string name;
  fields(key, name);
  channel = name.empty() ? nullptr : &GameEvent::Named(name);
}

// ---------------------------------------------------------------------------------------------
// Responses

namespace {
// One callable operation. Inside GameEventListener's methods the name Response means the
// listener's list of entries, not this type.
struct Response {
  EventResponses::Finder find;
  EventResponses::Invoker invoke;
  bool takesData = false;
};

std::map<std::string, Response, std::less<>>& Responses() {
  // Built on first use, because the registrars are static objects and the order in which different
  // source files initialise theirs is not fixed.
  static std::map<std::string, Response, std::less<>> responses;
  return responses;
}

engine::Component* FindOn(const Response& r, engine::GameObject* o) {
  if (o == nullptr || !o->IsAlive()) return nullptr;
  engine::Component* c = r.find(*o);
  return c != nullptr && c->IsAlive() ? c : nullptr;
}
}  // namespace

void EventResponses::Register(std::string name, Finder find, Invoker invoke, bool takesData) {
  // Registering a name again replaces the earlier response.
  Responses()[std::move(name)] = Response{std::move(find), std::move(invoke), takesData};
}

bool EventResponses::Has(std::string_view name) {
  return Responses().find(name) != Responses().end();
}

bool EventResponses::TakesData(std::string_view name) {
  auto it = Responses().find(name);
  return it != Responses().end() && it->second.takesData;
}

bool EventResponses::Run(std::string_view name, engine::GameObject* target,
                         engine::GameObject* origin, const EventData& data) {
  auto it = Responses().find(name);
  if (it == Responses().end()) {
    Log::Error("Event response '" + std::string(name) + "' is not registered");
    return false;
  }
  const Response& r = it->second;
  engine::Component* c = nullptr;
  if (target != nullptr) {
    c = FindOn(r, target);
  } else {
    for (engine::GameObject* o = origin; o != nullptr && c == nullptr; o = o->parent())
      c = FindOn(r, o);
  }
  if (c == nullptr) {
    Log::Error("Event response '" + std::string(name) + "' found no component to run on");
    return false;
  }
  // Held for the call: the operation may destroy its own object.
  auto keep = c->shared_from_this();
  r.invoke(*c, data);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Listener

namespace {
// A fixed argument from the scene: a bool, a number (read as a float), a text or [x, y].
bool ReadFixedArg(const engine::Fields::Json& j, EventData& out) {
  if (j.is_boolean()) {
    out = j.get<bool>();
  } else if (j.is_number()) {
    // Whole numbers become floats too: 3 is passed on as 3.0, so a response that reads a float
    // accepts it.
    out = j.get<float>();
  } else if (j.is_string()) {
    out = j.get<std::string>();
  } else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    out = engine::Vec2{j[0].get<float>(), j[1].get<float>()};
  } else if (j.is_null()) {
    // Null counts as a fixed argument, the empty one: the response then gets no data, whatever was
    // raised.
    out = EventData();
  } else {
    return false;
  }
  return true;
}
}  // namespace

void GameEventListener::Serialize(engine::Fields& f) {
  GameEvent* channel = Event;
  SerializeGameEvent(f, "Event", channel);
  // Going through SetEvent moves an existing registration along with the pointer. Without an
  // "Event" key the present channel is passed back in; a registered listener then joins its end
  // again and so is heard first.
  SetEvent(channel);
  const auto* list = f.Raw("Response");
  if (list == nullptr) return;
  const std::string where = "GameEventListener on '" + gameObject().name() + "'";
  if (!list->is_array()) {
    Log::Error(where + ": \"Response\" must be a list of { \"call\", \"target\", \"arg\" }");
    return;
  }
  // Reached only with a proper list, which replaces the old entries as a whole; a missing or
  // malformed "Response" leaves them in place.
  Response.clear();
  for (std::size_t i = 0; i < list->size(); ++i) {
    const auto& item = (*list)[i];
    const std::string label = "Response[" + std::to_string(i) + "]";
    if (!item.is_object()) {
      Log::Error(where + ": " + label + " must be an object");
      continue;
    }
    engine::Fields ef = f.Nested(item, label);
    Entry e;
    ef("call", e.call);
    if (e.call.empty()) {
      Log::Error(where + ": " + label + " names no \"call\"");
      continue;
    }
    // Kept apart from the reference, so that OnEventRaised can tell a target that is gone from an
    // entry that never named one.
    e.hasTarget = ef.Has("target");
    ef("target", e.target);
    if (const auto* arg = ef.Raw("arg")) {
      // An argument of another form is logged but the entry stays, and it runs with the raised
      // data.
      e.hasArg = ReadFixedArg(*arg, e.arg);
      if (!e.hasArg)
        Log::Error(where + ": " + label + " \"arg\" must be a bool, number, text or [x, y]");
    }
    if (!EventResponses::Has(e.call)) {
      // Only a warning, since the name is looked up again at each run: a response registered later
      // will work, and one still missing is logged by Run.
      Log::Warning(where + " names the unregistered response '" + e.call + "'");
    } else if (e.hasArg && !EventResponses::TakesData(e.call)) {
      Log::Warning(where + " gives an \"arg\" to '" + e.call +
                   "', which takes none; it is ignored");
    }
    Response.push_back(std::move(e));
  }
}

void GameEventListener::SetEvent(GameEvent* channel) {
  // A listener that is not registered merely stores the channel here and joins it at its next
  // OnEnable.
  const bool wasRegistered = registeredWith_ != nullptr;
  if (wasRegistered) {
    registeredWith_->UnregisterListener(*this);
    registeredWith_ = nullptr;
  }
  Event = channel;
  if (wasRegistered && Event != nullptr) {
    Event->RegisterListener(*this);
    registeredWith_ = Event;
  }
}

void GameEventListener::AddResponse(std::string call, engine::GameObject* target) {
  Entry e;
  e.call = std::move(call);
  e.hasTarget = target != nullptr;
  if (target != nullptr) e.target = target->ref();
  Response.push_back(std::move(e));
}

void GameEventListener::AddResponse(std::string call, engine::GameObject* target,
                                    EventData fixedArg) {
  AddResponse(std::move(call), target);
  // back() is the entry that the call above has just appended.
  Response.back().hasArg = true;
  Response.back().arg = std::move(fixedArg);
}

void GameEventListener::OnEnable() {
  if (Event == nullptr) {
    Log::Warning("GameEventListener on '" + gameObject().name() + "' has no channel");
    return;
  }
  // A second registration would make every raise call this listener twice.
  if (registeredWith_ != nullptr) return;
  Event->RegisterListener(*this);
  registeredWith_ = Event;
}

void GameEventListener::OnDisable() {
  if (registeredWith_ == nullptr) return;
  // Leaves the channel that was actually joined, since the public Event may have been assigned
  // directly in the meantime.
  registeredWith_->UnregisterListener(*this);
  registeredWith_ = nullptr;
}

void GameEventListener::OnEventRaised(const EventData& data) {
  // A copy: a response may change this listener's list (or destroy it).
  const std::vector<Entry> entries = Response;
  for (const Entry& e : entries) {
    engine::GameObject* target = e.target.get();
    // Skipped rather than run without a target, which would send the call to the listener's own
    // object or a parent.
    if (e.hasTarget && target == nullptr) {
      Log::Error("GameEventListener on '" + gameObject().name() + "': the target of '" + e.call +
                 "' is gone");
      continue;
    }
    // Either a target or an origin is passed, never both: the listener's own object is where the
    // search begins when the entry names no target.
    EventResponses::Run(e.call, target, target == nullptr ? &gameObject() : nullptr,
                        e.hasArg ? e.arg : data);
  }
}
