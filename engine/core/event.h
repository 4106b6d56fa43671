#pragma once

// Multicast events. Handlers are added by (object, member function) or as a callable with a
// token; a handler added twice runs twice and removing takes one copy away. Raising is
// safe while handlers add or remove themselves: removed ones stop at once, added ones run
// from the next raise. A handler whose object derives from engine::Object is skipped once
// that object is destroyed, so a forgotten unsubscribe cannot call into freed memory.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"

namespace engine {

template <typename... Args>
class Event {
 public:
  using Token = uint64_t;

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

  void Raise(Args... args) {
    ++raising_;
    const size_t n = handlers_.size();
    for (size_t i = 0; i < n; ++i) {
      if (!handlers_[i].alive) continue;
      if (handlers_[i].guarded && !handlers_[i].guard) continue;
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
};

}  // namespace engine
