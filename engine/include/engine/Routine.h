#pragma once
// Resumable routines: C++20 coroutines owned by a component.
//
//   Routine Toast::Show(std::string text) {     // parameters by value, never a capturing lambda
//     ...
//     co_await WaitForSeconds(2.0f);            // game time
//     co_await WaitForSecondsRealtime(1.0f);    // real time since start-up
//     co_await NextFrame();
//     co_await WaitUntil(readyCheck);           // name the callable first (see below)
//     co_await OtherRoutine();                  // runs it to its end, then continues
//     int n = co_await SomeTask();              // a Task<T> hands back a value
//   }
//
// Rules the scheduler keeps:
// - StartRoutine runs the first step at once; later steps run in the routine phase of a frame.
// - Every wait resumes in a later frame, never the frame it began in; a wait shorter than a
//   frame, zero or negative resumes on the next frame.
// - Awaiting a routine runs its first step at once, inside the caller's step.
// - Stopping a routine or destroying its owner destroys the coroutine frames and their
//   locals; nothing of it runs again.
// - Steps are driven by a trampoline, never by nested resumes, so long chains of awaits that
//   complete at once do not grow the stack (symmetric transfer is no tail call in debug and
//   sanitizer builds).
// GCC 12 destroys an aggregate temporary inside co_await twice: every awaiter here has a
// user-declared constructor, and callables for WaitUntil must be named variables.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace engine {

class Component;

namespace detail {

struct PromiseBase;

enum class WaitKind { Immediate, NextFrame, GameTime, RealTime, Condition, Done };

// One started routine: the chain of nested coroutines shares this state.
struct RoutineState {
  std::coroutine_handle<> leaf;  // the coroutine to resume next
  WaitKind wait = WaitKind::Immediate;
  double until = 0;                 // GameTime / RealTime deadline
  std::int64_t frameStarted = 0;    // waits never end in the frame they began
  std::function<bool()> condition;  // WaitKind::Condition
  std::coroutine_handle<> root;     // owned: destroyed with the state
  PromiseBase* rootPromise = nullptr;
  Component* owner = nullptr;
  bool running = false;  // inside a step: a stop now is carried out after the step
  bool stopped = false;
  std::string name;

  ~RoutineState();
  void DestroyFrames();
};

RoutineState* CurrentRoutine();
void BeginWait(RoutineState* s, WaitKind kind, double until);
double GameNow();
double RealNow();

struct PromiseBase {
  RoutineState* state = nullptr;
  std::coroutine_handle<> parent;
  std::exception_ptr error;

  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    FinalAwaiter() noexcept {}
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept {
      PromiseBase& p = h.promise();
      if (p.state == nullptr) return;
      if (p.parent) {
        // Hand control back to the trampoline, which resumes the parent next.
        p.state->leaf = p.parent;
        p.state->wait = WaitKind::Immediate;
      } else {
        p.state->wait = WaitKind::Done;
      }
    }
    void await_resume() const noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { error = std::current_exception(); }
};

// Starts `child` inside the caller's chain: the trampoline resumes it next.
void AttachChild(PromiseBase& child, std::coroutine_handle<> childHandle,
                 std::coroutine_handle<> caller);

void ReportRoutineError(const std::exception_ptr& e);

}  // namespace detail

template <class T>
class Task;

// A routine without a result.
class [[nodiscard]] Routine {
 public:
  struct promise_type : detail::PromiseBase {
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    void return_void() {}
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  // Gives up ownership of the coroutine frame (the scheduler takes it).
  Handle Release() { return std::exchange(h_, {}); }

  // Awaiting a routine runs it inside the caller's chain.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  void await_suspend(std::coroutine_handle<> caller) {
    detail::AttachChild(h_.promise(), h_, caller);
  }
  void await_resume() {
    if (h_ && h_.promise().error) detail::ReportRoutineError(h_.promise().error);
  }

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// A routine that hands back a value to the routine awaiting it (REST calls and the like).
template <class T>
class [[nodiscard]] Task {
 public:
  struct promise_type : detail::PromiseBase {
    std::optional<T> value;
    Task get_return_object() {
      return Task(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    template <class U>
    void return_value(U&& v) {
      value.emplace(std::forward<U>(v));
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&&) = delete;
  Task(const Task&) = delete;
  ~Task() {
    if (h_) h_.destroy();
  }

  bool await_ready() const noexcept { return !h_ || h_.done(); }
  void await_suspend(std::coroutine_handle<> caller) {
    detail::AttachChild(h_.promise(), h_, caller);
  }
  // A task that failed (threw) yields a default value; the failure is logged.
  T await_resume() {
    if (!h_) return T{};
    if (h_.promise().error) detail::ReportRoutineError(h_.promise().error);
    if (!h_.promise().value) return T{};
    return std::move(*h_.promise().value);
  }

 private:
  Handle h_;
};

// Handle of a started routine; reads as finished once the routine ended or was stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : s_(std::move(s)) {}
  bool running() const;
  explicit operator bool() const { return running(); }
  void reset() { s_.reset(); }
  const std::weak_ptr<detail::RoutineState>& state() const { return s_; }

 private:
  std::weak_ptr<detail::RoutineState> s_;
};

namespace detail {
class TimedWait {
 public:
  TimedWait(WaitKind kind, double seconds) noexcept : kind_(kind), seconds_(seconds) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) noexcept;
  void await_resume() const noexcept {}

 private:
  WaitKind kind_;
  double seconds_;
};
}  // namespace detail

// Waits `seconds` of game time (scaled; stands still while paused).
class WaitForSeconds : public detail::TimedWait {
 public:
  explicit WaitForSeconds(double seconds) noexcept
      : TimedWait(detail::WaitKind::GameTime, seconds) {}
};
// Waits `seconds` of real time since start-up.
class WaitForSecondsRealtime : public detail::TimedWait {
 public:
  explicit WaitForSecondsRealtime(double seconds) noexcept
      : TimedWait(detail::WaitKind::RealTime, seconds) {}
};
// Waits until the next frame's routine phase.
class NextFrame : public detail::TimedWait {
 public:
  NextFrame() noexcept : TimedWait(detail::WaitKind::NextFrame, 0) {}
};

// Ends the whole started routine from inside it, however deeply nested the awaiting routine is:
// `co_await EndRoutine();` never resumes, and the routine's frames are destroyed after the step.
class EndRoutine {
 public:
  EndRoutine() noexcept {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) noexcept;
  void await_resume() const noexcept {}
};

// Waits until `condition()` is true; tested once per frame from the next frame on.
class WaitUntil {
 public:
  explicit WaitUntil(std::function<bool()> condition) : condition_(std::move(condition)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const noexcept {}

 private:
  std::function<bool()> condition_;
};

}  // namespace engine
