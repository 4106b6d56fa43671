#pragma once

// Multicast events. Handlers are added by (object, member function), as a callable guarded
// by an owner object, or as a callable held by a Subscription; a handler added twice runs
// twice and removing takes one copy away. Raising is safe while handlers add or remove
// themselves: removed ones stop at once, added ones run from the next raise. A handler whose
// object or owner derives from engine::Object is skipped once that object is destroyed, so a
// forgotten unsubscribe cannot call into freed memory.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/game_thread.h"
#include "engine/core/object.h"

namespace engine {

namespace detail {
class EventBase {
 public:
  virtual ~EventBase() = default;
  virtual void UnsubscribeToken(uint64_t token) = 0;
};
// Shared by an event and the subscriptions to it, so a subscription that outlives its event
// (a button's onClick goes with the button) knows there is nothing left to leave.
struct EventLifeline {
  EventBase* event = nullptr;
};
}  // namespace detail

// A handler's place in an event, given up when the subscription dies: a component keeps one
// as a member instead of pairing Subscribe and Unsubscribe by hand. Move-only.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::EventLifeline> lifeline, uint64_t token)
      : lifeline_(std::move(lifeline)), token_(token) {}
  Subscription(Subscription&& o) noexcept : lifeline_(std::move(o.lifeline_)), token_(std::exchange(o.token_, 0)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      lifeline_ = std::move(o.lifeline_);
      token_ = std::exchange(o.token_, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  // Leaves the event now (nothing when already left or when the event is gone).
  void Reset() {
    if (auto l = lifeline_.lock(); l && l->event && token_) l->event->UnsubscribeToken(token_);
    lifeline_.reset();
    token_ = 0;
  }
  bool active() const {
    auto l = lifeline_.lock();
    return l && l->event && token_;
  }

 private:
  std::weak_ptr<detail::EventLifeline> lifeline_;
  uint64_t token_ = 0;
};

template <typename... Args>
class Event : public detail::EventBase {
 public:
  using Token = uint64_t;

  Event() = default;
  Event(Event&& o) noexcept
      : handlers_(std::move(o.handlers_)), nextToken_(o.nextToken_), lifeline_(std::move(o.lifeline_)) {
    if (lifeline_) lifeline_->event = this;
  }
  Event& operator=(Event&&) = delete;
  Event(const Event&) = delete;
  ~Event() override {
    if (lifeline_) lifeline_->event = nullptr;
  }

  template <typename T>
  void Subscribe(T* obj, void (T::*method)(Args...)) {
    Handler h;
    h.token = nextToken_++;
    h.object = obj;
    h.key = KeyOf(method);
    if constexpr (std::is_base_of_v<Object, T>) {
      h.guard = Ref<Object>(static_cast<Object*>(obj));
      h.guarded = true;
    }
    h.call = [obj, method](Args... a) { (obj->*method)(a...); };
    handlers_.push_back(std::move(h));
  }
  template <typename T>
  void Unsubscribe(T* obj, void (T::*method)(Args...)) {
    auto key = KeyOf(method);
    // The newest matching handler goes, as with delegates.
    for (size_t i = handlers_.size(); i-- > 0;) {
      Handler& h = handlers_[i];
      if (h.alive && h.object == obj && h.key == key) {
        Remove(i);
        return;
      }
    }
  }

  Token Subscribe(std::function<void(Args...)> fn) {
    Token token = nextToken_++;
    Handler h;
    h.token = token;
    h.call = std::move(fn);
    handlers_.push_back(std::move(h));
    return token;
  }
  void Unsubscribe(Token token) {
    for (size_t i = 0; i < handlers_.size(); ++i)
      if (handlers_[i].alive && handlers_[i].token == token) {
        Remove(i);
        return;
      }
  }
  void UnsubscribeToken(uint64_t token) override { Unsubscribe(token); }

  // A callable that runs only while `owner` lives: once the owner is destroyed the handler
  // is skipped and dropped, so a screen that forgets to unsubscribe is never called.
  Token Subscribe(const Object* owner, std::function<void(Args...)> fn) {
    Token token = Subscribe(std::move(fn));
    Handler& h = handlers_.back();
    h.guard = Ref<Object>(const_cast<Object*>(owner));
    h.guarded = true;
    return token;
  }

  // A callable held by the returned subscription; it leaves the event when that dies.
  Subscription Connect(std::function<void(Args...)> fn) { return Hold(Subscribe(std::move(fn))); }
  // The same, also skipped once `owner` is destroyed.
  Subscription Connect(const Object* owner, std::function<void(Args...)> fn) {
    return Hold(Subscribe(owner, std::move(fn)));
  }

  void Raise(Args... args) {
    ENGINE_ASSERT_GAME_THREAD();
    ++raising_;
    const size_t n = handlers_.size();
    for (size_t i = 0; i < n; ++i) {
      if (!handlers_[i].alive) continue;
      if (handlers_[i].guarded && !handlers_[i].guard) {
        Remove(i);  // its owner is gone for good
        continue;
      }
      auto call = handlers_[i].call;  // the handler may unsubscribe itself mid-call
      call(args...);
    }
    if (--raising_ == 0 && holes_) {
      std::erase_if(handlers_, [](const Handler& h) { return !h.alive; });
      holes_ = false;
    }
  }

  size_t count() const {
    return std::count_if(handlers_.begin(), handlers_.end(), [](const Handler& h) { return h.alive; });
  }
  void Clear() {
    if (!raising_) {
      handlers_.clear();
      return;
    }
    for (auto& h : handlers_) h.alive = false;
    holes_ = true;
  }

 private:
  using Key = std::array<unsigned char, 2 * sizeof(void*)>;
  struct Handler {
    Token token = 0;
    const void* object = nullptr;
    Key key{};
    Ref<Object> guard;
    bool guarded = false;
    bool alive = true;
    std::function<void(Args...)> call;
  };
  template <typename M> static Key KeyOf(M method) {
    static_assert(sizeof(M) <= sizeof(Key));
    Key k{};
    std::memcpy(k.data(), &method, sizeof(M));
    return k;
  }
  Subscription Hold(Token token) {
    if (!lifeline_) lifeline_ = std::make_shared<detail::EventLifeline>(detail::EventLifeline{this});
    return Subscription(lifeline_, token);
  }
  void Remove(size_t i) {
    if (raising_) {
      handlers_[i].alive = false;
      holes_ = true;
    } else {
      handlers_.erase(handlers_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }

  std::vector<Handler> handlers_;
  Token nextToken_ = 1;
  int raising_ = 0;
  bool holes_ = false;
  std::shared_ptr<detail::EventLifeline> lifeline_;
};

// A class-level event: it starts out holding one handler that does nothing, so raising it
// never needs an emptiness check and a count of 1 means nobody listens.
template <typename... Args>
class ClassEvent : public Event<Args...> {
 public:
  ClassEvent() { this->Subscribe([](Args...) {}); }
};

}  // namespace engine
