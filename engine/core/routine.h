#pragma once

// Routines: C++20 coroutines that span frames. A routine function returns Routine and waits
// with `co_await NextFrame{}`, `co_await EndOfFrame{}`, `co_await Seconds{0.5f}` (game time),
// `co_await WaitUntil{pred}` or `co_await OtherRoutine()`. Started on a behaviour with
// Behaviour::StartCoroutine, a routine is owned by the engine's scheduler on that
// behaviour's behalf and ends when the behaviour is destroyed or its object deactivated.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct NextFrame {};
struct EndOfFrame {};
struct Seconds {
  float value;
};
struct WaitUntil {
  std::function<bool()> condition;
};

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, Until };

namespace detail {
// Records what the suspending coroutine waits for in the routine being resumed now.
void SuspendCurrentRoutine(std::coroutine_handle<> h, WaitKind kind, float seconds,
                           std::function<bool()> condition);

struct WaitAwaiter {
  WaitKind kind;
  float seconds = 0;
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) {
    SuspendCurrentRoutine(h, kind, seconds, std::move(condition));
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() const noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto next = h.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    detail::WaitAwaiter await_transform(NextFrame) { return {WaitKind::NextFrame, 0, {}}; }
    detail::WaitAwaiter await_transform(EndOfFrame) { return {WaitKind::EndOfFrame, 0, {}}; }
    detail::WaitAwaiter await_transform(Seconds s) { return {WaitKind::Seconds, s.value, {}}; }
    detail::WaitAwaiter await_transform(WaitUntil w) {
      return {WaitKind::Until, 0, std::move(w.condition)};
    }
    struct ChildAwaiter;
    ChildAwaiter await_transform(Routine child);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool done() const { return !handle_ || handle_.done(); }
  std::coroutine_handle<promise_type> handle() const { return handle_; }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  void Destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  std::coroutine_handle<promise_type> handle_;
};

// `co_await child` runs the child routine to its end, then goes on.
struct Routine::promise_type::ChildAwaiter {
  Routine child;
  bool await_ready() const noexcept { return child.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
    child.handle().promise().continuation = parent;
    return child.handle();
  }
  void await_resume() const noexcept {}
};

inline Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine child) {
  return {std::move(child)};
}

}  // namespace engine
