#pragma once

// What a reader or writer gives back: its value, or the reason it has none. The reason is
// one line of plain text meant for a log line or a tool's message, not for the player.
//
//   Result<Replay> Parse(std::string_view text) {
//     if (...) return Fail("not valid JSON");
//     return replay;
//   }
//   auto replay = Parse(text);
//   if (!replay) Debug::LogError("...: {}", replay.error());

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace nimbrel {

// The failure half of a Result, converted into any Result<T> on return.
struct Failure {
  std::string message;
};

inline Failure Fail(std::string message) { return {std::move(message)}; }

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure.message)) {}

  explicit operator bool() const { return state_.index() == 0; }

  T& operator*() & { return Value(); }
  const T& operator*() const& { return Value(); }
  T&& operator*() && { return std::move(Value()); }
  T* operator->() { return &Value(); }
  const T* operator->() const { return &Value(); }

  // Empty when there is a value.
  const std::string& error() const {
    static const std::string none;
    return state_.index() == 1 ? std::get<1>(state_) : none;
  }

 private:
  T& Value() {
    assert(state_.index() == 0 && "the value of a failed Result");
    return std::get<0>(state_);
  }
  const T& Value() const {
    assert(state_.index() == 0 && "the value of a failed Result");
    return std::get<0>(state_);
  }

  std::variant<T, std::string> state_;
};

// Success with nothing to give back, or the reason it failed.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : error_(std::move(failure.message)), failed_(true) {}

  explicit operator bool() const { return !failed_; }
  const std::string& error() const { return error_; }

 private:
  std::string error_;
  bool failed_ = false;
};

}  // namespace nimbrel
