#pragma once

// Short messages at the bottom of the screen, about two seconds each, one after another:
// the desktop face of the platform's toast. The overlay is made on first use and survives
// scene changes.

#include <deque>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Text;

class Toast : public Behaviour {
 public:
  static constexpr float kDuration = 2.0f;
  static constexpr int kSortingOrder = 1000;

  static void ShowMessage(std::string text);
  // The overlay of the current engine, or nullptr before the first message.
  static Toast* instance();

  // The message on show, empty when none.
  const std::string& currentMessage() const { return current_; }
  size_t queued() const { return queue_.size(); }

  void Update() override;

 private:
  void Next();

  std::deque<std::string> queue_;
  std::string current_;
  float remaining_ = 0;
  Ref<GameObject> panel_;
  Ref<Text> label_;
};

}  // namespace engine
