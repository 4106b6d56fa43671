#pragma once

// Every live component of one engine, in creation order, and the frame's passes over them.
// Each pass keeps its own list, in creation order too, of the components whose class
// overrides its hook (the start pass: those not started yet that have any frame hook), so
// a pass costs what it runs, not what exists. A destroyed component leaves a hole in each
// list that is closed at the end of the frame, so the passes walk by index while hooks add
// and destroy components.

#include <array>
#include <vector>

namespace engine {

class Component;

class ComponentRegistry {
 public:
  void Add(Component& c);
  void Remove(Component& c);
  // Closes the holes left by removed (and started) components.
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
  enum Pass { kStart, kFixedUpdate, kUpdate, kLateUpdate, kPasses };
  struct PassList {
    std::vector<Component*> slots;
    bool holes = false;
  };

  void Leave(Component& c, Pass pass);
  // Runs one hook on every started, active and enabled component of its pass.
  template <typename Hook> void RunHook(Pass pass, Hook hook);

  std::vector<Component*> components_;
  bool holes_ = false;
  std::array<PassList, kPasses> passes_;
};

}  // namespace engine
