#pragma once

// Every live component of one engine, in creation order, and the frame's passes over them.
// A destroyed component leaves a hole that is closed at the end of the frame, so the passes
// walk by index while hooks add and destroy components.

#include <vector>

namespace engine {

class Component;

class ComponentRegistry {
 public:
  void Add(Component& c);
  void Remove(Component& c);
  // Closes the holes left by removed components.
  void Compact();

  // Slots of components destroyed this frame are null.
  const std::vector<Component*>& components() const { return components_; }

  // Start for every active and enabled component that has not started, those that Start
  // creates included.
  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  // Delivered to every awake component on an active object.
  void BroadcastApplicationPause(bool paused);
  void BroadcastApplicationQuit();

 private:
  // Runs one hook on every started, active and enabled component.
  template <typename Hook> void RunHook(Hook hook);

  std::vector<Component*> components_;
  bool holes_ = false;
};

}  // namespace engine
