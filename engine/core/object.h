#pragma once

// Every scene object and component is an Object with a generational handle. Ref<T> holds
// that handle, never a pointer, so a reference to a destroyed object reads as empty instead
// of dangling. The handle table is process-wide and generations only grow, so a Ref kept in
// a class-level field still reads as empty after the engine that made its target is gone.

#include <cstdint>
#include <type_traits>

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t handleIndex() const { return index_; }
  uint32_t handleGeneration() const { return generation_; }

  // The live object behind a handle, or nullptr.
  static Object* Lookup(uint32_t index, uint32_t generation);

 private:
  uint32_t index_;
  uint32_t generation_;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* target) {        // NOLINT: a borrow becomes a reference freely
    if (target) {
      index_ = static_cast<const Object*>(target)->handleIndex();
      generation_ = static_cast<const Object*>(target)->handleGeneration();
    }
  }
  Ref(T& target) : Ref(&target) {}  // NOLINT
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT

  // The target, or nullptr once it was destroyed.
  T* Get() const {
    return generation_ ? static_cast<T*>(Object::Lookup(index_, generation_)) : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) {
    return a.index_ == b.index_ && a.generation_ == b.generation_;
  }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

  void Reset() { index_ = generation_ = 0; }

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine
